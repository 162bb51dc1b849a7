// Generic kinds: free layered shapes, panels, buttons, words, icons, character maps, bars, and
// the board's own pieces (cell floors, the cat's body piece, the step and hint markers).
#include <cstring>

#include "tools/artgen/Icons.h"
#include "tools/artgen/Recipes.h"
#include "tools/artgen/Sdf.h"
#include "tools/artgen/Style.h"
#include "tools/artgen/Text.h"

namespace art {

namespace {

// Starts at the origin, so x1 and y1 of the result are the picture's width and height; the recipes
// below use them directly as sizes.
Box whole(const Canvas& c) { return Box::of(0, 0, static_cast<float>(c.width()), static_cast<float>(c.height())); }

// "fill" wins over "color" when both are given, and either may be a gradient, spread over box. An
// "align" other than "left" or "right" centres the text.
TextStyle readTextStyle(const Params& p, Box box, Color defFill, float defSize) {
    TextStyle st;
    st.fill = readPaint(p, p.has("fill") ? "fill" : "color", defFill, box);
    st.maxSize = p.f("size", defSize);
    st.outline = p.f("outline", 0);
    st.outlineColor = p.color("outlineColor", style::kInk);
    st.shadow = p.f("shadow", 0);
    st.shadowColor = p.color("shadowColor", Color::rgb(40, 20, 50, 90));
    const std::string align = p.str("align", "center");
    st.align = align == "left" ? -1 : align == "right" ? 1 : 0;
    return st;
}

// Coordinates are pixels of this canvas, and a missing "rect" means the whole of it. Problems are
// reported on the layer's own parameters and end only that layer, so the rest of the picture is
// still drawn.
void drawLayer(Canvas& c, const Params& op, const Context& ctx) {
    Painter p(c);
    const std::string kind = op.str("op", "");
    const Box all = whole(c);
    // Each shape passes its own box, so that a gradient stroke spreads over the shape and not over
    // the canvas. Without "stroke" the draw callback is not called.
    auto strokeOf = [&](Box b, auto&& draw) {
        if (op.has("stroke")) draw(readPaint(op, "stroke", style::kInk, b), op.f("width", 2));
    };
    if (kind == "rrect") {
        const Box b = op.box("rect", all);
        const float r = op.f("radius", 0);
        // Shadow, fill and stroke are drawn in this order, so each lies over the one before it.
        if (op.has("shadow")) {
            const Params s = op.child("shadow");
            p.rrectShadow(b, r, s.f("dx", 0), s.f("dy", 4), s.f("blur", 6), s.color("color", style::kShadow));
        }
        // The body is painted only when "fill" is present, so a layer can be a bare outline or
        // just a shadow.
        if (op.has("fill")) p.rrect(b, r, readPaint(op, "fill", style::kWhite, b), op.f("opacity", 1));
        strokeOf(b, [&](const Paint& s, float w) { p.rrectStroke(b, r, w, s); });
    } else if (kind == "circle" || kind == "ellipse") {
        // The canvas centre is the starting value for a layer that gives no "center".
        float x = all.x1 * 0.5f, y = all.y1 * 0.5f;
        op.point("center", x, y);
        const float rx = kind == "circle" ? op.f("r", 10) : op.f("rx", 10);
        const float ry = kind == "circle" ? rx : op.f("ry", 10);
        const Box b = Box::around(x, y, rx, ry);
        if (op.has("fill")) p.ellipse({x, y}, rx, ry, readPaint(op, "fill", style::kWhite, b), op.f("opacity", 1));
        strokeOf(b, [&](const Paint& s, float w) { p.ellipseStroke({x, y}, rx, ry, w, s); });
    } else if (kind == "polygon") {
        const auto n = op.numbers("points");
        std::vector<P2> v;
        // Numbers are taken in pairs and an odd last one is dropped: seven numbers give three
        // corners.
        for (size_t i = 0; i + 1 < n.size(); i += 2) v.push_back({n[i], n[i + 1]});
        // This has to come before boundsOf, which would return an inside-out box for an empty
        // list.
        if (v.size() < 3) {
            op.warn("a polygon needs \"points\" [x0, y0, x1, y1, x2, y2, ...]");
            return;
        }
        const Box b = boundsOf(v, 0);
        const float round = op.f("round", 0);
        if (op.has("fill")) p.roundPolygon(v, round, readPaint(op, "fill", style::kWhite, b));
        strokeOf(b, [&](const Paint& s, float w) { p.polygonStroke(v, w, s); });
    } else if (kind == "star") {
        float x = all.x1 * 0.5f, y = all.y1 * 0.5f;
        op.point("center", x, y);
        const float r = op.f("r", 20);
        // The corner count is held to 3..64 whatever the recipe says. With the default r of 20 the
        // inner radius is 9.6 and the rounding 1.6; Painter::star takes the rounding off the outer
        // radius before growing the shape back, so the tips still reach r.
        p.star({x, y}, r, op.f("inner", r * 0.48f), std::clamp(op.i("points", 5), 3, 64), op.f("round", r * 0.08f),
               readPaint(op, "fill", style::kGold, Box::around(x, y, r, r)));
    } else if (kind == "line") {
        float ax = 0, ay = 0, bx = all.x1, by = all.y1;
        op.point("from", ax, ay);
        op.point("to", bx, by);
        // With neither end given, the line runs from the top left corner to the bottom right one.
        p.line({ax, ay}, {bx, by}, op.f("width", 4), op.color("color", style::kInk));
    } else if (kind == "arc") {
        float x = all.x1 * 0.5f, y = all.y1 * 0.5f;
        op.point("center", x, y);
        // Angles are degrees clockwise from +x with y growing downwards, so the default 0 to 180
        // is the lower half of the circle.
        p.arc({x, y}, op.f("r", 20), op.f("from", 0), op.f("to", 180), op.f("width", 4), op.color("color", style::kInk));
    } else if (kind == "glow") {
        float x = all.x1 * 0.5f, y = all.y1 * 0.5f;
        op.point("center", x, y);
        p.glow({x, y}, op.f("r", 40), op.color("color", style::kWhite.withAlpha(0.6f)));
    } else if (kind == "text") {
        const Box b = op.box("rect", all);
        drawText(c, ctx.word(op, op.str("text", "")), b, readTextStyle(op, b, style::kWhite, 48));
    } else if (kind == "icon") {
        const std::string name = op.str("icon", "");
        if (!drawIcon(c, name, op.box("rect", all), op.color("color", style::kWhite)))
            op.warn("unknown icon \"" + name + "\"");
    } else if (kind == "button") {
        const Box b = op.box("rect", all);
        style::button(c, b, op.color("color", style::kOrange), op.f("radius", (b.y1 - b.y0) * 0.3f), op.flag("lip", true));
    } else if (kind == "panel") {
        const Box b = op.box("rect", all);
        style::panel(c, b, op.color("color", style::kCream), op.color("edge", style::kCreamEdge), op.f("radius", 24),
                     op.f("border", 4), op.flag("shadow", true));
    } else if (kind == "picture") {
        // Another recipe drawn into a part of this picture.
        const Box b = op.box("rect", all);
        // At most twice this picture's size: a part larger than that could not show anyway.
        const int w = std::clamp(static_cast<int>(b.x1 - b.x0), 1, 2 * c.width());
        // The lower limit of 1 keeps the sub-canvas at one pixel or more when the rect is empty or
        // turned around.
        const int h = std::clamp(static_cast<int>(b.y1 - b.y0), 1, 2 * c.height());
        Canvas sub(w, h);
        // The nested recipe gets a canvas of its own, so its whole-picture defaults and
        // proportions refer to the part and not to this picture.
        drawPicture(sub, op.child("recipe"), ctx);
        c.draw(sub, static_cast<int>(b.x0), static_cast<int>(b.y0), op.f("opacity", 1));
    } else {
        op.warn("unknown layer op \"" + kind + "\"");
    }
}

// List order is paint order: a later layer covers the earlier ones.
void layers(Canvas& c, const Params& r, const Context& ctx) {
    for (const auto& op : r.list("layers")) drawLayer(c, op, ctx);
}

// The title is laid out from the inner box style::panel returns, so the panel must be drawn first.
void panel(Canvas& c, const Params& r, const Context& ctx) {
    const Box inner = style::panel(c, whole(c), r.color("color", style::kCream), r.color("edge", style::kCreamEdge),
                                   r.f("radius", 28), r.f("border", 5), r.flag("shadow", true));
    if (r.has("title")) {
        // A ribbon band across the top carrying the title.
        const float bh = r.f("titleHeight", std::min(80.f, (inner.y1 - inner.y0) * 0.22f));
        // The ribbon straddles the panel's inner top edge, 35% above and 65% below. An inner
        // height of 300 gives a band 66 high, from 23.1 above the edge to 42.9 below; at 500 the
        // 22% would be 110, so the cap of 80 applies.
        const Box band{inner.x0 + 24, inner.y0 - bh * 0.35f, inner.x1 - 24, inner.y0 + bh * 0.65f};
        const Box face = style::button(c, band, r.color("titleColor", style::kOrange), bh * 0.4f);
        TextStyle st;
        st.maxSize = bh * 0.7f;
        st.outline = 3;
        st.outlineColor = r.color("titleColor", style::kOrange).shade(0.55f);
        drawText(c, ctx.word(r, r.str("title", "")), face.grown(-6), st);
    }
}

// A button: face colour, a word and/or an icon. Icon and word sit side by side.
void button(Canvas& c, const Params& r, const Context& ctx) {
    // Everything after the margin is measured from this box or from the face drawn in it, so the
    // margin scales the radius, icon and word too.
    Box all = whole(c);
    // A clear margin (left, top, right, bottom) keeps the face off a screen edge or a neighbour
    // while the picture keeps the size its anchor is placed by.
    const std::vector<float> m = r.numbers("margin");
    // On a 200 x 80 picture, [10, 4, 10, 6] leaves the box from (10, 4) to (190, 74). Any other
    // count of numbers is reported and ignored, except none at all, which is simply no margin.
    if (m.size() == 4) all = Box{all.x0 + m[0], all.y0 + m[1], all.x1 - m[2], all.y1 - m[3]};
    else if (!m.empty()) r.warn("\"margin\" takes four numbers");
    const float h = all.y1 - all.y0, w = all.x1 - all.x0;
    const std::string shape = r.str("shape", "pill");
    // "radius" is read only for "rrect". Any shape name other than "round" and "rrect" gets the
    // pill's half height. A box 80 high and 200 wide gives 40 for round and pill, and 17.6 for an
    // rrect without a radius.
    const float radius = shape == "round" ? std::min(w, h) * 0.5f : shape == "rrect" ? r.f("radius", h * 0.22f) : h * 0.5f;
    const Color base = r.color("color", style::kOrange);
    const Box face = style::button(c, all, base, radius, r.flag("lip", true));
    // Only the label goes through the catalogue; the icon name is used as written. Which of the
    // two are empty picks the layout below, and with both empty the plain face remains.
    const std::string label = ctx.word(r, r.str("label", "")), icon = r.str("icon", "");
    const Color fg = r.color("textColor", style::kWhite);
    const Color edge = r.color("outlineColor", base.shade(0.5f));
    const float fh = face.y1 - face.y0, fw = face.x1 - face.x0;
    TextStyle st;
    st.fill = fg;
    st.maxSize = r.f("labelSize", fh * 0.62f);
    // 4% of the face height but at least 2 pixels: 100 high gives 4, 40 high gives 2 instead of
    // 1.6. The icon's rim uses the same width, so word and icon match.
    st.outline = std::max(2.f, fh * 0.04f);
    st.outlineColor = edge;
    // "stack" matters only when there is both an icon and a label.
    if (!icon.empty() && !label.empty() && r.flag("stack", false)) {
        // Icon above, word below (square buttons).
        const float is = fh * 0.56f;
        // On a face 100 high the icon is 56 high, from 10 to 66, and the word's box below it runs
        // from 68 to 96, so they do not overlap. Changing one fraction means checking the others.
        const Box ib = Box::around((face.x0 + face.x1) * 0.5f, face.y0 + fh * 0.38f, is * 0.5f, is * 0.5f);
        // The rim is the same icon drawn first, larger and in the edge colour. Its result is
        // ignored because the second call reports an unknown name, which keeps it to one warning.
        drawIcon(c, icon, ib.grown(st.outline), edge);
        if (!drawIcon(c, icon, ib, r.color("iconColor", fg))) r.warn("unknown icon \"" + icon + "\"");
        // Replaces the default meant for a word with the full height to itself; an explicit
        // "labelSize" still wins.
        st.maxSize = r.f("labelSize", fh * 0.24f);
        drawText(c, label, Box{face.x0 + fw * 0.08f, face.y0 + fh * 0.68f, face.x1 - fw * 0.08f, face.y1 - fh * 0.04f}, st);
    } else if (!icon.empty() && !label.empty()) {
        const float is = fh * 0.66f;
        const float gap = fh * 0.12f;
        // On a face 100 high the icon is 66 square, from 30 to 96 across and 17 to 83 down, and
        // the word's box starts at 108.
        const Box ib{face.x0 + fh * 0.3f, face.y0 + (fh - is) * 0.5f, face.x0 + fh * 0.3f + is, face.y0 + (fh + is) * 0.5f};
        drawIcon(c, icon, ib.grown(st.outline), edge);
        if (!drawIcon(c, icon, ib, r.color("iconColor", fg))) r.warn("unknown icon \"" + icon + "\"");
        drawText(c, label, Box{ib.x1 + gap, face.y0 + fh * 0.14f, face.x1 - fh * 0.25f, face.y1 - fh * 0.14f}, st);
    } else if (!icon.empty()) {
        // Scaled by the shorter side, so the icon fits on narrow faces as well as wide ones.
        const float is = std::min(fw, fh) * r.f("iconScale", 0.62f);
        const P2 cc{(face.x0 + face.x1) * 0.5f, (face.y0 + face.y1) * 0.5f};
        const Box ib = Box::around(cc.x, cc.y, is * 0.5f, is * 0.5f);
        drawIcon(c, icon, ib.grown(st.outline), edge);
        if (!drawIcon(c, icon, ib, r.color("iconColor", fg))) r.warn("unknown icon \"" + icon + "\"");
    } else if (!label.empty()) {
        drawText(c, label, Box{face.x0 + fh * 0.25f, face.y0 + fh * 0.12f, face.x1 - fh * 0.25f, face.y1 - fh * 0.12f}, st);
    }
}

void text(Canvas& c, const Params& r, const Context& ctx) {
    const Box all = whole(c);
    const float pad = r.f("padding", 2);
    // Padding shrinks only the box the words are set in; a gradient fill still spreads over the
    // whole picture. The size limit defaults to the picture's height.
    drawText(c, ctx.word(r, r.str("text", "")), all.grown(-pad), readTextStyle(r, all, style::kWhite, all.y1));
}

void icon(Canvas& c, const Params& r, const Context&) {
    const Box all = whole(c);
    Box area = all;
    if (r.has("bg")) {
        const std::string shape = r.str("bgShape", "circle");
        const float h = all.y1 - all.y0, w = all.x1 - all.x0;
        const float radius = shape == "circle" ? std::min(w, h) * 0.5f : std::min(w, h) * 0.24f;
        Box b = all;
        if (shape == "circle") {
            // A circle needs a square box: a 120 x 80 picture gets an 80 pixel one, from x 20 to
            // 100. Other shapes fill the whole picture.
            const float s = std::min(w, h);
            b = Box::around(w * 0.5f, h * 0.5f, s * 0.5f, s * 0.5f);
        }
        // From here on the icon is fitted to the button's face and not to the picture.
        area = style::button(c, b, r.color("bg", style::kOrange), radius);
    }
    // Here "padding" is a fraction of the shorter side, not pixels as in the text kind: 0.2 on a
    // face 100 square leaves 60 for the icon.
    const float pad = r.f("padding", r.has("bg") ? 0.2f : 0.04f);
    const float s = std::min(area.x1 - area.x0, area.y1 - area.y0);
    area = area.grown(-s * pad);
    const std::string name = r.str("icon", "");
    if (r.has("outlineColor")) drawIcon(c, name, area.grown(r.f("outline", 3)), r.color("outlineColor", style::kInk));
    if (!drawIcon(c, name, area, r.color("color", style::kWhite))) r.warn("unknown icon \"" + name + "\"");
}

// Fixed-size characters in one row, first character at the left.
void charmap(Canvas& c, const Params& r, const Context&) {
    // Each byte becomes one cell, so the characters must be single-byte ones.
    const std::string chars = r.str("chars", "0123456789");
    // An empty string would make the cell width below a division by zero.
    if (chars.empty()) return;
    // Cells are equal but not rounded: ten characters on 300 pixels get 30 each, on 256 they get
    // 25.6 and start between pixels.
    const float cw = static_cast<float>(c.width()) / static_cast<float>(chars.size());
    const float ch = static_cast<float>(c.height());
    const Box all = whole(c);
    // Read once against the whole picture, so a horizontal gradient runs across the row instead of
    // restarting in every cell.
    TextStyle st = readTextStyle(r, all, style::kWhite, ch);
    for (size_t i = 0; i < chars.size(); ++i) {
        const Box cell{cw * static_cast<float>(i), 0, cw * static_cast<float>(i + 1), ch};
        drawText(c, std::string(1, chars[i]), cell.grown(-r.f("padding", 0.5f)), st);
    }
}

void bar(Canvas& c, const Params& r, const Context&) { style::bar(c, whole(c), r.color("color", style::kOrange)); }

// The sunken track progress bars and loading bars run in.
void track(Canvas& c, const Params& r, const Context&) {
    Painter p(c);
    const Box all = whole(c);
    const float h = all.y1 - all.y0;
    const Color col = r.color("color", Color::rgb(60, 40, 80, 150));
    // The edge colour fills the full shape, and the smaller track drawn over it leaves the border
    // showing as a rim.
    p.rrect(all, r.f("radius", h * 0.5f), r.color("edge", style::kWhite.withAlpha(0.9f)));
    const Box in = all.grown(-r.f("border", std::max(3.f, h * 0.09f)));
    // The radius shrinks by the border's width, which keeps the rim even round the corners: at 40
    // high the border is 3.6 and the radius goes from 20 to 16.4. The floor of 1 covers borders
    // wider than the radius.
    p.rrect(in, std::max(1.f, r.f("radius", h * 0.5f) - (in.x0 - all.x0)),
            Paint::vertical(col.shade(0.7f), col, in.y0, in.y1));
}

// A floor cell of the board: a soft rounded square with a pressed-in lower lip.
void tile(Canvas& c, const Params& r, const Context&) {
    Painter p(c);
    const Box all = whole(c);
    // Proportions are taken from the width alone, so the cell is expected to be square.
    const float s = all.x1;
    const Color base = r.color("color", Color::rgb(255, 226, 180));
    const float radius = r.f("radius", s * 0.2f);
    // This darker shape stays visible only in the bottom 6% that the top face leaves free, which
    // makes the lip.
    p.rrect(all, radius, base.shade(0.82f));
    const Box top{all.x0, all.y0, all.x1, all.y1 - s * 0.06f};
    p.rrect(top, radius, Paint::vertical(base.mix(style::kWhite, 0.35f), base, top.y0, top.y1));
    p.rrect(Box{s * 0.14f, s * 0.07f, s * 0.86f, s * 0.2f}, s * 0.06f, style::kWhite.withAlpha(0.35f));
    // 0.47 is the middle of the top face, which ends at 0.94 of a square cell. No dot is drawn
    // unless the recipe names its colour.
    if (r.has("dot")) p.circle({s * 0.5f, s * 0.47f}, s * 0.07f, r.color("dot", base.shade(0.9f)));
}

// The cat's body piece: plain white (tinted by the game), corners inside the 45-pixel caps.
void body(Canvas& c, const Params& r, const Context&) {
    Painter p(c);
    // The default radius stays within those 45 pixels up to a shorter side of 150, since 150 * 0.3
    // = 45; larger pieces need an explicit "radius".
    p.rrect(whole(c), r.f("radius", std::min(c.width(), c.height()) * 0.3f), style::kWhite);
}

// Any "style" other than "arrow" and "ring" draws the paw, without a warning.
void marker(Canvas& c, const Params& r, const Context&) {
    const Box all = whole(c);
    const float s = std::min(all.x1, all.y1);
    const std::string kind = r.str("style", "paw");
    const Color col = r.color("color", style::kOrange);
    Painter p(c);
    if (kind == "arrow") {
        // A bold arrow pointing up, white rim around a coloured body.
        const float k = r.f("scale", 0.72f);
        const Box b = Box::around(all.x1 * 0.5f, all.y1 * 0.5f, s * k * 0.5f, s * k * 0.5f);
        // The rim goes first, 5% of the shorter side larger all round: at 100 pixels the arrow's
        // box is 72 and the rim's 82.
        drawIcon(c, "up", b.grown(s * 0.05f), style::kWhite);
        drawIcon(c, "up", b, col);
    } else if (kind == "ring") {
        p.circleStroke({all.x1 * 0.5f, all.y1 * 0.5f}, s * 0.3f, s * 0.07f, col);
    } else {
        const float k = r.f("scale", 0.5f);
        const Box b = Box::around(all.x1 * 0.5f, all.y1 * 0.5f, s * k * 0.5f, s * k * 0.5f);
        // The factor 0.72 is just over half the diagonal of a unit square (0.707), so the halo
        // reaches past the corners of the icon's box at every scale.
        p.circle({all.x1 * 0.5f, all.y1 * 0.5f}, s * k * 0.72f, style::kWhite.withAlpha(r.f("haloAlpha", 0.55f)));
        drawIcon(c, "paw", b, col);
    }
}

// A rank star: gold when lit, a hollow grey one when not.
void star(Canvas& c, const Params& r, const Context&) {
    Painter p(c);
    const Box all = whole(c);
    const float rad = std::min(all.x1, all.y1) * 0.5f;
    // A five-pointed star reaches less far below its centre than above it, so the centre sits a
    // little low. On a 100 pixel square the top tip is at 4 and the lower tips end near 94.
    const P2 cc{all.x1 * 0.5f, all.y1 * 0.53f};
    const bool lit = r.flag("lit", true);
    const float round = rad * 0.1f;
    // The larger ink star lies under both states and shows as the outline around the 0.82 star; it
    // is fainter when unlit.
    p.star(cc, rad * 0.98f, rad * 0.5f, 5, round, style::kInk.withAlpha(lit ? 1.f : 0.55f));
    if (lit) {
        p.star(cc, rad * 0.82f, rad * 0.4f, 5, round, Paint::vertical(Color::rgb(255, 240, 130), style::kGold, cc.y - rad, cc.y + rad));
        p.star({cc.x - rad * 0.08f, cc.y - rad * 0.1f}, rad * 0.34f, rad * 0.17f, 5, round * 0.5f, style::kWhite.withAlpha(0.45f));
    } else {
        p.star(cc, rad * 0.82f, rad * 0.4f, 5, round, Color::rgb(120, 110, 140, 200));
    }
}

}  // namespace

// The keys are the "kind" names recipes use, so renaming one breaks the recipes that ask for it.
// Assignment replaces an entry already in the table under the same name.
void registerBasicRecipes(RecipeTable& t) {
    t["layers"] = layers;
    t["panel"] = panel;
    t["button"] = button;
    t["text"] = text;
    t["icon"] = icon;
    t["charmap"] = charmap;
    t["bar"] = bar;
    t["track"] = track;
    t["tile"] = tile;
    t["body"] = body;
    t["marker"] = marker;
    t["star"] = star;
}

}  // namespace art
