// An RGBA picture being painted, kept as premultiplied floats so that layered shapes, soft
// shadows and gradients blend without banding; converted to 8-bit straight alpha only when
// saved. Every shape is drawn through a signed distance function: coverage at a pixel centre is
// how far inside the edge it lies, which gives anti-aliased edges and, with a wider falloff,
// blurred shadows and glows from the same shape.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace art {

struct Color {
    float r = 0, g = 0, b = 0, a = 1;  // straight alpha, 0..1

    static Color rgb(int r, int g, int b, int a = 255) {
        return {r / 255.f, g / 255.f, b / 255.f, a / 255.f};
    }
    Color withAlpha(float alpha) const { return {r, g, b, alpha}; }
    // Towards black (f < 1) or keeps the hue brighter (f > 1, clamped).
    Color shade(float f) const {
        return {std::min(1.f, r * f), std::min(1.f, g * f), std::min(1.f, b * f), a};
    }
    Color mix(const Color& o, float t) const {
        return {r + (o.r - r) * t, g + (o.g - g) * t, b + (o.b - b) * t, a + (o.a - a) * t};
    }
    float luma() const { return 0.299f * r + 0.587f * g + 0.114f * b; }
};

// A fill: one colour, or a gradient between two colours along a line or out from a centre.
struct Paint {
    enum class Type { Solid, Linear, Radial };
    Type type = Type::Solid;
    Color c0, c1;
    float x0 = 0, y0 = 0, x1 = 0, y1 = 1;  // linear: from (x0,y0) to (x1,y1); radial: centre, radius in x1

    Paint() = default;
    Paint(Color c) : c0(c), c1(c) {}  // NOLINT: a colour is a paint
    static Paint linear(Color a, Color b, float ax, float ay, float bx, float by) {
        Paint p;
        p.type = Type::Linear;
        p.c0 = a;
        p.c1 = b;
        p.x0 = ax;
        p.y0 = ay;
        p.x1 = bx;
        p.y1 = by;
        return p;
    }
    static Paint vertical(Color top, Color bottom, float y0, float y1) {
        return linear(top, bottom, 0, y0, 0, y1);
    }
    static Paint radial(Color inner, Color outer, float cx, float cy, float radius) {
        Paint p;
        p.type = Type::Radial;
        p.c0 = inner;
        p.c1 = outer;
        p.x0 = cx;
        p.y0 = cy;
        p.x1 = radius;
        return p;
    }
    Color at(float x, float y) const;
};

struct Box {
    float x0, y0, x1, y1;
    static Box of(float x, float y, float w, float h) { return {x, y, x + w, y + h}; }
    static Box around(float cx, float cy, float rx, float ry) { return {cx - rx, cy - ry, cx + rx, cy + ry}; }
    Box grown(float d) const { return {x0 - d, y0 - d, x1 + d, y1 + d}; }
};

class Canvas {
public:
    Canvas(int w, int h) : w_(w), h_(h), px_(static_cast<size_t>(w) * static_cast<size_t>(h) * 4, 0.f) {}

    int width() const { return w_; }
    int height() const { return h_; }

    // Source-over of a straight-alpha colour at a coverage 0..1.
    void blend(int x, int y, const Color& c, float coverage) {
        const float a = c.a * coverage;
        if (a <= 0.f) return;
        float* p = &px_[(static_cast<size_t>(y) * static_cast<size_t>(w_) + static_cast<size_t>(x)) * 4];
        const float k = 1.f - a;
        p[0] = c.r * a + p[0] * k;
        p[1] = c.g * a + p[1] * k;
        p[2] = c.b * a + p[2] * k;
        p[3] = a + p[3] * k;
    }

