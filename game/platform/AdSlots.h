// The host's advertisement placements as the game asks for them. Every rewarded video's
// readiness is kept under the pair (slot, kVideoPlacement); the interstitial's under
// (kInterstitial, kInterstitial), and it is preloaded as slot kInterstitialPreload.
#pragma once

namespace AdSlot {
constexpr int kRewardBoxVideo = 1;  // opening the reward box
constexpr int kDoubleVideo = 2;     // doubling the coins of a result, keeping a rank
constexpr int kUnlockVideo = 3;     // opening a chapter
constexpr int kHintVideo = 4;       // a hint on either play screen
constexpr int kVideoPlacement = 1;
constexpr int kInterstitial = 1;
constexpr int kInterstitialPreload = 0;
}  // namespace AdSlot
