// The cat: a head that reads as a cat at a glance (ears, eyes, nose, mouth, whiskers, a coat
// pattern) and a curling tail, in the colours of a skin. The head faces the viewer with its ears
// up, which on the board is the head turned 0 degrees: looking down, away from the body.
#pragma once

#include "tools/artgen/Canvas.h"
#include "tools/artgen/Sdf.h"

namespace art {

enum class CatPattern { Plain, Tabby, Patch, Spots, Points, Tuxedo };
enum class CatFace { Open, Blink, Meow, Happy };

struct CatLook {
    Color body, outline, pattern, muzzle, earInner, iris, whisker, tip;
    CatPattern kind = CatPattern::Plain;
};

// The look of skin k (1-based) whose body colour is given; the pattern and eye colour follow
// from k so that skins with the same body colour still differ.
CatLook catLook(int skin, Color body);

// Draws the head centred at c, at scale k of its design size (a 180 x 180 picture at k = 1).
void drawCatHead(Canvas& canvas, P2 c, float k, const CatLook& look, CatFace face);

// A tail from base, leaving in direction dirDeg (clockwise, 0 = +x) and bending by curlDeg along
// its length; length and thickness in pixels.
struct TailShape {
    P2 base;
    float dirDeg = 45, curlDeg = -200, length = 110, thickness = 26;
};
void drawCatTail(Canvas& canvas, const TailShape& shape, const CatLook& look);

}  // namespace art
