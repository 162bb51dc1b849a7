/*
 * Canvas pixels are four floats, colour premultiplied by alpha, stored row by row. Drawing
 * composites a source over them, and turning, scaling and shrinking work on the same premultiplied
 * values, so weighted sums need no division on the way. Only toRgba8 leaves that form: it divides
 * the alpha out, dithers to bytes and has bleedIntoClear give colour to the clear pixels beside
 * drawn ones. Paint::at stands apart and turns a position into a gradient colour.
 */
#include "tools/artgen/Canvas.h"

namespace art {

// Linear projects the point onto the line from (x0, y0) to (x1, y1). Radial uses x1 as the radius
// around (x0, y0): with x1 = 50, a point 25 away gets t = 0.5. A zero-length line or radius leaves
// t at 0 instead of dividing by zero, and points beyond either end keep that end's t.
Color Paint::at(float x, float y) const {
    float t = 0.f;
    if (type == Type::Linear) {
        const float dx = x1 - x0, dy = y1 - y0;
        const float len2 = dx * dx + dy * dy;
        t = len2 > 0.f ? ((x - x0) * dx + (y - y0) * dy) / len2 : 0.f;
    } else if (type == Type::Radial) {
        t = x1 > 0.f ? std::hypot(x - x0, y - y0) / x1 : 0.f;
    } else {
        return c0;
    }
    return c0.mix(c1, std::clamp(t, 0.f, 1.f));
}

void Canvas::draw(const Canvas& src, int dx, int dy, float opacity) {
    for (int y = 0; y < src.h_; ++y) {
        const int ty = y + dy;
        if (ty < 0 || ty >= h_) continue;
        for (int x = 0; x < src.w_; ++x) {
            const int tx = x + dx;
            if (tx < 0 || tx >= w_) continue;
            const float* s = src.pixel(x, y);
            const float a = s[3] * opacity;
            if (a <= 0.f) continue;
            float* p = &px_[(static_cast<size_t>(ty) * static_cast<size_t>(w_) + static_cast<size_t>(tx)) * 4];
            const float k = 1.f - a;
            p[0] = s[0] * opacity + p[0] * k;
            p[1] = s[1] * opacity + p[1] * k;
            p[2] = s[2] * opacity + p[2] * k;
            p[3] = a + p[3] * k;
        }
    }
}

// Puts the centre of src at (cx, cy), scaled and then turned; a negative scale mirrors. It walks
// the target pixels and looks each one up in src, so enlarging leaves no holes. That lookup
// divides by the scales, hence the early return on zero.
void Canvas::drawTransformed(const Canvas& src, float cx, float cy, float degrees, float sx, float sy, float opacity) {
    if (sx == 0.f || sy == 0.f || opacity <= 0.f) return;
    const float rad = degrees * 3.14159265f / 180.f, c = std::cos(rad), s = std::sin(rad);
    const float hw = static_cast<float>(src.w_) * 0.5f, hh = static_cast<float>(src.h_) * 0.5f;
    // Half the diagonal of the scaled picture, which covers it at any angle, plus a margin for the
    // soft edge and the truncation to int. A 60 x 80 source at scale 1 gives 50 + 2.
    const float reach = std::hypot(hw * std::fabs(sx), hh * std::fabs(sy)) + 2.f;
    const int x0 = std::max(0, static_cast<int>(cx - reach)), x1 = std::min(w_, static_cast<int>(cx + reach) + 1);
    const int y0 = std::max(0, static_cast<int>(cy - reach)), y1 = std::min(h_, static_cast<int>(cy + reach) + 1);
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const float tx = static_cast<float>(x) + 0.5f - cx, ty = static_cast<float>(y) + 0.5f - cy;
            // Undo the clockwise turn (screen y down), then the scale.
            const float ux = (c * tx + s * ty) / sx + hw - 0.5f, uy = (-s * tx + c * ty) / sy + hh - 0.5f;
            // floor, not a plain cast: -0.3 must become pixel -1 with fraction 0.7, while a cast
            // would give pixel 0 and a negative weight.
            const int ix = static_cast<int>(std::floor(ux)), iy = static_cast<int>(std::floor(uy));
            const float fx = ux - static_cast<float>(ix), fy = uy - static_cast<float>(iy);
            float acc[4] = {0, 0, 0, 0};
            for (int j = 0; j < 2; ++j)
                for (int i = 0; i < 2; ++i) {
                    const int qx = ix + i, qy = iy + j;
                    // Neighbours outside src add nothing, as if transparent, so the picture's
                    // border fades out smoothly.
                    if (qx < 0 || qy < 0 || qx >= src.w_ || qy >= src.h_) continue;
                    const float wgt = (i ? fx : 1.f - fx) * (j ? fy : 1.f - fy);
                    const float* p = src.pixel(qx, qy);
                    for (int k = 0; k < 4; ++k) acc[k] += p[k] * wgt;
                }
            const float a = acc[3] * opacity;
            if (a <= 0.f) continue;
            float* p = &px_[(static_cast<size_t>(y) * static_cast<size_t>(w_) + static_cast<size_t>(x)) * 4];
            const float k = 1.f - a;
            for (int q = 0; q < 3; ++q) p[q] = acc[q] * opacity + p[q] * k;
            p[3] = a + p[3] * k;
        }
}

