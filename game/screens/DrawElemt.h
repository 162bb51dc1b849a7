// One level tile of the level select: a button showing the level's number over all chapters in
// its colour, the stars earned and, once the level is solved, a small picture of the path the
// player drew (straight runs of the path as tinted bars). Tapping an open tile plays the level;
// a closed one asks its page for the "level locked" tip.
#pragma once

#include <vector>

#include "engine/core/Types.h"
#include "engine/ui/Layout.h"

namespace qv {
class LabelAtlas;
class Sprite;
class NineSliceSprite;
namespace ui {
class Button;
class TextAtlas;
}  // namespace ui
}  // namespace qv

class MiniLayer;

class DrawElemt : public qv::ui::Layout {
public:
    // The miniature's box, in the button picture's pixels.
    static constexpr float kBoxWidth = 156.f;
    static constexpr float kBoxHeight = 170.f;
    static constexpr float kMinCell = 21.f;
    static constexpr int kColourCount = 5;

    static DrawElemt* create();
    bool init() override;

    // The tile colour of a level: groups of three levels share one, five colours in turn.
    static qv::Color3B tileColour(int level);
    // The step between two path points: 1 +1 column, 2 -1 column, 3 +1 row, 4 -1 row, 0 other.
    static int getNextDir(const qv::Vec2& from, const qv::Vec2& to);
    // The bars that draw a path inside the box (picture pixels, y up), one per straight run;
    // runs without a step (a one-cell path) and steps that are no grid step draw nothing.
    static std::vector<qv::Rect> pathRects(const std::vector<qv::Vec2>& points);

    void setChapter(const int& chapter, MiniLayer* page);
    void setUnlockGradeNum(const int& unlocked) { unlockedCount_ = unlocked; }
    void setMaxGradeNum(const int& levels) { levelCount_ = levels; }
    void setUnlockChapterNum(const int& progressChapter) { progressChapter_ = progressChapter; }
    void resetView(const int& level, const int& grade);
    void updateLebel(const int& number);
    void drawPath(const std::vector<qv::Vec2>& points);
    void onClickGrade(qv::Ref* sender);

    // ---- read access (tests, the headless runner)
    bool isUnlocked() const { return unlocked_; }
    int getShownStars() const;
    int getPathRectCount() const { return static_cast<int>(rects_.size()); }
    bool hasMarker() const;
    bool isOpenLook() const { return openLook_; }
    qv::ui::Button* getButton() const { return button_; }
    int getShownNumber() const { return shownNumber_; }

private:
    int chapter_ = 0;
    int level_ = 0;
    int grade_ = 0;
    int unlockedCount_ = 0;
    int levelCount_ = 0;
    int progressChapter_ = 0;
    int shownNumber_ = 0;
    bool unlocked_ = false;
    bool openLook_ = false;
    qv::Color3B colour_;
    MiniLayer* page_ = nullptr;  // the owning page (it outlives its tiles)

    // Nodes of the tile's tree (the tree owns them).
    qv::ui::Button* button_ = nullptr;
    qv::ui::TextAtlas* number_ = nullptr;
    qv::Sprite* tip_ = nullptr;
    qv::Sprite* stars_[3] = {nullptr, nullptr, nullptr};
    std::vector<qv::NineSliceSprite*> rects_;
};
