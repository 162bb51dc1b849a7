// What the level result asks of the ranked-match mode: whether it is open, whether its
// introduction was shown, whether the player can pay a match and is online. The match mode's
// own state answers these once it is built; until then the mode is never open, so the
// introduction never shows. One file, so the match mode is wired in at one place.
#pragma once

namespace ResultMatchGate {

bool isMatchBeingActived();
bool isMatchPopDiaActive();
void savePopInMatch(int shown);
bool isHaveEnoughCoin();
bool isNetWorkConnected();

}  // namespace ResultMatchGate
