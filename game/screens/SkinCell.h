// One cell of the skin gallery: an owned skin shows its animated cat and can be chosen; a
// locked cell shows the locked picture and answers a tap with the locked-skin tip.
#pragma once

#include "engine/ui/Layout.h"

namespace qv {
class Sprite;
class SkeletonNode;
namespace ui {
class Button;
}
}  // namespace qv

class SkinLayer;

class SkinCell : public qv::ui::Layout {
public:
    static constexpr float kWidth = 212.f;
    static constexpr float kHeight = 227.f;

    static SkinCell* create();
    bool init() override;

    void setPage(SkinLayer* page) { page_ = page; }
    // Gallery position pos, locked.
    void showLocked(int pos);
    // Gallery position pos showing owned skin k (its animations rebuilt only when k changed).
    void showSkin(int pos, int k);
    void updateState(bool unlocked) { unlocked_ = unlocked; }
    void addDragon();
    void playChooseAni();
    void backToNorMal();
    void onClickGrade(qv::Ref* sender);

    // ---- read access (tests)
    int getPos() const { return pos_; }
    int getSkin() const { return skin_; }
    bool isUnlocked() const { return unlocked_; }
    bool isChosenShown() const;
    qv::ui::Button* getButton() const { return button_; }
    qv::SkeletonNode* getHead() const { return head_; }
    qv::SkeletonNode* getTail() const { return tail_; }

private:
    void removeDragon();

    int pos_ = -1;
    int skin_ = 0;
    bool unlocked_ = false;
    SkinLayer* page_ = nullptr;  // the page holding this cell (its parent's parent)
    qv::ui::Button* button_ = nullptr;
    qv::Sprite* select_ = nullptr;
    qv::SkeletonNode* head_ = nullptr;
    qv::SkeletonNode* tail_ = nullptr;
    qv::SkeletonNode* effect_ = nullptr;
};
