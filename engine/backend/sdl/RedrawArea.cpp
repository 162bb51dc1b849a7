#include "engine/backend/sdl/RedrawArea.h"

#include <algorithm>

namespace qv::sdl {

namespace {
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
        CommandMark mark;
        // A text's picture may reach past its box; a clip changes what everything after it draws.
        mark.local = c.kind == DrawKind::Quad || c.kind == DrawKind::Rect;
        mark.hash = drawCommandHash(c);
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
