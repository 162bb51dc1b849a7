/*
 * Turns one visit of the running scene into a vector of draw commands, and fingerprints or prints
 * such commands. buildDrawList wraps the caller's list in a DrawContext and hands it to the
 * Director; the order in which the add and clip methods are then called is the order of the list.
 * The clip stack lives only in that context, but each result is written into the commands, so the
 * list can be read without it. The hash and text functions follow the texture and node pointers in
 * the commands, so those objects must still be alive.
 */
#include "engine/scene/DrawList.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <functional>
#include <string_view>

#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/TextureCache.h"

namespace qv {

// All four corners are mapped because a rotation can make any of them the extreme one: a quarter
// turn of a 10x4 rectangle at the origin gives a box from (-4, 0) to (0, 10), so 4x10.
Rect transformRect(const Affine& t, const Rect& r) {
    const Vec2 p[4] = {t.apply(Vec2(r.minX(), r.minY())), t.apply(Vec2(r.maxX(), r.minY())),
                       t.apply(Vec2(r.minX(), r.maxY())), t.apply(Vec2(r.maxX(), r.maxY()))};
    float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
    for (const auto& q : p) {
        x0 = std::min(x0, q.x);
        x1 = std::max(x1, q.x);
        y0 = std::min(y0, q.y);
        y1 = std::max(y1, q.y);
    }
    return Rect(x0, y0, x1 - x0, y1 - y0);
}

Rect intersectRects(const Rect& a, const Rect& b) {
    const float x0 = std::max(a.minX(), b.minX());
    const float y0 = std::max(a.minY(), b.minY());
    const float x1 = std::min(a.maxX(), b.maxX());
    const float y1 = std::min(a.maxY(), b.maxY());
    // Rectangles that only share an edge do not meet: x ranges 0..10 and 10..20 give x0 = x1 = 10
    // and an empty result. An empty rectangle stays empty when intersected further, so a nested
    // clip cannot reopen it.
    if (x1 <= x0 || y1 <= y0) return Rect(x0, y0, 0.f, 0.f);
    return Rect(x0, y0, x1 - x0, y1 - y0);
}

void DrawContext::addQuad(const Node* node, const Affine& world, const Texture* texture,
                          const Rect& source, const Rect& dest, Color4B color, bool grayscale,
                          uint8_t piece, bool flipX, bool flipY) {
    // Only a size of exactly zero is dropped; a negative width or height still yields a command.
    if (color.a == 0 || dest.size.width == 0.f || dest.size.height == 0.f) return;
    DrawCommand& c = out_.emplace_back();
    c.kind = DrawKind::Quad;
    c.transform = world;
    c.dest = dest;
    c.color = color;
    c.grayscale = grayscale;
    c.texture = texture;
    c.source = source;
    c.flipX = flipX;
    c.flipY = flipY;
    c.piece = piece;
    c.node = node;
}

void DrawContext::addRect(const Node* node, const Affine& world, const Rect& dest, Color4B color) {
    if (color.a == 0 || dest.size.width == 0.f || dest.size.height == 0.f) return;
    DrawCommand& c = out_.emplace_back();
    c.kind = DrawKind::Rect;
    c.transform = world;
    c.dest = dest;
    c.color = color;
    c.node = node;
}

DrawCommand* DrawContext::addText(const Node* node, const Affine& world, const Rect& box, Color4B color,
                                  const std::string& text, const std::string& font, float fontSize) {
    // Unlike the quads and rectangles, text is kept even if its box has no size.
    if (color.a == 0 || text.empty()) return nullptr;
    DrawCommand& c = out_.emplace_back();
    c.kind = DrawKind::Text;
    c.transform = world;
    c.dest = box;
    c.color = color;
    c.text = text;
    c.font = font;
    c.fontSize = fontSize;
    c.node = node;
    // Points into the vector: the next command added may reallocate it, so the caller must fill in
    // the remaining fields before that.
    return &c;
}

void DrawContext::pushClip(const Node* node, const Rect& worldRect) {
    // Each entry is stored already intersected, so the top alone is the clip in force and a pop
    // has nothing to recompute.
    const Rect clip = clips_.empty() ? worldRect : intersectRects(clips_.back(), worldRect);
    clips_.push_back(clip);
    DrawCommand& c = out_.emplace_back();
    c.kind = DrawKind::PushClip;
    c.dest = clip;
    c.node = node;
}

void DrawContext::popClip() {
    // A pop without a matching push emits nothing, which keeps push and pop commands paired.
    if (clips_.empty()) return;
    clips_.pop_back();
    DrawCommand& c = out_.emplace_back();
    c.kind = DrawKind::PopClip;
    // The clip back in force, so a consumer never needs a stack of its own.
    if (!clips_.empty()) c.dest = clips_.back();
}

void buildDrawList(DrawList& out) {
    // Cleared before the checks, so a list reused from the last frame comes back empty when there
    // is no scene.
    out.clear();
    Director* director = Director::peekInstance();
    if (!director || !director->getRunningScene()) return;
    DrawContext ctx(out);
    director->visitScene(ctx);
    while (ctx.hasClip()) ctx.popClip();  // a subtree that forgot to pop must not leak its clip
}

DrawList buildDrawList() {
    DrawList out;
    buildDrawList(out);
    return out;
}

namespace {
// A 64-bit running mix (multiply, rotate, xor): every word moves the whole state.
class Mix {
public:
    void add(uint64_t v) {
        // The added constant lets a zero word change the state too, and the rotation below makes
        // the result depend on the order of the words.
        h_ ^= (v + 0x9E3779B97F4A7C15ull) * 0xBF58476D1CE4E5B9ull;
        h_ = std::rotl(h_, 27) * 0x94D049BB133111EBull;
    }
    // Hashes the bits, not the value: 0.0 and -0.0 compare equal but give different fingerprints.
    void add(float v) { add(static_cast<uint64_t>(std::bit_cast<uint32_t>(v))); }
    void add(const Rect& r) {
        add(r.origin.x);
        add(r.origin.y);
        add(r.size.width);
        add(r.size.height);
    }
    void add(const Color4B& c) {
        add(static_cast<uint64_t>(c.r) | static_cast<uint64_t>(c.g) << 8 | static_cast<uint64_t>(c.b) << 16 |
            static_cast<uint64_t>(c.a) << 24);
    }
    void add(const std::string& s) {
        add(static_cast<uint64_t>(s.size()));
        // std::hash promises equal results only within one run of the program, so fingerprints
        // must not be stored and compared across runs.
        add(static_cast<uint64_t>(std::hash<std::string_view>{}(s)));
    }
    uint64_t value() const { return h_ ^ (h_ >> 31); }

private:
    uint64_t h_ = 0x84222325CBF29CE4ull;
};
}  // namespace

uint64_t drawCommandHash(const DrawCommand& c) {
    Mix m;
    // Each small field gets its own bits so that none can mask another: a Quad (0) with flipX and
    // piece 5 packs to 512 + 327680 = 328192.
    m.add(static_cast<uint64_t>(c.kind) | static_cast<uint64_t>(c.grayscale) << 8 |
          static_cast<uint64_t>(c.flipX) << 9 | static_cast<uint64_t>(c.flipY) << 10 |
          static_cast<uint64_t>(c.align) << 12 | static_cast<uint64_t>(c.piece) << 16);
    const Affine& t = c.transform;
    for (float v : {t.a, t.b, t.c, t.d, t.tx, t.ty}) m.add(v);
    m.add(c.dest);
    m.add(c.color);
    // Only the fields the kind uses are added. A new field that affects drawing has to be added
    // here as well, or a change in it leaves the fingerprint the same.
    switch (c.kind) {
        case DrawKind::Quad:
            // Bit 32 tells a texture whose id is 0 from no texture at all.
            m.add(c.texture ? (uint64_t{1} << 32) | c.texture->id : uint64_t{0});
            m.add(c.source);
            break;
        case DrawKind::Text:
            m.add(c.text);
            m.add(c.font);
            m.add(c.fontSize);
            m.add(c.outlineColor);
            m.add(c.outlineWidth);
            break;
        default:
            break;
    }
    return m.value();
}

uint64_t drawListHash(const DrawList& list) {
    Mix m;
    m.add(static_cast<uint64_t>(list.size()));
    for (const DrawCommand& c : list) m.add(drawCommandHash(c));
    return m.value();
}

std::string describeDrawCommand(const DrawCommand& c) {
    // Indexed by the value of DrawKind, so the names must stay in the order of the enum.
    static const char* const kinds[] = {"quad", "rect", "text", "push-clip", "pop-clip"};
    const Rect world = c.kind == DrawKind::PushClip || c.kind == DrawKind::PopClip
                           ? c.dest
                           : transformRect(c.transform, c.dest);
    char buf[256];
    // A long node name is cut to fit the buffer, taking the fields after it along; the path and
    // the text are appended to the string below and are not cut.
    std::snprintf(buf, sizeof buf, "%s node=\"%s\" at (%.1f, %.1f) size %.1fx%.1f rgba(%d,%d,%d,%d)%s",
                  kinds[static_cast<int>(c.kind)], c.node ? c.node->getName().c_str() : "",
                  static_cast<double>(world.minX()), static_cast<double>(world.minY()),
                  static_cast<double>(world.size.width), static_cast<double>(world.size.height),
                  c.color.r, c.color.g, c.color.b, c.color.a, c.grayscale ? " grey" : "");
    std::string s = buf;
    if (c.kind == DrawKind::Quad && c.texture)
        s += " texture=\"" + c.texture->path + "\"" + (c.texture->placeholder ? " (placeholder)" : "");
    if (c.kind == DrawKind::Text) s += " text=\"" + c.text + "\"";
    return s;
}

}  // namespace qv
