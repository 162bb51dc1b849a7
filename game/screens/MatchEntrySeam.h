// What the main menu's match entry reads of the match mode, in one place until the match mode's
// own state object is plugged in: whether the mode is open, the level count that opens it, the
// entry price, the network, and the rank-achievement records behind the achievements marker.
// Each answer comes from the stored values the match mode keeps and from the host, so the
// menu's three entry states can be driven through the store and the host's network setting.
#pragma once

#include <map>

namespace MatchEntrySeam {

// Passed levels after which the match mode opens.
inline constexpr int kActiveLevelsNum = 5;

// The mode is open: stored as opened, or more than kActiveLevelsNum levels passed.
bool isMatchBeingActived();
// The level count that opens the mode.
int getActivLvNum();
// Cat coins one match costs at the player's rank.
int getMatchCostCoin();
// Whether the host reports a network.
bool isNetWorkConnected();
// Best rank index reached.
int getReachLvAchieve();
// Rank index -> achievement collected; all 31 not collected when nothing is stored yet.
std::map<int, bool> getAchieveRecorder();

}  // namespace MatchEntrySeam
