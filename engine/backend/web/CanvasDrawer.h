// Hands a draw list to the page's 2D canvas: each command becomes one call with its corners in
// canvas pixels, worked out here as the desktop renderer does (node space is y up, upright
// quads snap their edges to whole pixels so nine-slice pieces meet without seams).
#pragma once

#include "engine/scene/DrawList.h"
#include "engine/core/Types.h"

namespace qv::web {

// Draws list into the box (canvas pixels) after clearing the canvas to black; toCanvas maps
// design space to canvas pixels.
void drawOnCanvas(const DrawList& list, const Affine& toCanvas, const Rect& box);

}  // namespace qv::web
