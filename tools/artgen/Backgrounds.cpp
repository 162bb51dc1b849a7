// Screen backgrounds: a soft vertical gradient, a few large blurred light spots for depth, a
// faint repeating pattern (paws, dots, bubbles, diamonds, stripes, sparkles, fish or rays) and
// optionally a rolling ground at the bottom. Patterns are stamped from one small pre-drawn
// picture, so a full 750 x 1334 background costs only a few milliseconds.
#include <cstdint>

#include "tools/artgen/Icons.h"
#include "tools/artgen/Recipes.h"
#include "tools/artgen/Sdf.h"
#include "tools/artgen/Style.h"

namespace art {

namespace {

// Small deterministic generator, so the same manifest always gives the same pictures.
struct Rng {
    uint32_t s;
    explicit Rng(uint32_t seed) : s(seed * 2654435761u + 12345u) {}
    float next() {
        s = s * 1664525u + 1013904223u;
        return static_cast<float>(s >> 8) / 16777216.f;
    }
    float range(float a, float b) { return a + (b - a) * next(); }
};

Canvas stamp(const std::string& pattern, float size, Color col) {
    const int n = std::max(4, static_cast<int>(size));
    Canvas s(n, n);
    Painter p(s);
    const float h = static_cast<float>(n) * 0.5f;
    if (pattern == "paws")
        drawIcon(s, "paw", Box::of(0, 0, static_cast<float>(n), static_cast<float>(n)), col);
    else if (pattern == "fish")
        drawIcon(s, "fish", Box::of(0, 0, static_cast<float>(n), static_cast<float>(n)), col);
    else if (pattern == "stars")
        p.star({h, h}, h * 0.95f, h * 0.3f, 4, 0.f, col);
    else if (pattern == "hearts")
        drawIcon(s, "heart", Box::of(0, 0, static_cast<float>(n), static_cast<float>(n)), col);
    else if (pattern == "diamonds")
        p.roundPolygon({{h, 1}, {static_cast<float>(n) - 1, h}, {h, static_cast<float>(n) - 1}, {1, h}}, 1.f, col);
    else  // dots
        p.circle({h, h}, h * 0.9f, col);
    return s;
}

// Monochrome icons draw in their colour; the fish icon has its own colours, so it is flattened
// to the pattern colour here.
void flatten(Canvas& s, Color col) {
    Canvas flat(s.width(), s.height());
    for (int y = 0; y < s.height(); ++y)
        for (int x = 0; x < s.width(); ++x) flat.blend(x, y, col, s.pixel(x, y)[3]);
    s = flat;
}

void background(Canvas& c, const Params& r, const Context&) {
    const float w = static_cast<float>(c.width()), h = static_cast<float>(c.height());
    Painter p(c);
    const Color top = r.color("top", Color::rgb(120, 200, 220)), bottom = r.color("bottom", Color::rgb(60, 120, 170));
    p.rrect(Box::of(0, 0, w, h), 0, Paint::vertical(top, bottom, 0, h));
    Rng rng(static_cast<uint32_t>(r.i("seed", 7)));

    if (r.flag("blobs", true)) {
        const Color light = r.color("blobColor", style::kWhite.withAlpha(0.10f));
        for (int i = 0; i < 6; ++i) {
            const float rad = rng.range(0.18f, 0.38f) * w;
            p.glow({rng.range(0.f, w), rng.range(0.f, h)}, rad * 1.6f, light);
        }
    }

    const std::string pattern = r.str("pattern", "dots");
    const Color pc = r.color("patternColor", style::kWhite.withAlpha(0.08f));
    const float size = std::clamp(r.f("patternSize", 46), 4.f, 400.f);
    const float gap = std::max({8.f, size * 0.5f, r.f("patternGap", size * 2.4f)});
    if (pattern == "stripes") {
        const float band = size;
        c.fill(Box::of(0, 0, w, h), [&](float x, float y) {
            const float t = std::fmod(x + y + 10000.f * band, band * 2.f);
            return std::fabs(t - band) - band * 0.5f;
        }, pc);
    } else if (pattern == "rays") {
        const P2 cc{w * 0.5f, h * r.f("raysY", 0.45f)};
        const int count = std::clamp(r.i("rays", 16), 2, 360);
        c.fill(Box::of(0, 0, w, h), [&](float x, float y) {
            const float a = std::atan2(y - cc.y, x - cc.x) / (2.f * kPi) * static_cast<float>(count);
            const float f = std::fabs(a - std::round(a));  // 0 on a ray's axis, 0.5 between rays
            return (f - 0.22f) * len(P2{x, y} - cc) * 2.f * kPi / static_cast<float>(count);
        }, pc);
    } else if (pattern == "bubbles") {
        for (int i = 0, n = std::clamp(r.i("count", 26), 0, 500); i < n; ++i) {
            const float rad = rng.range(0.3f, 1.f) * size;
            p.circleStroke({rng.range(0.f, w), rng.range(0.f, h)}, rad, std::max(2.f, rad * 0.12f), pc);
        }
    } else if (pattern != "none") {
        Canvas base = stamp(pattern, size, pc.withAlpha(1.f));
        if (pattern == "fish") flatten(base, pc.withAlpha(1.f));
        // A few turned copies break the grid's regularity.
        std::vector<Canvas> turns;
        for (float deg : {-20.f, 10.f, 25.f, -5.f}) turns.push_back(base.rotated(deg));
        int row = 0;
        for (float y = -size * 0.5f; y < h + size; y += gap * 0.6f, ++row) {
            const float shift = (row % 2) ? gap * 0.5f : 0.f;
            for (float x = -size * 0.5f + shift; x < w + size; x += gap) {
                const auto& s = turns[static_cast<size_t>(rng.next() * 3.99f)];
                c.draw(s, static_cast<int>(x), static_cast<int>(y), pc.a);
            }
        }
    }

    if (r.has("ground")) {
        const Color g = r.color("ground", Color::rgb(120, 200, 120));
        const float gy = h * r.f("groundY", 0.86f);
        p.ellipse({w * 0.2f, gy + h * 0.12f}, w * 0.75f, h * 0.14f, g.shade(0.92f));
        p.ellipse({w * 0.85f, gy + h * 0.1f}, w * 0.65f, h * 0.13f, g);
        p.rrect(Box{0, gy + h * 0.08f, w, h}, 0, g);
    }
    if (r.flag("vignette", true)) {
        // Darkens towards the corners: none inside 0.7 of the half-diagonal, fully at 1.5.
        c.fill(Box::of(0, 0, w, h), [&](float x, float y) {
            const float e = len(P2{(x - w * 0.5f) / (w * 0.5f), (y - h * 0.5f) / (h * 0.5f)});
            return (1.1f - e) * 200.f;
        }, r.color("vignetteColor", Color::rgb(20, 10, 40, 70)), 160.f);
    }
}

}  // namespace

void registerBackgroundRecipes(RecipeTable& t) { t["background"] = background; }

}  // namespace art