// Turns clockwise about the centre into a canvas of the same size, so corners that swing outside
// are cut off. At 90 degrees a target pixel right of the centre reads the source pixel above it.
Canvas Canvas::rotated(float degrees) const {
    Canvas out(w_, h_);
    const float rad = degrees * 3.14159265f / 180.f;
    const float c = std::cos(rad), s = std::sin(rad);
    const float cx = static_cast<float>(w_) * 0.5f, cy = static_cast<float>(h_) * 0.5f;
    // Inverse-map every target pixel and sample bilinearly (premultiplied, so edges stay clean).
    for (int y = 0; y < h_; ++y)
        for (int x = 0; x < w_; ++x) {
            const float tx = static_cast<float>(x) + 0.5f - cx, ty = static_cast<float>(y) + 0.5f - cy;
            // The half pixel added above measures from pixel centres; taking it off here returns
            // to indices. At 0 degrees x = 3 maps back to exactly 3, so the picture is copied
            // unblurred.
            const float sx = c * tx + s * ty + cx - 0.5f;
            const float sy = -s * tx + c * ty + cy - 0.5f;
            const int ix = static_cast<int>(std::floor(sx)), iy = static_cast<int>(std::floor(sy));
            const float fx = sx - static_cast<float>(ix), fy = sy - static_cast<float>(iy);
            float acc[4] = {0, 0, 0, 0};
            for (int j = 0; j < 2; ++j)
                for (int i = 0; i < 2; ++i) {
                    const int qx = ix + i, qy = iy + j;
                    if (qx < 0 || qy < 0 || qx >= w_ || qy >= h_) continue;
                    const float wgt = (i ? fx : 1.f - fx) * (j ? fy : 1.f - fy);
                    const float* p = pixel(qx, qy);
                    for (int k = 0; k < 4; ++k) acc[k] += p[k] * wgt;
                }
            float* o = &out.px_[(static_cast<size_t>(y) * static_cast<size_t>(w_) + static_cast<size_t>(x)) * 4];
            for (int k = 0; k < 4; ++k) o[k] = acc[k];
        }
    return out;
}

std::vector<uint8_t> Canvas::toRgba8() const {
    std::vector<uint8_t> out(static_cast<size_t>(w_) * static_cast<size_t>(h_) * 4);
    for (size_t i = 0, n = out.size() / 4; i < n; ++i) {
        const float* p = &px_[i * 4];
        const float a = std::clamp(p[3], 0.f, 1.f);
        // A fixed per-pixel offset of under half a step breaks the contour lines 8 bits draw
        // across soft gradients; colours that are whole steps already stay exactly as they are.
        uint32_t hsh = static_cast<uint32_t>(i) * 2654435761u;
        // Unsigned overflow wraps by definition. The offset depends on the pixel index alone, so
        // equal canvases give equal bytes.
        hsh ^= hsh >> 15;
        hsh *= 2246822519u;
        hsh ^= hsh >> 13;
        // Runs from -0.49 to just under 0.49. A value of 128 always rounds to 128, while 128.3
        // becomes 129 for about three pixels in ten.
        const float dither = (static_cast<float>(hsh & 0xFFFF) / 65536.f - 0.5f) * 0.98f;
        auto q = [dither](float v) {
            return static_cast<uint8_t>(std::clamp(std::lround(std::clamp(v, 0.f, 1.f) * 255.f + dither), 0l, 255l));
        };
        // Nothing to divide by here; bleedIntoClear may still give the pixel a colour.
        if (a <= 0.f) {
            out[i * 4] = out[i * 4 + 1] = out[i * 4 + 2] = out[i * 4 + 3] = 0;
            continue;
        }
        out[i * 4] = q(p[0] / a);
        out[i * 4 + 1] = q(p[1] / a);
        out[i * 4 + 2] = q(p[2] / a);
        out[i * 4 + 3] = q(a);
    }
    // Has to wait until all pixels are written, since it reads neighbours on every side.
    bleedIntoClear(out, w_, h_, 2);
    return out;
}

