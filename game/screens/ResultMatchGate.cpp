/*
 * Answers with constants and drops the value given to savePopInMatch, so no state is kept.
 */
#include "game/screens/ResultMatchGate.h"

namespace ResultMatchGate {

bool isMatchBeingActived() { return false; }
bool isMatchPopDiaActive() { return true; }
void savePopInMatch(int /*shown*/) {}
bool isHaveEnoughCoin() { return false; }
bool isNetWorkConnected() { return false; }

}  // namespace ResultMatchGate
