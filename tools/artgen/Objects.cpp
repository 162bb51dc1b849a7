// Picture kinds for things: the cat's head and tail in a skin's colours, rank badges, the
// treasure chest and its parts, light rays and sparkles for the celebration animations.
#include <array>

#include "tools/artgen/CatArt.h"
#include "tools/artgen/Icons.h"
#include "tools/artgen/Recipes.h"
#include "tools/artgen/Sdf.h"
#include "tools/artgen/Style.h"
#include "tools/artgen/Text.h"

namespace art {

namespace {

// Anything other than the three tested words, a misspelling included, ends as CatFace::Open
// without a warning.
CatFace faceOf(const std::string& s) {
    if (s == "blink") return CatFace::Blink;
    if (s == "meow") return CatFace::Meow;
    if (s == "happy") return CatFace::Happy;
    return CatFace::Open;
}

void catHead(Canvas& c, const Params& r, const Context& ctx) {
    const int skin = r.i("skin", 1);
    // An explicit "color" replaces the skin's body colour only; the skin number still goes to
    // catLook, so a recipe can combine one skin's look with another colour.
    const Color body = r.has("color") ? r.color("color", ctx.skinColor(skin)) : ctx.skinColor(skin);
    // By default k is the shorter side divided by 180, so a 90 x 120 canvas gives 0.5. The offsets
    // dx and dy are multiplied by k too: a dx of 10 moves that head 5 pixels, and one recipe keeps
    // its proportions at different picture sizes.
    const float k = r.f("scale", static_cast<float>(std::min(c.width(), c.height())) / 180.f);
    const float w = static_cast<float>(c.width()), h = static_cast<float>(c.height());
    drawCatHead(c, {w * 0.5f + r.f("dx", 0) * k, h * 0.5f + r.f("dy", 0) * k}, k, catLook(skin, body),
                faceOf(r.str("face", "open")));
}

void catTail(Canvas& c, const Params& r, const Context& ctx) {
    const int skin = r.i("skin", 1);
    const Color body = r.has("color") ? r.color("color", ctx.skinColor(skin)) : ctx.skinColor(skin);
    TailShape s;
    // The centre is stored first because point writes into the same two fields, so a recipe
    // without "base" keeps it. Unlike in catHead, the lengths are passed on as given, with no
    // scaling by the canvas.
    s.base = {static_cast<float>(c.width()) * 0.5f, static_cast<float>(c.height()) * 0.5f};
    r.point("base", s.base.x, s.base.y);
    s.dirDeg = r.f("dir", s.dirDeg);
    s.curlDeg = r.f("curl", s.curlDeg);
    s.length = r.f("length", s.length);
    s.thickness = r.f("thickness", s.thickness);
    drawCatTail(c, s, catLook(skin, body));
}

// Indexed directly by tier: rankBadge clamps to 0..6, so the clamp and the length of this table
// have to change together.
const std::array<Color, 7> kTierColors = {Color::rgb(214, 138, 72),  Color::rgb(176, 190, 210), Color::rgb(255, 198, 48),
                                          Color::rgb(70, 206, 190),  Color::rgb(92, 160, 255),  Color::rgb(170, 108, 255),
                                          Color::rgb(255, 92, 96)};

// Rank badges: a shield in the tier's colour that gains ornaments as the tiers rise.
void rankBadge(Canvas& c, const Params& r, const Context&) {
    const int tier = std::clamp(r.i("tier", 0), 0, 6);
    const Color col = kTierColors[static_cast<size_t>(tier)];
    const float s = static_cast<float>(std::min(c.width(), c.height()));
    const float ox = (static_cast<float>(c.width()) - s) * 0.5f, oy = (static_cast<float>(c.height()) - s) * 0.5f;
    // Maps fractions of the largest centred square to canvas pixels. On a 200 x 100 canvas s is
    // 100, ox is 50 and oy is 0, so U(0.5, 0.14) is the pixel (100, 14).
    auto U = [&](float x, float y) { return P2{ox + x * s, oy + y * s}; };
    // The inset is a fraction of the square that pulls the six corners inwards: at 0.1 the top tip
    // moves from 0.14 to 0.24 and the foot from 0.9 to 0.8. Insets 0, 0.035 and 0.1 below nest the
    // ink outline, the rim and the sunken face.
    auto shieldPts = [&](float inset) {
        const float i = inset;
        return std::vector<P2>{U(0.5f, 0.14f + i), U(0.8f - i, 0.25f + i * 0.5f), U(0.77f - i, 0.6f), U(0.5f, 0.9f - i),
                               U(0.23f + i, 0.6f), U(0.2f + i, 0.25f + i * 0.5f)};
    };
    Painter p(c);
    // Wings come before the shield because their inner ends, at 0.26 to 0.3, lie under its left
    // and right edges and have to be covered by it.
    if (tier >= 3) {  // wings
        for (float side : {-1.f, 1.f}) {
            // Mirrors x about the middle when side is -1: 0.26 becomes 0.74, while side 1 leaves
            // it at 0.26. One list of points thus serves both wings.
            auto W = [&](float x, float y) { return U(0.5f + (x - 0.5f) * side, y); };
            const std::vector<P2> wing{W(0.26f, 0.3f), W(0.04f, 0.24f), W(0.08f, 0.42f), W(0.02f, 0.5f), W(0.12f, 0.62f),
                                       W(0.08f, 0.7f), W(0.3f, 0.72f)};
            p.roundPolygon(wing, s * 0.025f, style::kInk);
            const std::vector<P2> inner{W(0.27f, 0.34f), W(0.09f, 0.29f), W(0.12f, 0.43f), W(0.07f, 0.5f), W(0.15f, 0.6f),
                                        W(0.13f, 0.66f), W(0.3f, 0.67f)};
            p.roundPolygon(inner, s * 0.01f, Paint::vertical(style::kWhite, col.mix(style::kWhite, 0.4f), oy + 0.25f * s, oy + 0.7f * s));
        }
    }
    p.roundPolygon(shieldPts(0.f), s * 0.045f, style::kInk);
    p.roundPolygon(shieldPts(0.035f), s * 0.03f, Paint::vertical(col.mix(style::kWhite, 0.45f), col.shade(0.8f), oy + 0.15f * s, oy + 0.9f * s));
    p.roundPolygon(shieldPts(0.1f), s * 0.02f, Paint::vertical(col.shade(0.85f), col.mix(style::kWhite, 0.25f), oy + 0.2f * s, oy + 0.85f * s));
    // The emblem: a star for the lower tiers, a gem from Diamond on.
    if (tier >= 4) {
        const std::vector<P2> gem{U(0.5f, 0.33f), U(0.64f, 0.45f), U(0.5f, 0.7f), U(0.36f, 0.45f)};
        p.roundPolygon(gem, s * 0.015f, style::kInk);
        const std::vector<P2> gemIn{U(0.5f, 0.37f), U(0.6f, 0.46f), U(0.5f, 0.65f), U(0.4f, 0.46f)};
        p.polygon(gemIn, Paint::vertical(style::kWhite, col.mix(style::kWhite, 0.3f), oy + 0.37f * s, oy + 0.65f * s));
        p.polygon({U(0.5f, 0.37f), U(0.6f, 0.46f), U(0.5f, 0.48f)}, style::kWhite.withAlpha(0.6f));
    } else {
        p.star(U(0.5f, 0.5f), s * 0.17f, s * 0.08f, 5, s * 0.012f, style::kInk);
        p.star(U(0.5f, 0.5f), s * 0.135f, s * 0.065f, 5, s * 0.01f, style::kWhite);
    }
    // Stripes at the foot count the tier up to Platinum.
    for (int i = 0; i < std::min(tier, 3); ++i) {
        // The stripes lie at 0.7, 0.755 and 0.81 of the height; tier 0 has none, and tiers above 3
        // keep three.
        const float y = 0.7f + static_cast<float>(i) * 0.055f;
        p.line(U(0.42f, y), U(0.58f, y), s * 0.025f, style::kWhite.withAlpha(0.85f));
    }
    // A Box holds two corners, not a corner and a size, so both corners have to pass through U.
    // The result is a faint gloss on the upper left of the shield.
    p.rrect(Box{U(0.3f, 0.2f).x, U(0.3f, 0.2f).y, U(0.5f, 0.3f).x, U(0.5f, 0.3f).y}, s * 0.05f, style::kWhite.withAlpha(0.25f));
    if (tier >= 5) {
        for (float x : {0.3f, 0.7f}) p.star(U(x, 0.14f), s * 0.06f, s * 0.025f, 4, 0.f, style::kWhite);
    }
    // Drawn last so that the crown, which reaches down to 0.3, covers the shield's tip at 0.14.
    if (tier == 6) drawIcon(c, "crown", Box{U(0.3f, -0.02f).x, U(0.3f, -0.02f).y, U(0.7f, 0.3f).x, U(0.7f, 0.3f).y}, style::kGold);
}

// The treasure chest, whole or in parts for the opening animation.
void chest(Canvas& c, const Params& r, const Context&) {
    const std::string part = r.str("part", "closed");
    const float w = static_cast<float>(c.width()), h = static_cast<float>(c.height());
    const Color wood = r.color("color", Color::rgb(196, 110, 58));
    const Color band = r.color("band", style::kGold);
    Painter p(c);
    // The outline is 2.5% of the width but at least 3 pixels: 200 pixels give 5, and any chest of
    // 120 pixels or less gets 3.
    const float rim = std::max(3.f, w * 0.025f);
    // The outline is an ink rectangle with a smaller face laid over it. The radius shrinks by the
    // same rim, so both corner curves share a centre; it stops at 1 when the rim is larger.
    auto box = [&](Box b, float rad, const Paint& face) {
        p.rrect(b, rad, style::kInk);
        p.rrect(b.grown(-rim), std::max(1.f, rad - rim), face);
    };
    auto base = [&](Box b) {
        box(b, w * 0.06f, Paint::vertical(wood, wood.shade(0.75f), b.y0, b.y1));
        // Two metal straps, each 9% of the box wide, centred at 18% and 82% of it. The lid repeats
        // these fractions on its own slightly wider box, so the straps of a closed chest nearly
        // line up.
        const float bw = (b.x1 - b.x0) * 0.09f;
        for (float fx : {0.18f, 0.82f}) {
            const float x = b.x0 + (b.x1 - b.x0) * fx;
            box(Box{x - bw * 0.5f, b.y0, x + bw * 0.5f, b.y1}, bw * 0.3f, band);
        }
    };
    auto lid = [&](Box b) {
        box(b, (b.y1 - b.y0) * 0.45f, Paint::vertical(wood.mix(style::kWhite, 0.2f), wood, b.y0, b.y1));
        const float bw = (b.x1 - b.x0) * 0.09f;
        for (float fx : {0.18f, 0.82f}) {
            const float x = b.x0 + (b.x1 - b.x0) * fx;
            box(Box{x - bw * 0.5f, b.y0, x + bw * 0.5f, b.y1}, bw * 0.3f, band);
        }
        p.rrect(Box{b.x0 + rim * 3, b.y0 + rim * 2, b.x1 - rim * 3, b.y0 + (b.y1 - b.y0) * 0.3f}, rim * 2,
                style::kWhite.withAlpha(0.2f));
    };
    // cc is the centre and s the full width; the height is 1.1 * s because Box::around takes half
    // sizes. The circle and the slot below it overlap to form one keyhole.
    auto lock = [&](P2 cc, float s) {
        box(Box::around(cc.x, cc.y, s * 0.5f, s * 0.55f), s * 0.2f, band);
        p.circle({cc.x, cc.y - s * 0.08f}, s * 0.12f, style::kInk);
        p.rrect(Box::around(cc.x, cc.y + s * 0.12f, s * 0.05f, s * 0.14f), s * 0.04f, style::kInk);
    };
    if (part == "lid") {
        lid(Box{w * 0.04f, h * 0.08f, w * 0.96f, h * 0.92f});
        lock({w * 0.5f, h * 0.82f}, h * 0.4f);
    } else if (part == "base") {
        base(Box{w * 0.06f, h * 0.06f, w * 0.94f, h * 0.94f});
        // The dark opening covers the upper ends of the straps, the glow then lights it, and the
        // lock goes on top of both.
        p.rrect(Box{w * 0.12f, h * 0.06f, w * 0.88f, h * 0.24f}, h * 0.05f, Color::rgb(90, 40, 30));
        p.glow({w * 0.5f, h * 0.12f}, w * 0.36f, Color::rgb(255, 240, 160, 200));
        lock({w * 0.5f, h * 0.3f}, h * 0.3f);
    } else {  // closed
        // Also reached by an unknown part name. The lid overlaps the base between 0.42 and 0.5 of
        // the height, so it has to follow it, and the lock then straddles the seam at 0.5.
        base(Box{w * 0.06f, h * 0.42f, w * 0.94f, h * 0.94f});
        lid(Box{w * 0.04f, h * 0.1f, w * 0.96f, h * 0.5f});
        lock({w * 0.5f, h * 0.5f}, h * 0.24f);
    }
}

// Light rays out of the centre, fading outwards (behind rewards and grades).
void rays(Canvas& c, const Params& r, const Context&) {
    const float w = static_cast<float>(c.width()), h = static_cast<float>(c.height());
    const P2 cc{w * 0.5f, h * 0.5f};
    // The lower limit also keeps the divisions by count below away from zero.
    const int count = std::clamp(r.i("count", 12), 3, 360);
    const float R = std::min(w, h) * 0.5f;
    const Color col = r.color("color", Color::rgb(255, 240, 170, 200));
    const float width = r.f("width", 0.25f);
    c.fill(Box::of(0, 0, w, h), [&](float x, float y) {
        const P2 q = P2{x, y} - cc;
        // Measures the angle in rays, so each ray is centred on a whole number and f is the
        // distance to the nearest one. With 12 rays, 30 degrees gives 1 (on a ray) and 45 degrees
        // gives 1.5 (midway). The jump of atan2 at 180 degrees leaves no seam, as plus and minus
        // count / 2 give the same f.
        const float a = std::atan2(q.y, q.x) / (2.f * kPi) * static_cast<float>(count);
        const float f = std::fabs(a - std::round(a));
        const float rr = len(q);
        // Turns the angular distance into pixels by the arc length of one sector at this radius;
        // negative means inside. The max with rr - R cuts the rays off at the circle. With 12 rays
        // and width 0.25, each covers 7.5 of its 30 degrees.
        return std::max((f - width * 0.5f) * rr * 2.f * kPi / static_cast<float>(count), rr - R);
    }, col);
    // Fade with distance from the centre.
    c.maskAlpha([&](float x, float y) {
        const float t = len(P2{x, y} - cc) / R;
        // Zero at the centre, rising over the first quarter of the radius and falling to zero at
        // R: t = 0.25 gives 0.75 * 1 * 0.9 = 0.675, and t = 0.5 gives 0.45.
        return std::clamp(1.f - t, 0.f, 1.f) * std::clamp(t * 4.f, 0.f, 1.f) * 0.9f;
    });
    // The glow follows the mask, which would otherwise blank it out in the middle, just where it
    // has to fill the hollow left by the faded rays.
    Painter(c).glow(cc, R * 0.7f, col.withAlpha(col.a * 0.6f));
}

// A four-pointed twinkle with a soft halo.
void sparkle(Canvas& c, const Params& r, const Context&) {
    const float w = static_cast<float>(c.width()), h = static_cast<float>(c.height());
    const Color col = r.color("color", Color::rgb(255, 250, 210));
    Painter p(c);
    // Halo, star and core are layered from back to front. The white core's radius of 0.08 stays
    // just within the star's inner radius of 0.1, so the four points keep the recipe's colour.
    p.glow({w * 0.5f, h * 0.5f}, std::min(w, h) * 0.5f, col.withAlpha(0.5f));
    p.star({w * 0.5f, h * 0.5f}, std::min(w, h) * 0.46f, std::min(w, h) * 0.1f, 4, 0.f, col);
    p.circle({w * 0.5f, h * 0.5f}, std::min(w, h) * 0.08f, style::kWhite);
}

}  // namespace

// The keys are the "kind" values that drawPicture looks up. Assignment replaces an existing entry,
// so a name used by another register function would silently take over or be lost.
void registerCatRecipes(RecipeTable& t) {
    t["cat_head"] = catHead;
    t["cat_tail"] = catTail;
}

void registerObjectRecipes(RecipeTable& t) {
    t["rank"] = rankBadge;
    t["chest"] = chest;
    t["rays"] = rays;
    t["sparkle"] = sparkle;
}

}  // namespace art