namespace {
// For each of n target pixels over a source of length len: the source pixels it covers and how
// much of each (weights summing to 1).
struct Span {
    int first = 0;
    std::vector<float> weights;
};
// Five source pixels over two targets make a step of 2.5: the first target gets weights 0.4, 0.4,
// 0.2 from pixel 0, the second 0.2, 0.4, 0.4 from pixel 2. Both share the middle pixel.
std::vector<Span> coverage(int len, int n) {
    std::vector<Span> spans(static_cast<size_t>(n));
    const double step = static_cast<double>(len) / n;
    for (int i = 0; i < n; ++i) {
        const double a = i * step, b = (i + 1) * step;
        Span& s = spans[static_cast<size_t>(i)];
        s.first = static_cast<int>(std::floor(a));
        // The test against len keeps a rounded-up b from reaching past the source.
        for (int k = s.first; k < len && k < b; ++k)
            s.weights.push_back(static_cast<float>((std::min<double>(k + 1, b) - std::max<double>(k, a)) / step));
    }
    return spans;
}
}  // namespace

// Averages every source pixel a target covers. Sizes are clamped to the canvas, so it never
// enlarges, and the canvas must be at least 1 x 1 for the clamp to be valid.
Canvas Canvas::shrunk(int pw, int ph) const {
    pw = std::clamp(pw, 1, w_);
    ph = std::clamp(ph, 1, h_);
    const auto xs = coverage(w_, pw), ys = coverage(h_, ph);
    // Premultiplied values average without dark fringes; rows first, then columns.
    std::vector<float> rows(static_cast<size_t>(pw) * static_cast<size_t>(h_) * 4, 0.f);
    for (int y = 0; y < h_; ++y)
        for (int x = 0; x < pw; ++x) {
            const Span& s = xs[static_cast<size_t>(x)];
            float* o = &rows[(static_cast<size_t>(y) * static_cast<size_t>(pw) + static_cast<size_t>(x)) * 4];
            for (size_t k = 0; k < s.weights.size(); ++k) {
                const float* p = pixel(s.first + static_cast<int>(k), y);
                for (int c = 0; c < 4; ++c) o[c] += p[c] * s.weights[k];
            }
        }
    Canvas out(pw, ph);
    for (int y = 0; y < ph; ++y) {
        const Span& s = ys[static_cast<size_t>(y)];
        for (int x = 0; x < pw; ++x) {
            float* o = &out.px_[(static_cast<size_t>(y) * static_cast<size_t>(pw) + static_cast<size_t>(x)) * 4];
            for (size_t k = 0; k < s.weights.size(); ++k) {
                const float* p =
                    &rows[(static_cast<size_t>(s.first + static_cast<int>(k)) * static_cast<size_t>(pw) + static_cast<size_t>(x)) * 4];
                for (int c = 0; c < 4; ++c) o[c] += p[c] * s.weights[k];
            }
        }
    }
    return out;
}

// Alpha stays 0, so nothing new shows; the colour matters when a filter blends a clear pixel with
// its drawn neighbour. Each pass reaches one pixel further, diagonals included. A buffer too small
// for w x h is left untouched.
void bleedIntoClear(std::vector<uint8_t>& rgba, int w, int h, int passes) {
    if (w <= 0 || h <= 0 || rgba.size() < static_cast<size_t>(w) * static_cast<size_t>(h) * 4) return;
    // Which pixels carry a colour: drawn ones, then those filled by earlier passes.
    std::vector<uint8_t> coloured(static_cast<size_t>(w) * static_cast<size_t>(h));
    for (size_t i = 0; i < coloured.size(); ++i) coloured[i] = rgba[i * 4 + 3] > 0;
    std::vector<size_t> fill;
    for (int pass = 0; pass < passes; ++pass) {
        fill.clear();
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const size_t i = static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x);
                if (coloured[i]) continue;
                int sum[3] = {0, 0, 0}, n = 0;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int nx = x + dx, ny = y + dy;
                        if ((dx == 0 && dy == 0) || nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
                        const size_t j = static_cast<size_t>(ny) * static_cast<size_t>(w) + static_cast<size_t>(nx);
                        if (!coloured[j]) continue;
                        for (int c = 0; c < 3; ++c) sum[c] += rgba[j * 4 + static_cast<size_t>(c)];
                        ++n;
                    }
                if (n == 0) continue;
                for (int c = 0; c < 3; ++c) rgba[i * 4 + static_cast<size_t>(c)] = static_cast<uint8_t>(sum[c] / n);
                // Marked as coloured only after the scan. Marking at once would let this pass feed
                // on its own results and smear colour right and down.
                fill.push_back(i);
            }
        // No clear pixel touches a coloured one, so later passes would find nothing either.
        if (fill.empty()) break;
        for (size_t i : fill) coloured[i] = 1;
    }
}

}  // namespace art
