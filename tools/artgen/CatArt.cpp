/*
 * Derives a cat's colours and coat from its skin number and body colour, then paints its head and
 * tail from signed distance shapes. The resulting look is passed to both drawing functions, so the
 * two parts match. They paint from back to front, shadow, rim, coat and then details, so moving a
 * call changes what covers what. The head is laid out in design units and scaled to the canvas,
 * while the tail works directly in canvas pixels.
 */
#include "tools/artgen/CatArt.h"

#include <array>

#include "tools/artgen/Style.h"

namespace art {

namespace {

using namespace sdf;

const std::array<Color, 6> kIris = {Color::rgb(122, 204, 84), Color::rgb(244, 184, 52), Color::rgb(86, 170, 242),
                                    Color::rgb(64, 200, 186), Color::rgb(250, 142, 58), Color::rgb(176, 136, 244)};

// Head shape in design units around the head centre (0, 0); y grows downwards.
float earSdf(P2 p) {
    // Folding the right half onto the left lets one triangle serve both ears. Subtracting 8 grows
    // it by 8 units and rounds its corners.
    if (p.x > 0) p.x = -p.x;
    return polygon(p, {{-58, -8}, {-48, -62}, {-14, -42}}) - 8.f;
}
// The smaller distance joins skull and ears into one shape, so the rim follows their common
// outline and does not cut between them.
float headSdf(P2 p) { return std::min(ellipse(p, {0, 8}, 66, 56), earSdf(p)); }

}  // namespace

CatLook catLook(int skin, Color body) {
    CatLook l;
    l.body = body;
    const float y = body.luma();
    l.outline = y < 0.3f ? body.mix(Color::rgb(0, 0, 0), 0.55f) : body.shade(0.55f).mix(style::kInk, 0.35f);
    // Coats that show on the colour: dark cats get light markings only where they read well.
    static const CatPattern any[] = {CatPattern::Plain, CatPattern::Tabby,  CatPattern::Patch,
                                     CatPattern::Spots, CatPattern::Points, CatPattern::Tuxedo};
    static const CatPattern dark[] = {CatPattern::Tuxedo, CatPattern::Plain, CatPattern::Tabby};
    // Skins six apart share an eye colour, and the skin / 6 term shifts their pattern: skin 1
    // gives 5 (Tuxedo), skin 7 gives 36 % 6 = 0 (Plain). A negative skin would index outside the
    // tables.
    l.kind = y < 0.3f ? dark[static_cast<size_t>(skin % 3)] : any[static_cast<size_t>((skin * 5 + skin / 6) % 6)];
    if (y > 0.9f)
        l.pattern = (skin % 2) ? Color::rgb(226, 150, 70) : Color::rgb(130, 130, 140);
    else if (y < 0.3f)
        l.pattern = body.mix(style::kWhite, 0.38f);
    else
        l.pattern = body.shade(0.62f);
    // Coats already near white keep their own colour here, as a mix of 0 changes nothing.
    l.muzzle = body.mix(style::kWhite, y > 0.85f ? 0.f : 0.45f);
    l.earInner = Color::rgb(255, 168, 186).mix(body, 0.25f);
    l.iris = kIris[static_cast<size_t>(skin % 6)];
    l.whisker = y < 0.45f ? style::kWhite.withAlpha(0.85f) : style::kInk.withAlpha(0.55f);
    l.tip = (l.kind == CatPattern::Tuxedo || l.kind == CatPattern::Points)
                ? (l.kind == CatPattern::Tuxedo ? style::kWhite : l.pattern)
                : body.shade(0.88f);
    return l;
}

void drawCatHead(Canvas& canvas, P2 c, float k, const CatLook& L, CatFace face) {
    // Everything below is written in design units; u() turns a design point into canvas pixels.
    auto u = [&](float x, float y) { return P2{c.x + x * k, c.y + y * k}; };
    // Inverse of u, so k must not be zero.
    auto local = [&](float x, float y) { return P2{(x - c.x) / k, (y - c.y) / k}; };
    // Clips what goes through the fill helper. The rim reaches about 75 units up at the ears, so a
    // larger shape needs a larger box.
    const Box box = Box::around(c.x, c.y, 80 * k, 80 * k);
    auto fill = [&](auto&& d, const Paint& p, float opacity = 1.f) {
        // Multiplying by k turns the distance back into pixels, which Canvas::fill expects.
        // Without it, k = 2 would smear the edge over two pixels.
        canvas.fill(box, [&](float x, float y) { return d(local(x, y)) * k; }, p, 1.f, opacity);
    };
    // Shapes that must stay on the head (coat patterns, blush) are clipped to it.
    auto onHead = [&](auto&& d, const Paint& p, float opacity = 1.f) {
        // The larger distance keeps the overlap of both shapes, and the added 1.5 stops markings
        // that far inside the head's edge.
        fill([&](P2 q) { return std::max(d(q), headSdf(q) + 1.5f); }, p, opacity);
    };

    // Soft shadow, ink rim, then the head.
    canvas.fill(box.grown(8 * k), [&](float x, float y) { return (headSdf(local(x, y - 5 * k)) - 2.f) * k; },
                Color::rgb(30, 10, 40, 60), 10.f * k);
    fill([](P2 q) { return headSdf(q) - 4.5f; }, L.outline);
    // Paint is evaluated at canvas pixels, not design units, so its centre and radius are scaled
    // by hand.
    fill(headSdf, Paint::radial(L.body.mix(style::kWhite, 0.12f), L.body, c.x - 10 * k, c.y - 12 * k, 90 * k));
    fill([](P2 q) {
        if (q.x > 0) q.x = -q.x;
        return polygon(q, {{-48, -16}, {-44, -50}, {-24, -38}}) - 3.f;
    }, L.earInner);

    switch (L.kind) {
        case CatPattern::Tabby:
            onHead([](P2 q) {
                float d = std::min({segment(q, {0, -44}, {0, -26}) - 4.f, segment(q, {-16, -42}, {-12, -26}) - 3.5f,
                                    segment(q, {16, -42}, {12, -26}) - 3.5f});
                // Mirrors the two cheek stripes onto both sides.
                const float ax = std::fabs(q.x);
                d = std::min(d, std::min(segment({ax, q.y}, {68, 4}, {50, 8}) - 3.5f, segment({ax, q.y}, {68, 18}, {52, 18}) - 3.5f));
                return d;
            }, L.pattern);
            break;
        case CatPattern::Patch:
            onHead([](P2 q) { return ellipse(q, {32, -24}, 36, 32); }, L.pattern);
            break;
        case CatPattern::Spots:
            onHead([](P2 q) {
                return std::min({circle(q, {-34, -22}, 11), circle(q, {18, -38}, 8), circle(q, {50, 10}, 9),
                                 circle(q, {-52, 26}, 6)});
            }, L.pattern);
            break;
        case CatPattern::Points:
            fill([](P2 q) { return earSdf(q); }, L.pattern, 0.9f);
            // The ear colour just painted has covered the inner ears, so they are drawn again,
            // tinted towards the pattern.
            fill([](P2 q) {
                if (q.x > 0) q.x = -q.x;
                return polygon(q, {{-48, -16}, {-44, -50}, {-24, -38}}) - 3.f;
            }, L.earInner.mix(L.pattern, 0.5f));
            onHead([](P2 q) { return ellipse(q, {0, 26}, 34, 26); }, L.pattern, 0.85f);
            break;
        case CatPattern::Tuxedo:
            onHead([](P2 q) {
                return std::min(ellipse(q, {0, 40}, 40, 26), polygon(q, {{-6, -30}, {6, -30}, {16, 20}, {-16, 20}}) - 4.f);
            }, style::kWhite);
            break;
        case CatPattern::Plain:
            break;
    }

    // Muzzle, blush.
    if (L.kind != CatPattern::Tuxedo && L.kind != CatPattern::Points)
        onHead([](P2 q) { return std::min(ellipse(q, {-11, 28}, 18, 13), ellipse(q, {11, 28}, 18, 13)); }, L.muzzle, 0.8f);
    onHead([](P2 q) { return std::min(ellipse(q, {-42, 22}, 10, 6), ellipse(q, {42, 22}, 10, 6)); },
           Color::rgb(255, 120, 150), 0.35f);

    // Eyes.
    const Color dark = Color::rgb(34, 26, 44);
    for (float side : {-1.f, 1.f}) {
        const float ex = 25 * side, ey = 0;
        if (face == CatFace::Open) {
            Painter p(canvas);
            p.circle(u(ex, ey), 14.5f * k, dark);
            p.circle(u(ex, ey), 12.f * k, L.iris);
            p.ellipse(u(ex, ey + 1), 7.f * k, 9.5f * k, dark);
            // The offset is not multiplied by side, so both eyes catch the light from the same
            // direction.
            p.circle(u(ex + 4, ey - 5), 4.2f * k, style::kWhite);
            p.circle(u(ex - 4, ey + 5), 2.f * k, style::kWhite.withAlpha(0.9f));
        } else if (face == CatFace::Blink) {
            Painter(canvas).arc(u(ex, ey - 4), 11.f * k, 25.f, 155.f, 4.5f * k, dark);
        } else {
            // Happy is the one face that reaches this branch.
            Painter(canvas).arc(u(ex, ey + 8), 11.f * k, 205.f, 335.f, 4.5f * k, dark);
        }
    }

    // Nose and mouth.
    Painter p(canvas);
    if (face == CatFace::Meow) {
        fill([](P2 q) { return ellipse(q, {0, 36}, 11, 12); }, dark);
        // The tongue is cut to an ellipse 2 units smaller than the mouth, which keeps a dark lip
        // around it.
        fill([](P2 q) { return std::max(ellipse(q, {0, 43}, 8, 6), ellipse(q, {0, 36}, 9, 10)); },
             Color::rgb(255, 120, 140));
    } else {
        for (float side : {-1.f, 1.f}) p.arc(u(6 * side, 24), 6.f * k, 15.f, 165.f, 2.6f * k, dark);
    }
    fill([](P2 q) { return polygon(q, {{-7, 14}, {7, 14}, {0, 22}}) - 2.f; }, dark);
    fill([](P2 q) { return polygon(q, {{-5.5f, 15}, {5.5f, 15}, {0, 20.5f}}) - 1.2f; }, Color::rgb(255, 136, 156));

    // Whiskers, three a side, slightly fanned.
    for (float side : {-1.f, 1.f})
        for (int i = 0; i < 3; ++i) {
            const float yi = static_cast<float>(i);
            // The inner ends sit at y 20, 26 and 32, the outer ones at 10, 21 and 32, so the top
            // whisker rises most and the lowest is level. These lines bypass the head's box and
            // clip and may reach past the cheeks.
            p.line(u(38 * side, 20 + yi * 6), u(78 * side, 10 + yi * 11), 2.4f * k, L.whisker);
        }
}

void drawCatTail(Canvas& canvas, const TailShape& s, const CatLook& L) {
    // The tail is a row of overlapping discs along a curve that bends more towards the tip.
    constexpr int kSteps = 48;
    std::vector<P2> pts;
    std::vector<float> rad;
    P2 pos = s.base;
    for (int i = 0; i <= kSteps; ++i) {
        const float t = static_cast<float>(i) / kSteps;
        pts.push_back(pos);
        // Tapers to 55% of the base: thickness 26 gives radius 13 at the body and 7.15 at the tip.
        rad.push_back((s.thickness * (1.f - 0.45f * t)) * 0.5f);
        // With dirDeg -90 and curlDeg 150, the heading is about -40 halfway along and 60 at the
        // tip, so most of the bend falls in the outer half.
        const float heading = (s.dirDeg + s.curlDeg * std::pow(t, 1.6f)) * kPi / 180.f;
        // Points lie length / 48 apart, about 2.3 pixels for length 110. A much longer, thinner
        // tail would begin to show separate discs.
        pos = pos + P2{std::cos(heading), std::sin(heading)} * (s.length / kSteps);
    }
    const Box b = boundsOf(pts, s.thickness + 10);
    auto tube = [&](float x, float y, float grow) {
        float d = 1e9f;
        for (size_t i = 0; i < pts.size(); ++i) d = std::min(d, len(P2{x, y} - pts[i]) - rad[i] - grow);
        return d;
    };
    // Sampling 4 pixels higher moves the shadow 4 pixels down.
    canvas.fill(b, [&](float x, float y) { return tube(x, y - 4, 0); }, Color::rgb(30, 10, 40, 55), 8.f);
    canvas.fill(b, [&](float x, float y) { return tube(x, y, 4.f); }, L.outline);
    // The coat along the tail: rings for tabby and spotted coats, a coloured tip for the
    // others. Each pixel takes the colour of the nearest point of the centre line, so rings
    // run straight across the tail.
    const bool rings = L.kind == CatPattern::Tabby || L.kind == CatPattern::Spots;
    canvas.fillWith(b, [&](float x, float y) { return tube(x, y, 0); }, [&](float x, float y) {
        size_t best = 0;
        float bd = 1e9f;
        for (size_t i = 0; i < pts.size(); ++i) {
            // Uses the same measure as tube, so the chosen point is the disc that covers the pixel
            // most deeply. On a tie the one nearer the base wins.
            const float d = len(P2{x, y} - pts[i]) - rad[i];
            if (d < bd) {
                bd = d;
                best = i;
            }
        }
        const float t = static_cast<float>(best) / kSteps;
        if (rings) {
            if (t > 0.9f) return L.pattern;
            // The first ring, from 0.3 up to 0.37, takes points 15 to 17 of 48.
            for (float r0 : {0.3f, 0.52f, 0.74f})
                if (t >= r0 && t < r0 + 0.07f) return L.pattern;
            return L.body;
        }
        return t > 0.8f ? L.tip : L.body;
    });
    // A highlight along the upper side.
    canvas.fill(b, [&](float x, float y) {
        float d = 1e9f;
        // Leaves out two points at the base and six at the tip. The thin line sits 0.45 radius
        // higher with a radius of 0.28, reaching 0.73 at most, so it stays inside the tail
        // whichever way that bends.
        for (size_t i = 2; i + 6 < pts.size(); ++i) d = std::min(d, len(P2{x, y + rad[i] * 0.45f} - pts[i]) - rad[i] * 0.28f);
        return d;
    }, style::kWhite.withAlpha(0.18f));
}

}  // namespace art
