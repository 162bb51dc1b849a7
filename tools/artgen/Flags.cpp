// Country flags as labelled tiles: two or three bands (or a cross, a canton, a disc, a hoist
// triangle) in colours drawn from the code itself, with the two-letter code written across.
// Each code always gives the same tile, and neighbouring codes rarely look alike.
#include <array>
#include <cstdint>

#include "tools/artgen/Recipes.h"
#include "tools/artgen/Sdf.h"
#include "tools/artgen/Style.h"
#include "tools/artgen/Text.h"

namespace art {

namespace {

// Flags pick colours by position, so reordering or resizing this list recolours existing flags.
// The 9s in pick() go with its length.
const std::array<Color, 9> kFlagColors = {
    Color::rgb(220, 54, 60),  Color::rgb(255, 255, 255), Color::rgb(32, 82, 170), Color::rgb(24, 150, 80),
    Color::rgb(252, 206, 40), Color::rgb(40, 40, 48),    Color::rgb(250, 130, 30), Color::rgb(80, 170, 230),
    Color::rgb(150, 30, 60),
};

// 32-bit FNV-1a; the unsigned multiplication wraps by design. Unlike std::hash, its result does
// not depend on the standard library, which keeps the tiles the same across builds.
uint32_t hashOf(const std::string& s) {
    uint32_t h = 2166136261u;
    for (unsigned char ch : s) h = (h ^ ch) * 16777619u;
    return h;
}

void flag(Canvas& c, const Params& r, const Context&) {
    const std::string code = r.str("code", "??");
    const float w = static_cast<float>(c.width()), h = static_cast<float>(c.height());
    uint32_t hs = hashOf(code);
    auto pick = [&]() {
        const Color col = kFlagColors[hs % kFlagColors.size()];
        // The remainder is fed back so that later picks still depend on it, and the + 1 keeps the
        // state from sticking at zero. Picks can repeat: 100 gives index 1 and moves to 19, which
        // gives index 1 again.
        hs = hs / 9u + 7u * (hs % 9u) + 1u;
        return col;
    };
    Color a = pick(), b = pick(), d = pick();
    // Redraws colours that match an earlier one. The limit of four tries makes the loops end
    // whatever sequence the hash gives.
    for (int i = 0; i < 4 && b.r == a.r && b.g == a.g && b.b == a.b; ++i) b = pick();
    for (int i = 0; i < 4 && ((d.r == b.r && d.g == b.g && d.b == b.b) || (d.r == a.r && d.g == a.g && d.b == a.b)); ++i)
        d = pick();
    // A second hash, so the layout is not tied to the colours picked. Values run 0 to 7, and 7
    // lands in the default case.
    const int layout = static_cast<int>(hashOf(code + "#") % 8u);

    // At h = 100 the outer radius is 14 and the border 4, so the inner radius is 10 and both
    // corners share a centre.
    const float radius = h * 0.14f, border = std::max(2.f, h * 0.04f);
    const Box all = Box::of(0, 0, w, h);
    const Box in = all.grown(-border);
    const P2 cc{w * 0.5f, h * 0.5f};
    const float hx = (in.x1 - in.x0) * 0.5f, hy = (in.y1 - in.y0) * 0.5f, ir = radius - border;
    auto inside = [&](float x, float y) { return sdf::roundBox({x, y}, cc, hx, hy, ir); };
    // Every band is clipped to the rounded tile.
    auto region = [&](auto&& shape, const Color& col) {
        // The max of two distances is the overlap of the two shapes.
        c.fill(in, [&](float x, float y) { return std::max(inside(x, y), shape(x, y)); }, col);
    };
    // t0 and t1 are fractions of the inner height. The returned function copies them, because they
    // are gone once hband returns.
    auto hband = [&](float t0, float t1) {
        return [=](float, float y) { return std::max(in.y0 + (in.y1 - in.y0) * t0 - y, y - (in.y0 + (in.y1 - in.y0) * t1)); };
    };
    auto vband = [&](float t0, float t1) {
        return [=](float x, float) { return std::max(in.x0 + (in.x1 - in.x0) * t0 - x, x - (in.x0 + (in.x1 - in.x0) * t1)); };
    };

    Painter p(c);
    p.rrect(all, radius, style::kInk);
    // A distance far below zero everywhere leaves only the tile's own outline, so colour a fills
    // the whole tile as the ground for the other parts.
    region([](float, float) { return -1e9f; }, a);
    switch (layout) {
        // The last band ends at 1.1, past the edge, so the tile's outline alone shapes that side.
        case 0: region(hband(1.f / 3, 2.f / 3), b); region(hband(2.f / 3, 1.1f), d); break;
        case 1: region(vband(1.f / 3, 2.f / 3), b); region(vband(2.f / 3, 1.1f), d); break;
        case 2: region(hband(0.5f, 1.1f), b); break;
        case 3: {  // a cross set towards the hoist
            const float x = in.x0 + (in.x1 - in.x0) * 0.36f, y = cc.y, t = h * 0.1f;
            region([=](float px, float py) { return std::min(std::fabs(px - x), std::fabs(py - y)) - t; }, b);
            // The same cross at half the arm width leaves a strip of b on both sides of d.
            region([=](float px, float py) { return std::min(std::fabs(px - x), std::fabs(py - y)) - t * 0.5f; }, d);
            break;
        }
        case 4:
            region(hband(0.5f, 1.1f), b);
            // The top-left part: 42% of the width, down to the middle.
            region([&](float x, float y) { return std::max(x - (in.x0 + (in.x1 - in.x0) * 0.42f), y - cc.y); }, d);
            break;
        // Negative above the diagonal that falls from the top-left corner, so b takes the upper
        // right.
        case 5: region([&](float x, float y) { return (y - in.y0) - (x - in.x0) * (h / w) * 1.f; }, b); break;
        case 6: region([&](float x, float y) { return sdf::circle({x, y}, cc, h * 0.26f); }, b); break;
        default: {
            region(hband(0.5f, 1.1f), b);
            // The left corners lie a pixel outside the tile, which keeps the triangle's own edge
            // from showing at the hoist.
            const std::vector<P2> tri{{in.x0 - 1, in.y0 - 1}, {in.x0 + (in.x1 - in.x0) * 0.4f, cc.y}, {in.x0 - 1, in.y1 + 1}};
            region([&](float x, float y) { return sdf::polygon({x, y}, tri); }, d);
            break;
        }
    }
    // Gloss over the top half, then the code.
    p.rrect(Box{in.x0 + border, in.y0 + border * 0.5f, in.x1 - border, in.y0 + (in.y1 - in.y0) * 0.38f}, ir * 0.7f,
            style::kWhite.withAlpha(0.16f));
    TextStyle st;
    st.maxSize = h * 0.62f;
    st.outline = std::max(2.f, h * 0.05f);
    st.outlineColor = style::kInk;
    drawText(c, code, Box{in.x0 + w * 0.12f, in.y0 + h * 0.16f, in.x1 - w * 0.12f, in.y1 - h * 0.16f}, st);
}

}  // namespace

void registerFlagRecipes(RecipeTable& t) { t["flag"] = flag; }

}  // namespace art
