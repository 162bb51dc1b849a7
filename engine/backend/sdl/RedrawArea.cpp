/*
 * Works out which boxes of the screen must be redrawn between two draw lists. markCommands reduces
 * a list to one hash and box per command; changedAreas compares two such lists index by index and
 * gathers the boxes of what differs, and mergeAreas joins them down to a small number. When
 * changedAreas returns false, boxes cannot describe the change and the areas are not to be used.
 */
#include "engine/backend/sdl/RedrawArea.h"

#include <algorithm>
#include <cstddef>
#include <limits>

namespace qv::sdl {

namespace {
Rect unite(const Rect& a, const Rect& b) {
    // An empty box adds nothing, so its position must not stretch the result.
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
        // Other kinds keep default bounds, which changedAreas never reads: it gives up on them
        // first.
        if (mark.local) mark.bounds = transformRect(c.transform, c.dest);
        marks.push_back(mark);
    }
    return marks;
}

namespace {
bool empty(const Rect& r) { return r.size.width <= 0.f || r.size.height <= 0.f; }
bool overlap(const Rect& a, const Rect& b) {
    // Shared edges count: spans 0 to 10 and 10 to 20 overlap.
    return a.minX() <= b.maxX() && b.minX() <= a.maxX() && a.minY() <= b.maxY() && b.minY() <= a.maxY();
}
float areaOf(const Rect& r) { return r.size.width * r.size.height; }
}  // namespace

void mergeAreas(std::vector<Rect>& areas, size_t most) {
    std::erase_if(areas, empty);
    // Overlapping boxes first: a box grown by a join may then meet others, so go again.
    for (bool joined = true; joined;) {
        joined = false;
        for (size_t i = 0; i < areas.size(); ++i)
            for (size_t j = i + 1; j < areas.size(); ++j)
                if (overlap(areas[i], areas[j])) {
                    areas[i] = unite(areas[i], areas[j]);
                    areas.erase(areas.begin() + static_cast<std::ptrdiff_t>(j));
                    joined = true;
                    // The loop's ++j then restarts at i + 1, testing the grown box against every
                    // later one; earlier ones wait for the next pass.
                    j = i;
                }
    }
    // A limit of 0 would leave one box with no partner to join.
    most = std::max<size_t>(most, 1);
    while (areas.size() > most) {
        size_t bi = 0, bj = 1;
        float best = std::numeric_limits<float>::max();
        for (size_t i = 0; i < areas.size(); ++i)
            for (size_t j = i + 1; j < areas.size(); ++j) {
                // Area the joined box adds: 10 x 10 boxes at x 0 and x 20 unite to 30 x 10, so 300
                // - 200 = 100. The cheapest pair is joined.
                const float extra = areaOf(unite(areas[i], areas[j])) - areaOf(areas[i]) - areaOf(areas[j]);
                if (extra < best) {
                    best = extra;
                    bi = i;
                    bj = j;
                }
            }
        areas[bi] = unite(areas[bi], areas[bj]);
        areas.erase(areas.begin() + static_cast<std::ptrdiff_t>(bj));
    }
}

bool changedAreas(const std::vector<CommandMark>& before, const std::vector<CommandMark>& after,
                  std::vector<Rect>& areas) {
    areas.clear();
    if (before.size() != after.size()) return false;
    // A drag changes a run of neighbouring commands: each is joined to the last box while they
    // touch, so the pairwise joins below see few boxes.
    for (size_t i = 0; i < after.size(); ++i) {
        if (before[i].hash == after[i].hash) continue;
        if (!before[i].local || !after[i].local) return false;
        // Both boxes count: the old place must be repainted as well as the new.
        for (const Rect& r : {before[i].bounds, after[i].bounds}) {
            if (empty(r)) continue;
            if (!areas.empty() && overlap(areas.back(), r))
                areas.back() = unite(areas.back(), r);
            else
                areas.push_back(r);
        }
        // Merging now and then keeps the pairwise search short when many scattered commands
        // change.
        if (areas.size() > 4 * kMaxChangedAreas) mergeAreas(areas, kMaxChangedAreas);
    }
    mergeAreas(areas, kMaxChangedAreas);
    return true;
}

}  // namespace qv::sdl
