/*
 * Draws named icons as signed distance shapes: a function gives the distance from a point to the
 * outline, negative inside, and the canvas fills where it is negative. drawIcon looks the name up
 * in a table, fits a Frame to the largest centred square of the box and runs the entry, which
 * describes its shape in unit coordinates. Shapes are combined throughout with min to join, max
 * with a negated shape to cut out, and subtraction to widen. Plain icons use the caller's colour;
 * the picture icons stack several fills in colours of their own.
 */
#include "tools/artgen/Icons.h"

#include <functional>
#include <map>

#include "tools/artgen/Sdf.h"
#include "tools/artgen/Style.h"
#include "tools/artgen/Text.h"

namespace art {

namespace {

using namespace sdf;
using UnitSdf = std::function<float(P2)>;

// Icons are drawn in unit coordinates (0..1 over the largest centred square of the box).
struct Frame {
    // x0, y0 is the top-left corner of the icon's square on the canvas and s its side, all in
    // pixels.
    Canvas& c;
    float x0, y0, s;
    // From canvas pixels to unit space: with x0 = 20 and s = 40, pixel x = 40 becomes 0.5.
    P2 unit(float x, float y) const { return {(x - x0) / s, (y - y0) / s}; }

    // grow widens the shape by that many units, and the filled area is enlarged along with it so
    // the wider edge is not cut off. Distances are multiplied by s to get pixels: at s = 64 a grow
    // of 0.045 is about 2.9 pixels.
    void fill(const UnitSdf& d, const Paint& p, float grow = 0.f) const {
        const Box b{x0 - grow * s - 2, y0 - grow * s - 2, x0 + s * (1 + grow) + 2, y0 + s * (1 + grow) + 2};
        c.fill(b, [&](float x, float y) { return (d(unit(x, y)) - grow) * s; }, p);
    }
    // The icon's shape widened by an ink rim, then the shape itself.
    void outlined(const UnitSdf& d, const Paint& p, float rim = 0.045f) const {
        // The wide ink shape has to come first; the second fill covers all but its edge.
        fill(d, style::kInk, rim);
        fill(d, p);
    }
    // v0 and v1 are unit heights, turned into canvas pixels for the gradient.
    Paint vertical(Color top, Color bottom, float v0 = 0.f, float v1 = 1.f) const {
        return Paint::vertical(top, bottom, y0 + v0 * s, y0 + v1 * s);
    }
};

// Subtracting r moves the outline outwards and rounds the corners, so the drawn shape is r larger
// all round than the points given.
float roundPoly(P2 p, std::vector<P2> v, float r) { return polygon(p, v) - r; }
// w is the full width of the band, centred on the radius: r = 0.36 with w = 0.1 covers 0.31 to
// 0.41.
float ring(P2 p, P2 c, float r, float w) { return std::fabs(circle(p, c, r)) - w * 0.5f; }
// Flips about x = 0.5. Passing mirror(p) to a shape draws that shape mirrored.
P2 mirror(P2 p) { return {1.f - p.x, p.y}; }

// Head and two ears in one outline. The right ear uses the left ear's points on the mirrored
// position, which keeps the two symmetrical. The skins icon and the coin both use it.
float catShape(P2 p) {
    const float head = ellipse(p, {0.5f, 0.6f}, 0.38f, 0.31f);
    const float earL = roundPoly(p, {{0.14f, 0.5f}, {0.2f, 0.12f}, {0.46f, 0.34f}}, 0.03f);
    const float earR = roundPoly(mirror(p), {{0.14f, 0.5f}, {0.2f, 0.12f}, {0.46f, 0.34f}}, 0.03f);
    return std::min(head, std::min(earL, earR));
}

float noteShape(P2 p) {
    // The point is moved so the note head's centre is the origin, turned, and moved back, so the
    // ellipse tilts around its own centre instead of swinging round the picture's corner.
    const float h1 = ellipse(rotate(p - P2{0.3f, 0.76f}, 20) + P2{0.3f, 0.76f}, {0.3f, 0.76f}, 0.14f, 0.1f);
    const float h2 = ellipse(rotate(p - P2{0.72f, 0.66f}, 20) + P2{0.72f, 0.66f}, {0.72f, 0.66f}, 0.14f, 0.1f);
    const float s1 = segment(p, {0.42f, 0.74f}, {0.42f, 0.22f}) - 0.04f;
    const float s2 = segment(p, {0.84f, 0.64f}, {0.84f, 0.12f}) - 0.04f;
    // The beam's ends at 0.38 and 0.88 line up with the outer edges of the stems: 0.42 - 0.04 and
    // 0.84 + 0.04.
    const float beam = polygon(p, {{0.38f, 0.2f}, {0.88f, 0.08f}, {0.88f, 0.24f}, {0.38f, 0.36f}});
    return std::min({h1, h2, s1, s2, beam});
}

// The other arrows (prev, up) are this one mirrored or turned, so a change here alters all of
// them.
float arrowRight(P2 p) {
    return roundPoly(p, {{0.12f, 0.4f}, {0.5f, 0.4f}, {0.5f, 0.16f}, {0.9f, 0.5f}, {0.5f, 0.84f}, {0.5f, 0.6f},
                         {0.12f, 0.6f}},
                     0.025f);
}

// For icons that are really a character; the text box leaves 12% free at the sides and 8% above
// and below.
void glyph(const Frame& f, const std::string& text, Color col) {
    TextStyle st;
    st.fill = col;
    st.maxSize = f.s;
    drawText(f.c, text, Box{f.x0 + f.s * 0.12f, f.y0 + f.s * 0.08f, f.x0 + f.s * 0.88f, f.y0 + f.s * 0.92f}, st);
}

using IconFn = std::function<void(const Frame&, Color)>;

// Built on the first call and only read afterwards. Initialising a local static is thread-safe in
// C++, which matters because pictures are drawn on several threads. Each entry gets the Frame and
// the caller's colour.
const std::map<std::string, IconFn>& table() {
    static const std::map<std::string, IconFn> t = {
        {"home",
         [](const Frame& f, Color col) {
             f.fill(
                 [](P2 p) {
                     const float house = roundPoly(p, {{0.5f, 0.1f}, {0.95f, 0.5f}, {0.82f, 0.5f}, {0.82f, 0.9f},
                                                       {0.18f, 0.9f}, {0.18f, 0.5f}, {0.05f, 0.5f}},
                                                   0.03f);
                     const float chimney = roundBox(p, {0.74f, 0.27f}, 0.06f, 0.11f, 0.02f);
                     const float door = roundBox(p, {0.5f, 0.76f}, 0.1f, 0.16f, 0.05f);
                     // Cutting with -door leaves a real hole, so whatever is behind the icon shows
                     // through the doorway.
                     return std::max(std::min(house, chimney), -door);
                 },
                 col);
         }},
        {"play",
         [](const Frame& f, Color col) {
             f.fill([](P2 p) { return roundPoly(p, {{0.3f, 0.16f}, {0.3f, 0.84f}, {0.86f, 0.5f}}, 0.05f); }, col);
         }},
        {"levels",
         [](const Frame& f, Color col) {
             f.fill(
                 [](P2 p) {
                     // Tile centres are at 0.18, 0.5 and 0.82; with tiles 0.24 wide the gaps are
                     // 0.08.
                     float d = 1e9f;
                     for (int j = 0; j < 3; ++j)
                         for (int i = 0; i < 3; ++i)
                             d = std::min(d, roundBox(p, {0.18f + 0.32f * static_cast<float>(i),
                                                          0.18f + 0.32f * static_cast<float>(j)},
                                                      0.12f, 0.12f, 0.04f));
                     return d;
                 },
                 col);
         }},
        {"skins",
         [](const Frame& f, Color col) {
             f.fill(
                 [](P2 p) {
                     const float eyes = std::min(circle(p, {0.37f, 0.6f}, 0.055f), circle(p, {0.63f, 0.6f}, 0.055f));
                     const float nose = roundPoly(p, {{0.46f, 0.7f}, {0.54f, 0.7f}, {0.5f, 0.75f}}, 0.01f);
                     // Eyes and nose are holes in the head rather than a second colour, so the
                     // icon works in any single colour.
                     return std::max(catShape(p), -std::min(eyes, nose));
                 },
                 col);
         }},
        {"music_on", [](const Frame& f, Color col) { f.fill(noteShape, col); }},
        {"music_off",
         [](const Frame& f, Color col) {
             f.fill(
                 [](P2 p) {
                     const float slash = segment(p, {0.1f, 0.1f}, {0.9f, 0.9f});
                     // The slash is first cut out of the note with half-width 0.1 and then added
                     // with half-width 0.05, which leaves a clear gap of 0.05 on each side of it.
                     return std::min(std::max(noteShape(p), -(slash - 0.1f)), slash - 0.05f);
                 },
                 col);
         }},
        {"video",
         [](const Frame& f, Color col) {
             f.fill(
                 [](P2 p) {
                     const float body = roundBox(p, {0.38f, 0.5f}, 0.3f, 0.23f, 0.08f);
                     const float lens = roundPoly(p, {{0.66f, 0.5f}, {0.94f, 0.3f}, {0.94f, 0.7f}}, 0.03f);
                     const float tri = roundPoly(p, {{0.3f, 0.38f}, {0.3f, 0.62f}, {0.5f, 0.5f}}, 0.01f);
                     // The play triangle is cut out of the camera's body.
                     return std::max(std::min(body, lens), -tri);
                 },
                 col);
         }},
        {"lock",
         [](const Frame& f, Color col) {
             f.fill(
                 [](P2 p) {
                     // Angles run clockwise on screen because y points down, so 180 to 360 degrees
                     // is the upper half of the circle. It ends at x = 0.3 and 0.7, where the two
                     // straight legs carry on down into the body.
                     const float shackle = std::min({arc(p, {0.5f, 0.4f}, 0.2f, 180.f, 360.f, 0.065f),
                                                     segment(p, {0.3f, 0.4f}, {0.3f, 0.52f}) - 0.065f,
                                                     segment(p, {0.7f, 0.4f}, {0.7f, 0.52f}) - 0.065f});
                     const float body = roundBox(p, {0.5f, 0.68f}, 0.31f, 0.23f, 0.07f);
                     const float hole = std::min(circle(p, {0.5f, 0.63f}, 0.065f),
                                                 roundBox(p, {0.5f, 0.72f}, 0.03f, 0.08f, 0.02f));
                     // The keyhole is cut from the body before the shackle is joined on, so it
                     // cannot touch the shackle.
                     return std::min(shackle, std::max(body, -hole));
                 },
                 col);
         }},
        {"star",
         [](const Frame& f, Color col) {
             // The points are computed once per icon and copied into the distance function, which
             // runs for every pixel.
             const auto v = starPoints({0.5f, 0.54f}, 0.42f, 0.2f, 5);
             f.fill([v](P2 p) { return polygon(p, v) - 0.04f; }, col);
         }},
        {"heart",
         [](const Frame& f, Color col) {
             f.fill(
                 [](P2 p) {
                     // Two circles form the lobes, and the triangle's flat top lies inside them,
                     // so the three join without a gap.
                     const float a = circle(p, {0.32f, 0.38f}, 0.2f), b = circle(p, {0.68f, 0.38f}, 0.2f);
                     const float tip = roundPoly(p, {{0.14f, 0.46f}, {0.86f, 0.46f}, {0.5f, 0.86f}}, 0.03f);
                     return std::min({a, b, tip});
                 },
                 col);
         }},
        {"paw",
         [](const Frame& f, Color col) {
             f.fill(
                 [](P2 p) {
                     return std::min({ellipse(p, {0.5f, 0.66f}, 0.24f, 0.2f), ellipse(p, {0.2f, 0.4f}, 0.1f, 0.12f),
                                      ellipse(p, {0.39f, 0.22f}, 0.1f, 0.13f), ellipse(p, {0.61f, 0.22f}, 0.1f, 0.13f),
                                      ellipse(p, {0.8f, 0.4f}, 0.1f, 0.12f)});
                 },
                 col);
         }},
        {"check",
         [](const Frame& f, Color col) {
             f.fill([](P2 p) { return polyline(p, {{0.18f, 0.52f}, {0.42f, 0.76f}, {0.84f, 0.26f}}) - 0.08f; }, col);
         }},
        {"close",
         [](const Frame& f, Color col) {
             f.fill(
                 [](P2 p) {
                     return std::min(segment(p, {0.22f, 0.22f}, {0.78f, 0.78f}), segment(p, {0.78f, 0.22f}, {0.22f, 0.78f})) -
                            0.08f;
                 },
                 col);
         }},
        {"times",
         [](const Frame& f, Color col) {
             f.fill(
                 [](P2 p) {
                     // Like "close", but with shorter and slightly thinner strokes.
                     return std::min(segment(p, {0.28f, 0.28f}, {0.72f, 0.72f}), segment(p, {0.72f, 0.28f}, {0.28f, 0.72f})) -
                            0.07f;
                 },
                 col);
         }},
        {"plus",
         [](const Frame& f, Color col) {
             f.fill(
                 [](P2 p) {
                     return std::min(segment(p, {0.2f, 0.5f}, {0.8f, 0.5f}), segment(p, {0.5f, 0.2f}, {0.5f, 0.8f})) - 0.08f;
                 },
                 col);
         }},
        {"minus", [](const Frame& f, Color col) { f.fill([](P2 p) { return segment(p, {0.22f, 0.5f}, {0.78f, 0.5f}) - 0.08f; }, col); }},
        {"slash", [](const Frame& f, Color col) { f.fill([](P2 p) { return segment(p, {0.68f, 0.12f}, {0.32f, 0.88f}) - 0.07f; }, col); }},
        {"next", [](const Frame& f, Color col) { f.fill(arrowRight, col); }},
        {"prev", [](const Frame& f, Color col) { f.fill([](P2 p) { return arrowRight(mirror(p)); }, col); }},
        {"up",
         [](const Frame& f, Color col) {
             // The position is turned, not the arrow: (0.5, 0.1) at the top maps to (0.9, 0.5),
             // the tip of arrowRight, so the tip shows at the top.
             f.fill([](P2 p) { return arrowRight(rotate(p - P2{0.5f, 0.5f}, 90.f) + P2{0.5f, 0.5f}); }, col);
         }},
        {"replay",
         [](const Frame& f, Color col) {
             f.fill(
                 [](P2 p) {
                     // The start angle is larger than the end, so the arc runs through 0 degrees
                     // and covers 270. The opening from 230 to 320 is at the top, and the arrow
                     // head sits at its right end, near (0.71, 0.34).
                     const float a = arc(p, {0.5f, 0.52f}, 0.28f, 320.f, 230.f, 0.07f);
                     const float head = roundPoly(p, {{0.62f, 0.12f}, {0.86f, 0.32f}, {0.56f, 0.4f}}, 0.02f);
                     return std::min(a, head);
                 },
                 col);
         }},
        {"info",
         [](const Frame& f, Color col) {
             f.fill([](P2 p) { return std::min(circle(p, {0.5f, 0.22f}, 0.09f), roundBox(p, {0.5f, 0.62f}, 0.08f, 0.24f, 0.05f)); },
                    col);
         }},
        {"more",
         [](const Frame& f, Color col) {
             f.fill(
                 [](P2 p) {
                     // Four tiles 0.3 wide centred on 0.3 and 0.7, which leaves a gap of 0.1.
                     float d = 1e9f;
                     for (int j = 0; j < 2; ++j)
                         for (int i = 0; i < 2; ++i)
                             d = std::min(d, roundBox(p, {0.3f + 0.4f * static_cast<float>(i),
                                                          0.3f + 0.4f * static_cast<float>(j)},
                                                      0.15f, 0.15f, 0.07f));
                     return d;
                 },
                 col);
         }},
        {"question", [](const Frame& f, Color col) { glyph(f, "?", col); }},
        {"clock",
         [](const Frame& f, Color col) {
             f.fill(
                 [](P2 p) {
                     // Both hands start at the centre of the ring; the upright one is the longer.
                     return std::min({ring(p, {0.5f, 0.5f}, 0.36f, 0.1f), segment(p, {0.5f, 0.5f}, {0.5f, 0.28f}) - 0.05f,
                                      segment(p, {0.5f, 0.5f}, {0.66f, 0.58f}) - 0.05f});
                 },
                 col);
         }},
        {"swords",
         [](const Frame& f, Color col) {
             // Two swords crossed point up; the one in front is cut clear of the one behind.
             auto sword = [](P2 q) {
                 // The sword lies diagonally, with its point at the upper right and its pommel at
                 // the lower left.
                 const float blade = roundPoly(q, {{0.32f, 0.6f}, {0.4f, 0.68f}, {0.86f, 0.22f}, {0.88f, 0.12f}, {0.78f, 0.14f}}, 0.005f);
                 const float guard = segment(q, {0.22f, 0.58f}, {0.42f, 0.78f}) - 0.045f;
                 const float grip = segment(q, {0.3f, 0.7f}, {0.18f, 0.82f}) - 0.04f;
                 const float pommel = circle(q, {0.15f, 0.85f}, 0.055f);
                 return std::min({blade, guard, grip, pommel});
             };
             f.fill(
                 [sword](P2 p) {
                     const float back = sword(mirror(p)), front = sword(p);
                     // The front sword widened by 0.04 is cut out of the back one before being
                     // added itself, so a gap of that width separates them in a single colour.
                     return std::min(std::max(back, -(front - 0.04f)), front);
                 },
                 col);
         }},
        // ---- picture icons: their own colours, with an ink rim ----
        {"coin",
         [](const Frame& f, Color) {
             // The face sits 0.02 higher than this dark disc and is smaller, so more of the dark
             // edge shows below and the coin looks thick.
             f.outlined([](P2 p) { return circle(p, {0.5f, 0.5f}, 0.44f); }, style::kGoldDark);
             f.fill([](P2 p) { return circle(p, {0.5f, 0.48f}, 0.38f); },
                    f.vertical(Color::rgb(255, 232, 120), style::kGold, 0.1f, 0.86f));
             f.fill([](P2 p) { return ring(p, {0.5f, 0.48f}, 0.31f, 0.035f); }, style::kGoldDark.withAlpha(0.45f));
             f.fill(
                 [](P2 p) {
                     // Stretching the position away from the centre draws the cat at half size:
                     // (0.75, 0.5) is looked up at (1.0, 0.5). Distances in the stretched space
                     // are twice too long, hence the * 0.5 on the result.
                     const P2 q{(p.x - 0.5f) / 0.5f + 0.5f, (p.y - 0.5f) / 0.5f + 0.5f};
                     return catShape(q) * 0.5f;
                 },
                 style::kGoldDark.withAlpha(0.85f));
             f.fill([](P2 p) { return arc(p, {0.5f, 0.48f}, 0.3f, 200.f, 250.f, 0.03f); }, style::kWhite.withAlpha(0.8f));
         }},
        {"fish",
         [](const Frame& f, Color) {
             auto shape = [](P2 p) {
                 const float body = ellipse(p, {0.42f, 0.5f}, 0.32f, 0.21f);
                 const float tail = roundPoly(p, {{0.66f, 0.5f}, {0.94f, 0.27f}, {0.94f, 0.73f}}, 0.03f);
                 return std::min(body, tail);
             };
             f.outlined(shape, f.vertical(Color::rgb(120, 214, 255), Color::rgb(40, 140, 230), 0.25f, 0.75f));
             // Runs from 290 degrees through 0 to 70, the side of the circle facing the tail.
             f.fill([](P2 p) { return arc(p, {0.42f, 0.5f}, 0.12f, 290.f, 70.f, 0.025f); }, style::kWhite.withAlpha(0.7f));
             f.fill([](P2 p) { return circle(p, {0.25f, 0.45f}, 0.055f); }, style::kWhite);
             f.fill([](P2 p) { return circle(p, {0.24f, 0.45f}, 0.03f); }, style::kInk);
         }},
        {"gift",
         [](const Frame& f, Color) {
             const Color red = Color::rgb(255, 96, 120);
             // Painted from back to front: box, lid, ribbon, bow. The lid's lower edge at 0.49
             // covers the box's top at 0.42, and the ribbon runs over both.
             f.outlined([](P2 p) { return roundBox(p, {0.5f, 0.66f}, 0.36f, 0.24f, 0.05f); }, red.shade(0.85f));
             f.outlined([](P2 p) { return roundBox(p, {0.5f, 0.4f}, 0.42f, 0.09f, 0.04f); }, red);
             f.fill([](P2 p) { return roundBox(p, {0.5f, 0.62f}, 0.07f, 0.3f, 0.01f); }, style::kGold);
             f.outlined(
                 [](P2 p) {
                     // Each loop is measured from its own centre and turned by 25 degrees, in
                     // opposite directions, so its ellipse can sit at the origin.
                     const P2 l = rotate(p - P2{0.36f, 0.22f}, -25.f), r = rotate(p - P2{0.64f, 0.22f}, 25.f);
                     return std::min({ellipse(l, {0, 0}, 0.14f, 0.08f), ellipse(r, {0, 0}, 0.14f, 0.08f),
                                      circle(p, {0.5f, 0.28f}, 0.06f)});
                 },
                 style::kGold, 0.035f);
         }},
        {"trophy",
         [](const Frame& f, Color) {
             auto cup = [](P2 p) {
                 // The max cuts the circle off at y = 0.56, just above its lowest point at 0.6,
                 // giving a flat bottom for the stem to meet.
                 const float bowl = std::max(circle(p, {0.5f, 0.3f}, 0.3f), p.y - 0.56f);
                 const float top = roundBox(p, {0.5f, 0.16f}, 0.32f, 0.05f, 0.03f);
                 const float handles = std::min(ring(p, {0.2f, 0.34f}, 0.11f, 0.06f), ring(p, {0.8f, 0.34f}, 0.11f, 0.06f));
                 const float stem = roundBox(p, {0.5f, 0.66f}, 0.06f, 0.1f, 0.02f);
                 const float base = roundBox(p, {0.5f, 0.82f}, 0.24f, 0.07f, 0.04f);
                 return std::min({std::min(bowl, top), handles, stem, base});
             };
             f.outlined(cup, f.vertical(Color::rgb(255, 230, 110), style::kGoldDark, 0.1f, 0.9f));
             const auto v = starPoints({0.5f, 0.32f}, 0.13f, 0.06f, 5);
             f.fill([v](P2 p) { return polygon(p, v); }, style::kWhite.withAlpha(0.85f));
         }},
        {"hint",
         [](const Frame& f, Color) {
             auto bulb = [](P2 p) {
                 return std::min(circle(p, {0.5f, 0.4f}, 0.27f), roundPoly(p, {{0.34f, 0.56f}, {0.66f, 0.56f}, {0.6f, 0.7f}, {0.4f, 0.7f}}, 0.02f));
             };
             // The shape is in unit coordinates but a Paint is in canvas pixels, so the gradient's
             // centre and radius are converted by hand. The centre is up and left of the bulb's
             // middle, which puts the brightest spot there.
             f.outlined(bulb, Paint::radial(Color::rgb(255, 248, 190), style::kGold, f.x0 + 0.45f * f.s, f.y0 + 0.35f * f.s, 0.32f * f.s));
             // Drawn after the bulb so that it overlaps the lower end of the neck.
             f.outlined([](P2 p) { return roundBox(p, {0.5f, 0.8f}, 0.12f, 0.08f, 0.03f); }, style::kGrey);
             f.fill([](P2 p) { return arc(p, {0.5f, 0.4f}, 0.17f, 200.f, 260.f, 0.03f); }, style::kWhite);
         }},
        {"crown",
         [](const Frame& f, Color) {
             f.outlined(
                 [](P2 p) {
                     return roundPoly(p, {{0.1f, 0.78f}, {0.08f, 0.32f}, {0.32f, 0.52f}, {0.5f, 0.18f}, {0.68f, 0.52f},
                                          {0.92f, 0.32f}, {0.9f, 0.78f}},
                                      0.03f);
                 },
                 f.vertical(Color::rgb(255, 236, 120), style::kGoldDark, 0.2f, 0.8f));
             f.fill([](P2 p) { return circle(p, {0.5f, 0.62f}, 0.07f); }, style::kPink);
             // The side gems share one fill because they have the same colour.
             f.fill([](P2 p) { return std::min(circle(p, {0.26f, 0.66f}, 0.05f), circle(p, {0.74f, 0.66f}, 0.05f)); }, style::kBlue);
         }},
        {"magnifier",
         [](const Frame& f, Color) {
             // The handle goes first: its inner end is about 0.28 from the lens centre, inside the
             // ring's band of 0.21 to 0.31, so the ring covers the joint.
             f.outlined([](P2 p) { return segment(p, {0.62f, 0.62f}, {0.86f, 0.86f}) - 0.08f; }, Color::rgb(150, 92, 60));
             f.outlined([](P2 p) { return ring(p, {0.42f, 0.42f}, 0.26f, 0.1f); }, f.vertical(style::kGrey.mix(style::kWhite, 0.5f), style::kGrey));
             // The radius equals the ring's inner edge. The glass is partly transparent and lets
             // the background through.
             f.fill([](P2 p) { return circle(p, {0.42f, 0.42f}, 0.21f); }, Color::rgb(170, 230, 255, 150));
             f.fill([](P2 p) { return arc(p, {0.42f, 0.42f}, 0.14f, 200.f, 260.f, 0.035f); }, style::kWhite);
         }},
        {"hand",
         [](const Frame& f, Color) {
             // A gloved hand pointing to the top-left corner, fingertip at the corner. Drawn
             // upright in its own frame (finger up, origin mid-palm) and turned into place.
             constexpr float k = 1.3f;
             // The fingertip in the hand's own frame: the finger's segment ends at y = -0.345 and
             // its radius adds 0.085, which gives -0.43. Changing the finger means changing this
             // too, or the tip moves off its spot.
             const P2 tip{-0.07f, -0.43f};
             // Chosen so that the fingertip, after scaling by k and turning, lands on (0.08, 0.06)
             // of the unit square.
             const P2 at = P2{0.08f, 0.06f} - rotate(tip * k, -36.87f);
             // The reverse of that placement: take off the offset, turn back and divide by k.
             // Distances measured on the result are therefore k times too short, and the shapes
             // below multiply by k to make up for it.
             auto local = [at](P2 p) { return rotate(p - at, 36.87f) * (1.f / k); };
             auto glove = [local](P2 p) {
                 const P2 q = local(p);
                 const float finger = segment(q, {-0.07f, -0.04f}, {-0.07f, -0.345f}) - 0.085f;
                 const float palm = roundBox(q, {0.03f, 0.12f}, 0.2f, 0.16f, 0.12f);
                 const float knuckles = std::min({circle(q, {0.07f, -0.01f}, 0.08f), circle(q, {0.16f, 0.03f}, 0.075f),
                                                  circle(q, {0.21f, 0.1f}, 0.068f)});
                 const float thumb = segment(q, {-0.12f, 0.14f}, {-0.2f, 0.05f}) - 0.065f;
                 return std::min({finger, palm, knuckles, thumb}) * k;
             };
             auto cuff = [local](P2 p) { return roundBox(local(p), {0.03f, 0.32f}, 0.19f, 0.06f, 0.045f) * k; };
             // A soft shape 0.03 wider than the hand, laid under everything else.
             f.fill([&](P2 p) { return std::min(glove(p), cuff(p)); }, style::kShadow, 0.03f);
             // With rim 0 this is the plain silhouette in ink. The colours below are shrunk by
             // 0.04 (adding to a distance pulls the edge inwards), so the ink stays visible inside
             // the silhouette and between glove and cuff.
             f.outlined([&](P2 p) { return std::min(glove(p), cuff(p)); }, style::kInk, 0.f);
             f.fill([&](P2 p) { return glove(p) + 0.04f; }, f.vertical(style::kWhite, Color::rgb(232, 226, 244)));
             f.fill([&](P2 p) { return cuff(p) + 0.04f; }, style::kOrange);
             // Creases between the folded fingers.
             f.fill([local](P2 p) {
                 // Two short strokes in the hand's own frame, so they turn and scale with it.
                 const P2 q = local(p);
                 return (std::min(segment(q, {0.115f, -0.02f}, {0.115f, 0.07f}), segment(q, {0.19f, 0.05f}, {0.19f, 0.12f})) - 0.01f) * k;
             }, Color::rgb(200, 190, 220));
         }},
    };
    return t;
}

}  // namespace

// Returns false and draws nothing for an unknown name. color has no effect on the picture icons,
// whose entries ignore it.
bool drawIcon(Canvas& c, const std::string& name, Box box, Color color) {
    const auto& t = table();
    auto it = t.find(name);
    if (it == t.end()) return false;
    // The shorter side sets the size and the rest is split evenly: a box of 100 x 60 at the origin
    // gives s = 60, x0 = 20 and y0 = 0.
    const float s = std::min(box.x1 - box.x0, box.y1 - box.y0);
    const Frame f{c, (box.x0 + box.x1 - s) * 0.5f, (box.y0 + box.y1 - s) * 0.5f, s};
    it->second(f, color);
    return true;
}

const std::vector<std::string>& iconNames() {
    // Collected once from the table. The map keeps its keys sorted, so the names come in
    // alphabetical order, and the returned reference stays valid while the program runs.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> v;
        for (const auto& [k, fn] : table()) v.push_back(k);
        return v;
    }();
    return names;
}

}  // namespace art
