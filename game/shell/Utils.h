// Helpers every screen shares: fitting layouts made for 750 x 1334 into the visible area,
// finding widgets by path, splitting texts, direction codes between grid points, chance and the
// wall clock, and the standard pop-ups (the floating toast, the one-button information dialog,
// the rank-star badge) plus the button guards; loading and popping in dialogs is DialogHelper's.
// It keeps no game state; the visible rectangle is read once, when the instance is made, because
// the screen never changes size on a phone.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Types.h"

namespace qv {
class Node;
class Ref;
namespace ui {
class Button;
class Layout;
class Widget;
}  // namespace ui
}  // namespace qv

class Utils {
public:
    static constexpr float kDesignWidth = 750.f;
    static constexpr float kDesignHeight = 1334.f;
    // Local z-orders on the running scene, above every screen.
    static constexpr int kTipDialogZOrder = 101;
    static constexpr int kToastZOrder = 200;

    static Utils* getInstance();
    // Drops the instance so the next getInstance() reads the director afresh (tests, restarts
    // of the headless runner).
    static void destroyInstance();

    // ---- geometry
    qv::Vec2 getCenter() const;
    qv::Vec2 getOffCenterY(const float& dy) const;
    float getFullWithPosX() const;
    float getFullHieghtPosY() const;
    float getScaleToAllX() const;
    float getBoxScale() const;
    void setFullScale(qv::Node* node) const;
    void scaleRefToWindow(qv::Node* node) const;
    void fullScreemScale(qv::Ref* ref) const;
    void setRefPercentHeight(qv::Node* node, const unsigned& percent) const;

    const qv::Vec2& getVisibleOrigin() const { return origin_; }
    const qv::Size& getVisibleSize() const { return visible_; }
    const qv::Size& getWindowSize() const { return window_; }
    bool isPortrait() const { return portrait_; }

    // ---- grid directions: 0 left, 1 right, 2 up, 3 down (3 also when there is no one direction)
    int getDir(const qv::Vec2& a, const qv::Vec2& b) const;
    int getFloatDir(const qv::Vec2& a, const qv::Vec2& b) const;

    // ---- texts and lists
    std::vector<std::string> getSplitStr(const std::string& text, const std::string& sep) const;
    void rankVectList(std::vector<int>& list) const;

    // ---- node trees
    qv::Node* seekChildByNameWithPath(qv::Node* root, const std::string& path, const std::string& sep) const;

    // ---- time and chance
    double getMillionSeconds() const;
    bool getRandomValue(const int& percent) const;

    // ---- pop-ups
    void trigerSystemTip(const std::string& text, const float& duration, const int& type) const;
    void trigerSystemTipEx(const std::string& text, const float& duration, const qv::Vec2& from,
                           const qv::Vec2& to) const;
    void onShowTipByListIndex(const int& index) const;
    void onShowUnlockTipByTimes(const int& times) const;
    qv::ui::Layout* createKingLay(const int& stars) const;

    // ---- buttons
    void protectLayoutClickMore(qv::ui::Widget* widget, const float& seconds) const;
    void setBtnEnabled(qv::ui::Button* button, bool enabled) const;
    void changeBtnRender(qv::ui::Button* button) const;

    // The toast's font size for a text: long texts get the smaller size.
    static float toastFontSize(const std::string& text);
    // The whole percent, 0 to 99, that a draw of the C generator (0 to 2^31 - 1) stands for.
    static int percentOfDraw(int draw);
    // The frame number of a digit picture "mcom/sub_%d.png" (0 shows as frame 9).
    static int starDigitFrame(int digit);

    Utils(const Utils&) = delete;
    Utils& operator=(const Utils&) = delete;

private:
    Utils();
    void showToast(const std::string& text, const qv::Vec2& from, const qv::Vec2& to) const;
    // The information dialog with the pool's text node `textName` placed at `at` in its box;
    // returns that text node (null when a layout is missing).
    qv::Node* showTipDialog(const std::string& textName, const qv::Vec2& at) const;

    qv::Vec2 origin_;
    qv::Size visible_;
    qv::Size window_;
    bool portrait_ = true;
};
