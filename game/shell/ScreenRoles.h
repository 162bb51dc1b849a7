// What GameScene asks of particular screens beyond BaseFrame: the screens that need arguments
// when they are shown, the online-reward widget, and the play screens' board (which the
// headless runner reads). A screen class derives from BaseFrame and from the roles it plays;
// GameScene finds a role with dynamic_cast, so it never includes a screen's own header.
#pragma once

class BoardModel;

// ChapterLayer.
class LevelSelectScreen {
public:
    virtual ~LevelSelectScreen() = default;
    virtual void setChapterNum(const int& chapter) = 0;
    virtual void initCurMoveNum(const int& page) = 0;
    virtual void resetView(const int& chapter, const int& page) = 0;
};

// GameLayer and MatchPlay: shown for one level.
class LevelPlayScreen {
public:
    virtual ~LevelPlayScreen() = default;
    virtual void resetView(const unsigned& chapter, const unsigned& level) = 0;
};

// MatchPlay, beyond the level it shows. The match mode's own state (MatchConfig) answers the
// first two; the screen passes them on.
class MatchPlayScreen : public LevelPlayScreen {
public:
    virtual void startProgressTimer() = 0;
    // The app went to the background while the match screen exists.
    virtual void appEnterBackground() = 0;
    // Whether an absence of secondsAway ends the running match.
    virtual bool canDirectlyJumpOver(long long secondsAway) = 0;
    // Closes the match after a long absence and shows its result.
    virtual void longTimeBackOver() = 0;
};

// OverOneGrade.
class LevelResultScreen {
public:
    virtual ~LevelResultScreen() = default;
    virtual void resetView(const int& chapter, const int& level, const unsigned long& seconds) = 0;
};

// OnlineLayer, the widget shown over the main menu only.
class OnlineRewardWidget {
public:
    virtual ~OnlineRewardWidget() = default;
    virtual void updatePos(const int& where) = 0;
    virtual void onShow() = 0;
    virtual void doFirsAppearAni(bool withAnimation) = 0;
};

// A screen that shows a puzzle board: its model (cells placed in the screen's own space) and
// the level it holds.
class BoardScreen {
public:
    virtual ~BoardScreen() = default;
    virtual const BoardModel* getBoardModel() const = 0;
    virtual int getBoardChapter() const = 0;
    virtual int getBoardLevel() const = 0;
};
