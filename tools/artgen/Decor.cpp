// Little things scattered around the board (a bush, a flower, stones, a mushroom, a shell, a
// starfish, a pine, a crystal ...) and a few animated-frame kinds: the pulsing marker of the
// newest open level and the glowing selection frame of the skin gallery.
#include <tuple>

#include "tools/artgen/Icons.h"
#include "tools/artgen/Recipes.h"
#include "tools/artgen/Sdf.h"
#include "tools/artgen/Style.h"

namespace art {

namespace {

using namespace sdf;

// Maps the unit square (0..1 both ways, y downwards) onto a square of s pixels whose top-left
// corner is at ox, oy. shape() takes distances in unit space, while anything drawn straight
// through Painter needs pixels, hence the u.at(...) and "* side" in decor().
struct U {
    Canvas& c;
    float s, ox, oy;
    // With s = 80, ox = 20, oy = 0, the unit point (0.5, 0.25) becomes pixel (60, 20).
    P2 at(float x, float y) const { return {ox + x * s, oy + y * s}; }
    // Fill a unit-space shape with an ink rim.
    template <class F>
    void shape(F&& d, const Paint& p, float rim = 0.03f) const {
        // Only the square plus two pixels on each side is filled, so a shape has to stay inside
        // 0..1 with its rim included or it is cut off.
        const Box b{ox - 2, oy - 2, ox + s + 2, oy + s + 2};
        // Subtracting rim from the distance pushes the outline outwards: at s = 100 the default
        // 0.03 is 3 pixels of ink. The ink goes down first and the shape covers its middle, so
        // only the band around it stays visible.
        if (rim > 0.f)
            c.fill(b, [&](float x, float y) { return (d(P2{(x - ox) / s, (y - oy) / s}) - rim) * s; }, style::kInk);
        // The pixel is brought back to unit space (the inverse of at()), and the distance found
        // there is multiplied by s so that the canvas gets pixels again.
        c.fill(b, [&](float x, float y) { return d(P2{(x - ox) / s, (y - oy) / s}) * s; }, p);
    }
    // v0 and v1 are unit heights at which the gradient starts and ends; Paint works in canvas
    // pixels, so they are converted here.
    Paint vert(Color a, Color b, float v0, float v1) const { return Paint::vertical(a, b, oy + v0 * s, oy + v1 * s); }
    // Call this before the shapes, which then cover the part of the ellipse that lies behind them.
    void shadow(float cx, float cy, float rx) const {
        Painter(c).ellipse(at(cx, cy), rx * s, rx * 0.3f * s, Color::rgb(30, 20, 50, 50));
    }
};

// The "thing" parameter selects one branch. Within a branch the painting order is the stacking
// order. Parts joined by std::min in one shape() call share a single rim; parts in separate calls
// get a rim each, with the later one in front.
void decor(Canvas& c, const Params& r, const Context&) {
    const float side = static_cast<float>(std::min(c.width(), c.height()));
    // The spare length of the longer side is split in two: a 120 x 80 canvas gives side 80, ox 20
    // and oy 0.
    const U u{c, side, (static_cast<float>(c.width()) - side) * 0.5f, (static_cast<float>(c.height()) - side) * 0.5f};
    const std::string thing = r.str("thing", "bush");
    const Color col = r.color("color", style::kGreen);
    const Color leaf = Color::rgb(96, 190, 92);
    if (thing == "bush") {
        u.shadow(0.5f, 0.82f, 0.36f);
        u.shape([](P2 p) {
            return std::min({circle(p, {0.32f, 0.6f}, 0.2f), circle(p, {0.52f, 0.48f}, 0.24f), circle(p, {0.7f, 0.62f}, 0.18f),
                             roundBox(p, {0.5f, 0.7f}, 0.3f, 0.1f, 0.08f)});
        }, u.vert(col.mix(style::kWhite, 0.25f), col.shade(0.8f), 0.25f, 0.85f));
        for (auto [x, y] : {std::pair{0.4f, 0.5f}, std::pair{0.62f, 0.58f}, std::pair{0.5f, 0.68f}})
            Painter(c).circle(u.at(x, y), 0.035f * side, style::kPink);
    } else if (thing == "flower" || thing == "tulip") {
        // Stem and side leaves are common to both names and always leaf green; the color parameter
        // tints just the blossom.
        u.shadow(0.5f, 0.86f, 0.2f);
        u.shape([](P2 p) { return segment(p, {0.5f, 0.84f}, {0.5f, 0.45f}) - 0.03f; }, leaf);
        u.shape([](P2 p) { return std::min(ellipse(p, {0.36f, 0.7f}, 0.12f, 0.05f), ellipse(p, {0.64f, 0.66f}, 0.12f, 0.05f)); }, leaf);
        if (thing == "tulip") {
            u.shape([](P2 p) {
                // The max keeps what lies above y = 0.5, giving the cup a flat base. The polygon's
                // two peaks at 0.16 stand out over the circle's top at 0.19, and its lower corners
                // sit on the circle's widest points, 0.33 and 0.67.
                return std::min(std::max(circle(p, {0.5f, 0.36f}, 0.17f), p.y - 0.5f),
                                polygon(p, {{0.33f, 0.36f}, {0.4f, 0.16f}, {0.5f, 0.3f}, {0.6f, 0.16f}, {0.67f, 0.36f}}) - 0.01f);
            }, u.vert(col.mix(style::kWhite, 0.3f), col, 0.15f, 0.5f));
        } else {
            u.shape([](P2 p) {
                float d = 1e9f;
                for (int i = 0; i < 5; ++i) {
                    // Petal 0 is at -90 degrees, which is straight up because y grows downwards:
                    // its centre is (0.5, 0.23). Neighbouring centres are about 0.15 apart with
                    // radius 0.1, so the petals overlap and merge into one outline.
                    const float a = static_cast<float>(i) * 72.f * kPi / 180.f - kPi / 2;
                    d = std::min(d, circle(p, {0.5f + std::cos(a) * 0.13f, 0.36f + std::sin(a) * 0.13f}, 0.1f));
                }
                return d;
            }, col);
            // The petals reach inwards only to 0.13 - 0.1 = 0.03 from the middle, so this disc
            // also closes the small hole they leave.
            u.shape([](P2 p) { return circle(p, {0.5f, 0.36f}, 0.07f); }, style::kGold, 0.015f);
        }
    } else if (thing == "stones") {
        u.shadow(0.5f, 0.78f, 0.34f);
        u.shape([](P2 p) { return ellipse(p, {0.4f, 0.66f}, 0.22f, 0.14f); }, u.vert(Color::rgb(200, 196, 210), Color::rgb(150, 146, 166), 0.5f, 0.8f));
        // A separate call, so the small stone overlaps the big one with its own rim between them.
        u.shape([](P2 p) { return ellipse(p, {0.66f, 0.72f}, 0.14f, 0.09f); }, u.vert(Color::rgb(214, 210, 222), Color::rgb(160, 156, 176), 0.6f, 0.8f));
    } else if (thing == "mushroom") {
        u.shadow(0.5f, 0.84f, 0.26f);
        u.shape([](P2 p) { return roundBox(p, {0.5f, 0.66f}, 0.1f, 0.17f, 0.06f); }, style::kCream);
        // An ellipse cut flat at y = 0.52. It is drawn after the stem, whose top at 0.49
        // disappears under it.
        u.shape([](P2 p) { return std::max(ellipse(p, {0.5f, 0.52f}, 0.32f, 0.28f), p.y - 0.52f) - 0.01f; },
                u.vert(col.mix(style::kWhite, 0.2f), col.shade(0.85f), 0.24f, 0.52f));
        for (auto [x, y, rr] : {std::tuple{0.38f, 0.38f, 0.05f}, std::tuple{0.58f, 0.32f, 0.04f}, std::tuple{0.66f, 0.44f, 0.035f}})
            Painter(c).circle(u.at(x, y), rr * side, style::kWhite);
    } else if (thing == "clover" || thing == "leaf") {
        // Both names give the same picture, in the fixed leaf green whatever color says.
        u.shadow(0.5f, 0.82f, 0.22f);
        u.shape([](P2 p) { return segment(p, {0.5f, 0.8f}, {0.5f, 0.5f}) - 0.025f; }, leaf.shade(0.85f));
        u.shape([](P2 p) {
            return std::min({circle(p, {0.38f, 0.42f}, 0.12f), circle(p, {0.62f, 0.42f}, 0.12f), circle(p, {0.5f, 0.28f}, 0.12f)});
        }, u.vert(leaf.mix(style::kWhite, 0.3f), leaf, 0.2f, 0.55f));
    } else if (thing == "shell") {
        u.shadow(0.5f, 0.8f, 0.3f);
        u.shape([](P2 p) {
            return std::min(std::max(circle(p, {0.5f, 0.62f}, 0.3f), p.y - 0.68f), polygon(p, {{0.42f, 0.64f}, {0.58f, 0.64f}, {0.62f, 0.76f}, {0.38f, 0.76f}}) - 0.01f);
        }, u.vert(col.mix(style::kWhite, 0.4f), col, 0.3f, 0.75f));
        for (float a : {-50.f, -25.f, 0.f, 25.f, 50.f}) {
            // The vector starts out pointing straight up and is turned by a degrees, so the ribs
            // fan out from (0.5, 0.7); the middle one ends at (0.5, 0.44).
            const P2 d = rotate({0, -0.26f}, a);
            Painter(c).line(u.at(0.5f, 0.7f), u.at(0.5f + d.x, 0.7f + d.y), 0.02f * side, col.shade(0.75f));
        }
    } else if (thing == "starfish") {
        u.shadow(0.5f, 0.8f, 0.3f);
        // Computed once here, because the distance function below runs for every pixel.
        const auto v = starPoints({0.5f, 0.52f}, 0.36f, 0.16f, 5);
        // Subtracting 0.04 fattens the star and rounds its tips.
        u.shape([&](P2 p) { return polygon(p, v) - 0.04f; }, u.vert(col.mix(style::kWhite, 0.3f), col, 0.2f, 0.85f));
        for (int i = 0; i < 5; ++i) {
            const float a = (static_cast<float>(i) * 72.f - 90.f) * kPi / 180.f;
            Painter(c).circle(u.at(0.5f + std::cos(a) * 0.16f, 0.52f + std::sin(a) * 0.16f), 0.025f * side, style::kWhite.withAlpha(0.8f));
        }
    } else if (thing == "pine") {
        u.shadow(0.5f, 0.86f, 0.24f);
        // The trunk comes first: it starts at y = 0.7, and the crown reaching down to 0.76 hides
        // its top.
        u.shape([](P2 p) { return roundBox(p, {0.5f, 0.78f}, 0.05f, 0.08f, 0.02f); }, Color::rgb(150, 96, 60));
        u.shape([](P2 p) {
            // Three overlapping triangles joined before the rim is added, so no ink lines run
            // between the tiers.
            return std::min({polygon(p, {{0.5f, 0.12f}, {0.7f, 0.4f}, {0.3f, 0.4f}}), polygon(p, {{0.5f, 0.26f}, {0.76f, 0.58f}, {0.24f, 0.58f}}),
                             polygon(p, {{0.5f, 0.4f}, {0.8f, 0.74f}, {0.2f, 0.74f}})}) - 0.02f;
        }, u.vert(col.mix(style::kWhite, 0.2f), col.shade(0.8f), 0.1f, 0.75f));
        for (auto [x, y] : {std::pair{0.42f, 0.36f}, std::pair{0.6f, 0.52f}, std::pair{0.4f, 0.66f}})
            Painter(c).ellipse(u.at(x, y), 0.06f * side, 0.025f * side, style::kWhite.withAlpha(0.9f));
    } else if (thing == "crystal") {
        u.shadow(0.5f, 0.84f, 0.26f);
        u.shape([](P2 p) {
            return std::min(polygon(p, {{0.5f, 0.12f}, {0.64f, 0.32f}, {0.6f, 0.8f}, {0.4f, 0.8f}, {0.36f, 0.32f}}),
                            polygon(p, {{0.28f, 0.42f}, {0.38f, 0.52f}, {0.38f, 0.8f}, {0.24f, 0.8f}, {0.2f, 0.54f}}));
        }, u.vert(col.mix(style::kWhite, 0.55f), col, 0.1f, 0.8f));
        // The glint goes through Painter rather than shape() and therefore gets no rim.
        Painter(c).polygon({u.at(0.5f, 0.16f), u.at(0.56f, 0.32f), u.at(0.5f, 0.7f)}, style::kWhite.withAlpha(0.55f));
    } else if (thing == "snowflake") {
        for (int i = 0; i < 3; ++i) {
            const P2 d = rotate({0, 0.34f}, static_cast<float>(i) * 60.f);
            Painter(c).line(u.at(0.5f - d.x, 0.5f - d.y), u.at(0.5f + d.x, 0.5f + d.y), 0.06f * side, style::kInk.withAlpha(0.5f));
            Painter(c).line(u.at(0.5f - d.x, 0.5f - d.y), u.at(0.5f + d.x, 0.5f + d.y), 0.035f * side, col);
        }
        // Covers the middle, where the ink of a later line crosses the colour of an earlier one.
        Painter(c).circle(u.at(0.5f, 0.5f), 0.06f * side, col);
    } else if (thing == "coral") {
        u.shadow(0.5f, 0.84f, 0.28f);
        u.shape([](P2 p) {
            // Each twig starts on the trunk or at the end of another branch, so the coral stays
            // connected; the segments have no width until 0.06 is subtracted.
            return std::min({segment(p, {0.5f, 0.82f}, {0.5f, 0.3f}), segment(p, {0.5f, 0.6f}, {0.3f, 0.36f}), segment(p, {0.3f, 0.36f}, {0.28f, 0.22f}),
                             segment(p, {0.5f, 0.52f}, {0.7f, 0.3f}), segment(p, {0.7f, 0.3f}, {0.74f, 0.18f})}) - 0.06f;
        }, u.vert(col.mix(style::kWhite, 0.3f), col, 0.2f, 0.8f));
    } else {
        // An unknown name leaves the canvas untouched and is only reported.
        r.warn("unknown decoration \"" + thing + "\"");
    }
}

// The marker of the newest open level, frame i of n: a paw in a ring that breathes, with a
// ripple spreading out and fading.
void pulse(Canvas& c, const Params& r, const Context&) {
    const float w = static_cast<float>(c.width()), h = static_cast<float>(c.height());
    // t is the position in the loop. With frame below frames it never reaches 1, so the last frame
    // leads into frame 0 instead of repeating it. The max guards against dividing by zero.
    const float t = static_cast<float>(r.i("frame", 0)) / static_cast<float>(std::max(1, r.i("frames", 19)));
    const Color col = r.color("color", style::kOrange);
    const float s = std::min(w, h);
    Painter p(c);
    const P2 cc{w * 0.5f, h * 0.5f};
    // At t = 0.5 the ripple has radius 0.37 s and alpha 0.45. It fades towards nothing as t nears
    // 1, which hides the jump back to the small radius.
    p.circleStroke(cc, s * (0.28f + 0.18f * t), s * 0.05f, col.withAlpha(0.9f * (1.f - t)));
    // One full sine period per loop, so size and speed match where the loop closes; k runs between
    // 0.92 and 1.08.
    const float k = 1.f + 0.08f * std::sin(2.f * kPi * t);
    p.circle(cc, s * 0.27f * k, style::kWhite);
    p.circle(cc, s * 0.23f * k, col);
    const float is = s * 0.26f * k;
    // drawIcon draws nothing for a name it does not know, which leaves the plain disc.
    drawIcon(c, r.str("icon", "play"), Box::around(cc.x + s * 0.02f, cc.y, is * 0.5f, is * 0.5f), style::kWhite);
}

// The skin gallery's selection: a glowing frame with sparkles that move round it (frame i).
void selection(Canvas& c, const Params& r, const Context&) {
    const float w = static_cast<float>(c.width()), h = static_cast<float>(c.height());
    const int frame = r.i("frame", 0);
    const Color col = r.color("color", style::kGold);
    Painter p(c);
    // The inset leaves room inside the canvas for the wide strokes and the sparkles.
    const Box b = Box::of(0, 0, w, h).grown(-10);
    // Strokes 18, 12 and 6 pixels wide lie over each other, so the faint colour builds up towards
    // the line.
    for (int i = 3; i >= 1; --i)
        p.rrectStroke(b, 30, static_cast<float>(i) * 6.f, col.withAlpha(0.18f));
    p.rrectStroke(b, 30, 6, col);
    p.rrectStroke(b.grown(-2), 28, 2, style::kWhite.withAlpha(0.8f));
    // Sparkles at points round the frame, shifted along it from frame to frame.
    const float per = 2.f * ((b.x1 - b.x0) + (b.y1 - b.y0));
    for (int i = 0; i < 4; ++i) {
        // The sparkles sit a quarter of the way round from each other and move a twelfth per
        // frame. After three frames each one stands where the next one was, so the picture repeats
        // every three frames.
        float d = std::fmod(per * (static_cast<float>(i) / 4.f + static_cast<float>(frame) / 12.f), per);
        P2 at;
        const float bw = b.x1 - b.x0, bh = b.y1 - b.y0;
        // Walks clockwise from the top-left corner, and the conditions themselves subtract the
        // sides already passed. With bw = 100, bh = 60 and d = 290, d drops to 190 and then 130,
        // so the point is on the left side, 30 up from the bottom. The last branch still has to
        // take off the bottom side itself.
        if (d < bw) at = {b.x0 + d, b.y0};
        else if ((d -= bw) < bh) at = {b.x1, b.y0 + d};
        else if ((d -= bh) < bw) at = {b.x1 - d, b.y1};
        else at = {b.x0, b.y1 - (d - bw)};
        p.glow(at, 16, style::kWhite.withAlpha(0.8f));
        p.star(at, 12, 3, 4, 0, style::kWhite);
    }
}

}  // namespace

// The keys are the recipe names that select these functions.
void registerDecorRecipes(RecipeTable& t) {
    t["decor"] = decor;
    t["pulse"] = pulse;
    t["selection"] = selection;
}

}  // namespace art
