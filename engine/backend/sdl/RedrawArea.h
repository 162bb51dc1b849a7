// What changed on screen between two frames, for a window that keeps its last picture (SDL's
// software renderer draws into the window's own surface). Each command of a frame is kept as a
// fingerprint and the design-space box it covers; a frame that differs from the last only in
// commands that stay inside their boxes is drawn again only inside a few boxes around them, old
// places and new. The idle cat blinking on a still screen then repaints the cat, not the screen,
// even while something far from it (a timer bar, a decoration) moves too.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/scene/DrawList.h"
#include "engine/core/Types.h"

namespace qv::sdl {

struct CommandMark {
    uint64_t hash = 0;  // everything that changes its pixels, textures by id
    Rect bounds;        // design space
    bool local = true;  // its pixels stay inside bounds (not so a text, nor a clip)
};

std::vector<CommandMark> markCommands(const DrawList& list);

// At most kMaxChangedAreas design-space boxes, apart from each other, covering every command that
// differs between two frames in both frames' places (none when nothing does). False when the
// whole frame must be drawn: lists of different lengths, or a change to a command that is not
// local.
constexpr size_t kMaxChangedAreas = 4;
bool changedAreas(const std::vector<CommandMark>& before, const std::vector<CommandMark>& after,
                  std::vector<Rect>& areas);

// Joins boxes that overlap, then the pairs whose joint box adds the least, until no more than
// `most` are left; empty boxes are dropped.
void mergeAreas(std::vector<Rect>& areas, size_t most);

}  // namespace qv::sdl
