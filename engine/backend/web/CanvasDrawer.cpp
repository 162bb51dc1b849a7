/*
 * Walks the draw list in order and turns its commands into calls on Module.qv in the page, between
 * one begin and one end. Quads and rects go through cornersOf(), which maps a box to three canvas
 * corners, snaps upright ones and rejects those it cannot place; text maps its corners itself,
 * unsnapped. Three corners are enough because an affine map turns a box into a parallelogram, so
 * the fourth follows from them. Strings cross as pointers that the glue decodes during the call.
 */
#include "engine/backend/web/CanvasDrawer.h"

#include <emscripten.h>

#include <algorithm>
#include <cmath>

#include "engine/scene/TextureCache.h"
#include "engine/system/FileUtils.h"

namespace qv::web {

namespace {

// A corner this far out, infinite or NaN makes the whole quad, rect or text be skipped.
constexpr float kMaxCoordinate = 1e6f;

// clang-format off
EM_JS(void, qv_canvas_begin, (float x, float y, float w, float h), { Module.qv.begin(x, y, w, h); });
EM_JS(void, qv_canvas_end, (), { Module.qv.end(); });
EM_JS(void, qv_canvas_push_clip, (float x, float y, float w, float h), { Module.qv.pushClip(x, y, w, h); });
EM_JS(void, qv_canvas_pop_clip, (), { Module.qv.popClip(); });
// The underscore in try_ is needed: try is a keyword in both C++ and JavaScript.
EM_JS(void, qv_canvas_quad, (int tex, const char* path, float sx, float sy, float sw, float sh, float tlx, float tly,
                             float trx, float try_, float blx, float bly, int rgb, int alpha, int grey, int placeholder), {
    Module.qv.quad(tex, UTF8ToString(path), sx, sy, sw, sh, tlx, tly, trx, try_, blx, bly, rgb, alpha, grey, placeholder);
});
EM_JS(void, qv_canvas_rect, (float tlx, float tly, float trx, float try_, float blx, float bly, int rgb, int alpha), {
    Module.qv.rect(tlx, tly, trx, try_, blx, bly, rgb, alpha);
});
EM_JS(void, qv_canvas_text, (const char* text, const char* font, float size, float w, float h, int align, float tlx,
                             float tly, float trx, float try_, float blx, float bly, int rgb, int alpha, int orgb,
                             float owidth), {
    Module.qv.text(UTF8ToString(text), UTF8ToString(font), size, w, h, align, tlx, tly, trx, try_, blx, bly, rgb,
                   alpha, orgb, owidth);
});
// clang-format on

bool sane(const Vec2& p) {
    return std::isfinite(p.x) && std::isfinite(p.y) && std::fabs(p.x) < kMaxCoordinate &&
           std::fabs(p.y) < kMaxCoordinate;
}

int rgbOf(const Color4B& c) { return (c.r << 16) | (c.g << 8) | c.b; }

Color4B greyOf(const Color4B& c) {
    // The weights sum to 1000 and the 500 rounds to nearest: (200, 100, 50) gives 124700 / 1000 =
    // 124, and white stays 255.
    const auto g = static_cast<uint8_t>((c.r * 299 + c.g * 587 + c.b * 114 + 500) / 1000);
    return Color4B(g, g, g, c.a);
}

struct Corners {
    Vec2 tl, tr, bl;
};

// The corners of dest in canvas pixels: top-left (node maxY), top-right, bottom-left.
bool cornersOf(const Affine& m, const Rect& dest, Corners& out) {
    Vec2 tl = m.apply(Vec2(dest.minX(), dest.maxY()));
    Vec2 tr = m.apply(Vec2(dest.maxX(), dest.maxY()));
    Vec2 bl = m.apply(Vec2(dest.minX(), dest.minY()));
    const Vec2 br = m.apply(Vec2(dest.maxX(), dest.minY()));
    if (!sane(tl) || !sane(tr) || !sane(bl) || !sane(br)) return false;
    if (m.b == 0.f && m.c == 0.f) {
        // Whole pixels for upright quads, so neighbours share their edges exactly.
        const float x0 = std::round(tl.x), y0 = std::round(tl.y), x1 = std::round(br.x), y1 = std::round(br.y);
        // A box from x 10.1 to 10.4 rounds to 10 on both sides and is not drawn.
        if (x0 == x1 || y0 == y1) return false;
        tl = Vec2(x0, y0);
        tr = Vec2(x1, y0);
        bl = Vec2(x0, y1);
    }
    out = Corners{tl, tr, bl};
    return true;
}

void drawQuad(const DrawCommand& c, const Affine& m) {
    Corners k;
    if (!cornersOf(m, c.dest, k)) return;
    const Vec2 br(k.tr.x + k.bl.x - k.tl.x, k.tr.y + k.bl.y - k.tl.y);
    // Mirroring swaps the corners the source's edges land on.
    if (c.flipX) k = Corners{k.tr, k.tl, br};
    // k may already be mirrored, so the fourth corner is worked out again from it. Corners (0,0),
    // (10,0), (0,5) become (10,0), (0,0), (10,5) after flipX, then (10,5), (0,5), (10,0) after
    // flipY as well: a half turn.
    if (c.flipY) k = Corners{k.bl, Vec2(k.tr.x + k.bl.x - k.tl.x, k.tr.y + k.bl.y - k.tl.y), k.tl};
    const Texture* t = c.texture;
    const bool placeholder = !t || t->placeholder;
    float sx = c.source.minX(), sy = c.source.minY(), sw = c.source.size.width, sh = c.source.size.height;
    // Written as "not greater" so that NaN counts as empty too. An empty source means the whole
    // texture, or 1 x 1 when there is none.
    if (!(sw > 0.f) || !(sh > 0.f)) {
        sx = sy = 0.f;
        sw = t ? t->size.width : 1.f;
        sh = t ? t->size.height : 1.f;
    }
    if (!(sw > 0.f) || !(sh > 0.f)) return;
    std::string path;
    if (!placeholder) path = FileUtils::getInstance().fullPathForFilename(t->path);
    qv_canvas_quad(t ? static_cast<int>(t->id) : 0, path.c_str(), sx, sy, sw, sh, k.tl.x, k.tl.y, k.tr.x, k.tr.y,
                   k.bl.x, k.bl.y, rgbOf(c.color), c.color.a, c.grayscale ? 1 : 0, placeholder || path.empty() ? 1 : 0);
}

void drawRect(const DrawCommand& c, const Affine& m) {
    Corners k;
    if (!cornersOf(m, c.dest, k)) return;
    // A flat colour can be greyed here; drawQuad() passes the flag on instead, because a picture's
    // pixels are not at hand on this side.
    const Color4B color = c.grayscale ? greyOf(c.color) : c.color;
    qv_canvas_rect(k.tl.x, k.tl.y, k.tr.x, k.tr.y, k.bl.x, k.bl.y, rgbOf(color), color.a);
}

void drawText(const DrawCommand& c, const Affine& m) {
    if (!(c.fontSize > 0.f) || !std::isfinite(c.fontSize) || c.dest.size.width <= 0.f || c.dest.size.height <= 0.f)
        return;
    const Vec2 tl = m.apply(Vec2(c.dest.minX(), c.dest.maxY()));
    const Vec2 tr = m.apply(Vec2(c.dest.maxX(), c.dest.maxY()));
    const Vec2 bl = m.apply(Vec2(c.dest.minX(), c.dest.minY()));
    if (!sane(tl) || !sane(tr) || !sane(bl)) return;
    const Color4B color = c.grayscale ? greyOf(c.color) : c.color;
    const Color4B outline = c.grayscale ? greyOf(c.outlineColor) : c.outlineColor;
    // Font size and box stay in node units; the mapped corners carry the scale and any rotation.
    qv_canvas_text(c.text.c_str(), c.font.c_str(), c.fontSize, c.dest.size.width, c.dest.size.height,
                   static_cast<int>(c.align), tl.x, tl.y, tr.x, tr.y, bl.x, bl.y, rgbOf(color), color.a,
                   rgbOf(outline), c.outlineWidth);
}

}  // namespace

void drawOnCanvas(const DrawList& list, const Affine& toCanvas, const Rect& box) {
    qv_canvas_begin(box.minX(), box.minY(), box.size.width, box.size.height);
    // Counts the clips open on the canvas: a PopClip with none open is ignored, and those still
    // open after the list are popped before the end call.
    int clips = 0;
    for (const DrawCommand& c : list) {
        switch (c.kind) {
            case DrawKind::PushClip: {
                // A clip's box is mapped by toCanvas alone; unlike the drawing commands, its own
                // transform is not applied.
                const Rect r = transformRect(toCanvas, c.dest);
                // The edges are rounded, not the width: 10.4 to 20.6 becomes 10 to 21, 11 wide,
                // where rounding the width 10.2 would give 10 and stop a pixel short.
                qv_canvas_push_clip(std::round(r.minX()), std::round(r.minY()), std::round(r.maxX()) - std::round(r.minX()),
                                    std::round(r.maxY()) - std::round(r.minY()));
                ++clips;
                break;
            }
            case DrawKind::PopClip:
                if (clips > 0) {
                    qv_canvas_pop_clip();
                    --clips;
                }
                break;
            case DrawKind::Quad: drawQuad(c, toCanvas * c.transform); break;
            case DrawKind::Rect: drawRect(c, toCanvas * c.transform); break;
            case DrawKind::Text: drawText(c, toCanvas * c.transform); break;
        }
    }
    while (clips-- > 0) qv_canvas_pop_clip();
    qv_canvas_end();
}

}  // namespace qv::web