    // Paints every pixel of box whose centre the shape covers. sdf(x, y) is the signed distance
    // to the shape's edge in pixels (negative inside). soft widens the edge: 1 is a crisp
    // anti-aliased edge, larger values blur it (shadows, glows).
    template <class Sdf>
    void fill(const Box& box, Sdf&& sdf, const Paint& paint, float soft = 1.f, float opacity = 1.f) {
        const int xa = std::max(0, static_cast<int>(std::floor(box.x0 - soft)));
        const int ya = std::max(0, static_cast<int>(std::floor(box.y0 - soft)));
        const int xb = std::min(w_, static_cast<int>(std::ceil(box.x1 + soft)) + 1);
        const int yb = std::min(h_, static_cast<int>(std::ceil(box.y1 + soft)) + 1);
        const bool solid = paint.type == Paint::Type::Solid;
        for (int y = ya; y < yb; ++y) {
            const float py = static_cast<float>(y) + 0.5f;
            for (int x = xa; x < xb; ++x) {
                const float pxc = static_cast<float>(x) + 0.5f;
                const float d = sdf(pxc, py);
                float cov;
                if (soft <= 1.f) {
                    cov = std::clamp(0.5f - d, 0.f, 1.f);
                } else {
                    const float t = std::clamp(0.5f - d / soft, 0.f, 1.f);
                    cov = t * t * (3.f - 2.f * t);
                }
                if (cov <= 0.f) continue;
                blend(x, y, solid ? paint.c0 : paint.at(pxc, py), cov * opacity);
            }
        }
    }

    // As fill, with the colour chosen per pixel by colorAt(x, y).
    template <class Sdf, class ColorAt>
    void fillWith(const Box& box, Sdf&& sdf, ColorAt&& colorAt) {
        const int xa = std::max(0, static_cast<int>(std::floor(box.x0 - 1))), ya = std::max(0, static_cast<int>(std::floor(box.y0 - 1)));
        const int xb = std::min(w_, static_cast<int>(std::ceil(box.x1 + 1)) + 1), yb = std::min(h_, static_cast<int>(std::ceil(box.y1 + 1)) + 1);
        for (int y = ya; y < yb; ++y)
            for (int x = xa; x < xb; ++x) {
                const float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
                const float cov = std::clamp(0.5f - sdf(px, py), 0.f, 1.f);
                if (cov > 0.f) blend(x, y, colorAt(px, py), cov);
            }
    }

    // Draws another canvas at (dx, dy), its alpha scaled by opacity.
    void draw(const Canvas& src, int dx, int dy, float opacity = 1.f);
    // Multiplies the alpha of every pixel by mask(x, y) in 0..1 (cut-outs, soft fades).
    template <class Mask>
    void maskAlpha(Mask&& mask) {
        for (int y = 0; y < h_; ++y)
            for (int x = 0; x < w_; ++x) {
                const float m = mask(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
                float* p = &px_[(static_cast<size_t>(y) * static_cast<size_t>(w_) + static_cast<size_t>(x)) * 4];
                for (int i = 0; i < 4; ++i) p[i] *= m;
            }
    }

    // Draws src with its centre at (cx, cy), turned clockwise by degrees and scaled, sampling
    // bilinearly (previews of animation frames).
    void drawTransformed(const Canvas& src, float cx, float cy, float degrees, float sx, float sy, float opacity);

    // A copy turned by degrees (clockwise) about its centre, same size; used for the rotated
    // variants of a drawing (arrows, heads facing a direction).
    Canvas rotated(float degrees) const;

    // A copy of pw x ph pixels (at most this size), each the average of the area it covers:
    // art drawn at its design size and stored at the size the game shows it.
    Canvas shrunk(int pw, int ph) const;

    // 8-bit straight-alpha RGBA, row by row from the top.
    std::vector<uint8_t> toRgba8() const;
    const float* pixel(int x, int y) const {
        return &px_[(static_cast<size_t>(y) * static_cast<size_t>(w_) + static_cast<size_t>(x)) * 4];
    }

private:
    int w_, h_;
    std::vector<float> px_;
};

// Gives clear pixels next to drawn ones the colour of those neighbours, alpha left at 0, for
// `passes` pixels out. Renderers that filter straight-alpha pictures mix a clear pixel's colour
// into the edge; black there would draw a dark seam round every shape once it is scaled.
void bleedIntoClear(std::vector<uint8_t>& rgba, int w, int h, int passes);

}  // namespace art
