// Text sizes from the canvas's own fonts, under the engine's measurer contract: the widest line
// by the lines' height, in the units of the font size. The drawer sets text with the same fonts.
#pragma once

namespace qv::web {

void installCanvasTextMeasurer();

}  // namespace qv::web
