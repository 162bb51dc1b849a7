// Packs rectangles into one picture with a simple shelf packer: tallest first, rows left to
// right, each row as high as its first item. Good enough for a few hundred UI pictures.
#pragma once

#include <vector>

namespace art {

struct PackItem {
    int w = 0, h = 0;  // size to place (without padding)
    int x = 0, y = 0;  // result: top-left corner
};

// Places every item inside a picture at most maxWidth wide (wider items get a row of their
// own and widen the picture); padding pixels separate items and the picture's edges. Returns
// the picture size through outW/outH.
void shelfPack(std::vector<PackItem>& items, int maxWidth, int padding, int& outW, int& outH);

}  // namespace art
