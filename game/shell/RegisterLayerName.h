// The screens GameScene keeps, by number. Each screen node carries its number as its tag, and
// the transition logic tells screens apart by it. 5 names no screen.
#pragma once

enum RegisterLayerName : int {
    kLayerMain = 0,       // MainLayer, the main menu
    kLayerGame = 1,       // GameLayer, the puzzle play screen
    kLayerOverOne = 2,    // OverOneGrade, the level result
    kLayerSkin = 3,       // SkinView, the skin gallery
    kLayerChapter = 4,    // ChapterLayer, chapter and level select
    kLayerNone = 5,
    kLayerOnline = 6,     // OnlineLayer, the online-time reward widget
    kLayerAchieve = 7,    // AchieveView, rank achievements
    kLayerMatchView = 8,  // MatchView, matchmaking
    kLayerMatchPlay = 9,  // MatchPlay, the match play screen
    kLayerMatchOver = 10  // MatchOver, the match result
};

inline constexpr int kRegisterLayerCount = 11;
