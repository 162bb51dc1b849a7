// The screen after a won level: the grade by the time taken ("S", "SS", "SSS"), the cat coins
// earned, collected as they are or doubled by a rewarded video, the result box that the grade's
// points fill (ResultBox), and then the next level, a replay or the way home. Registered under
// RegisterLayerName 2; GameScene shows it with resetView(chapter, level, seconds).
//
// A result passes from state 1 (reward waiting) to state 2 (collected) once: the coins are paid
// and the grade stored at that moment, whatever is pressed how fast, and a double-reward video
// that is answered after a plain collect pays only the missing half.
#pragma once

#include <string>

#include "engine/core/Types.h"
#include "game/screens/ResultBox.h"
#include "game/shell/BaseFrame.h"
#include "game/shell/ScreenRoles.h"

namespace qv {
class SkeletonNode;
namespace ui {
class Button;
}
}  // namespace qv

class OverOneGrade : public BaseFrame, public LevelResultScreen {
public:
    enum _BtnTag { kBtnHome = 1, kBtnNext = 2, kBtnRestart = 3, kBtnGet = 5, kBtnDouble = 6 };
    static constexpr int kVideoReceiver = 3;

    static OverOneGrade* create();
    bool init() override;

    using BaseFrame::resetView;
    void resetView(const int& chapter, const int& level, const unsigned long& seconds) override;
    void resetView() override;
    void onLeft() override;
    void updateData(const int& chapter, const int& level, const unsigned long& seconds);
    void onClickEvt(qv::Ref* sender);
    void onAdmob(const int& kind, const int& result) override;
    void onRecieve();
    void onWatchVideoEffect();
    void onGoToNextGame();

    // ---- read access (tests, the headless runner)
    int getState() const { return state_; }
    int getGrade() const { return grade_; }
    long getReward() const { return reward_; }
    ResultBox& getResultBox() { return box_; }
    qv::Node* getPanel() const { return panel_; }
    // A widget of the layout by name (searched through the whole tree).
    qv::Node* findWidget(const std::string& name) const;

private:
    void initShowState(int state);
    void onFirstShowEffect();
    void loadShowIntroMatch();
    // Pays what this result still owes (the reward, doubled when the video was watched) and
    // stores the grade; the first call moves to state 2.
    void collect();
    void interstitialCheck(int tag);
    void guardButton(qv::ui::Button* button);
    void popIn(qv::Node* node);

    ResultBox box_;
    int chapter_ = 1;
    int level_ = 1;
    unsigned long seconds_ = 0;
    int grade_ = 1;
    long reward_ = 0;
    long paid_ = 0;
    int before_ = 0;
    int added_ = 0;
    bool doubled_ = false;
    bool ready_ = false;
    int state_ = 0;
    float panelScale_ = 1.f;

    // Nodes of the screen's tree (the tree owns them).
    qv::Node* root_ = nullptr;
    qv::Node* panel_ = nullptr;
    qv::ui::Button* btnHome_ = nullptr;
    qv::ui::Button* btnNext_ = nullptr;
    qv::ui::Button* btnRestart_ = nullptr;
    qv::ui::Button* btnGet_ = nullptr;
    qv::ui::Button* btnDouble_ = nullptr;
    qv::Node* coins_ = nullptr;
    qv::Node* coinIcon_ = nullptr;
    qv::Node* coinTimes_ = nullptr;
    qv::Node* time_ = nullptr;
    qv::Node* levelPanel_ = nullptr;
    qv::Node* levelNum_ = nullptr;
    qv::SkeletonNode* gradeAni_ = nullptr;
    qv::SkeletonNode* light_ = nullptr;
};
