#include "engine/backend/sdl/RedrawArea.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "engine/scene/TextureCache.h"

namespace qv::sdl {

namespace {
struct Mix {
    uint64_t h = 0xcbf29ce484222325ull;
    void add(uint64_t v) { h = (h ^ v) * 0x100000001B3ull; }
    void add(float v) {
        uint32_t bits = 0;
        std::memcpy(&bits, &v, sizeof bits);
        add(static_cast<uint64_t>(bits));
    }
    void add(const Rect& r) {
        for (float v : {r.origin.x, r.origin.y, r.size.width, r.size.height}) add(v);
    }
    void add(const Color4B& c) { add(static_cast<uint64_t>(c.r) | c.g << 8 | c.b << 16 | static_cast<uint64_t>(c.a) << 24); }
    void add(const std::string& s) {
        add(static_cast<uint64_t>(s.size()));
        for (const char ch : s) add(static_cast<uint64_t>(static_cast<unsigned char>(ch)));
    }
};

Rect unite(const Rect& a, const Rect& b) {
    if (a.size.width <= 0.f || a.size.height <= 0.f) return b;
    if (b.size.width <= 0.f || b.size.height <= 0.f) return a;
    const float x0 = std::min(a.minX(), b.minX()), y0 = std::min(a.minY(), b.minY());
    const float x1 = std::max(a.maxX(), b.maxX()), y1 = std::max(a.maxY(), b.maxY());
    return Rect(x0, y0, x1 - x0, y1 - y0);
}
}  // namespace

std::vector<CommandMark> markCommands(const DrawList& list) {
    std::vector<CommandMark> marks;
    marks.reserve(list.size());
    for (const DrawCommand& c : list) {
        Mix m;
        m.add(static_cast<uint64_t>(c.kind) | static_cast<uint64_t>(c.grayscale) << 8 |
              static_cast<uint64_t>(c.flipX) << 9 | static_cast<uint64_t>(c.flipY) << 10 |
              static_cast<uint64_t>(c.align) << 12 | static_cast<uint64_t>(c.piece) << 16);
        const Affine& t = c.transform;
        for (float v : {t.a, t.b, t.c, t.d, t.tx, t.ty}) m.add(v);
        m.add(c.dest);
        m.add(c.color);
        CommandMark mark;
        switch (c.kind) {
            case DrawKind::Quad:
                m.add(c.texture ? (uint64_t{1} << 32) | c.texture->id : uint64_t{0});
                m.add(c.source);
                break;
            case DrawKind::Text:
                m.add(c.text);
                m.add(c.font);
                m.add(c.fontSize);
                m.add(c.outlineColor);
                m.add(c.outlineWidth);
                mark.local = false;  // its picture may reach past its box
                break;
            case DrawKind::PushClip:
            case DrawKind::PopClip:
                mark.local = false;  // it changes what everything after it draws
                break;
            case DrawKind::Rect:
                break;
        }
        mark.hash = m.h;
        if (mark.local) mark.bounds = transformRect(c.transform, c.dest);
        marks.push_back(mark);
    }
    return marks;
}

bool changedArea(const std::vector<CommandMark>& before, const std::vector<CommandMark>& after, Rect& area) {
    area = Rect();
    if (before.size() != after.size()) return false;
    for (size_t i = 0; i < after.size(); ++i) {
        if (before[i].hash == after[i].hash) continue;
        if (!before[i].local || !after[i].local) return false;
        area = unite(area, unite(before[i].bounds, after[i].bounds));
    }
    return true;
}

}  // namespace qv::sdl
