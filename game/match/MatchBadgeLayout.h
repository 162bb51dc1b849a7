// The rank badge and star row every match screen draws: the tier name and the sub-level number
// centred together on a point (the number hidden for a King), and a row of star slots centred on
// a point, lit from the left. Each screen gives its own star geometry.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Types.h"

namespace qv {
class Node;
class Sprite;
}  // namespace qv

namespace MatchBadgeLayout {

// Star row geometry: each slot is `width` wide, `gap` apart.
struct StarRow {
    float width = 30.f;
    float gap = 2.f;
};

// Places name and number so that the two together are centred on `centre`; a King shows no
// number (and the name stands 5 further right of where a number would begin).
void initPoses(qv::Node* name, qv::Node* number, const qv::Vec2& centre, bool king);

// Star i shows "mcom/star_0.png" when i < lit, else "mcom/star_2.png", and is visible when
// i < slots; all hidden for a King.
void initStarPoses(const std::vector<qv::Sprite*>& stars, const qv::Vec2& centre, int lit, int slots, bool king,
                   const StarRow& row);

// The x of star i in a row of `slots` centred on centreX.
float starX(float centreX, int slots, int i, const StarRow& row);

// Shows a sprite frame on a sprite or image view when the frame cache knows it; false (the old
// picture stays) when it does not.
bool showFramePicture(qv::Node* node, const std::string& frame);

// The same on a sprite, logging a frame the cache does not know.
void setFrameIfKnown(qv::Sprite* sprite, const std::string& frame);

}  // namespace MatchBadgeLayout
