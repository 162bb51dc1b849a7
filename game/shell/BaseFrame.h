// The base of every screen kept in GameScene's registry. A screen is made once and kept for the
// life of the process; GameScene brings it to the front with resetView() and sends it back with
// onLeft(), so a screen sets itself up in resetView and stops its timers and actions (and hides
// itself) in onLeft, and nowhere else.
#pragma once

#include "engine/core/Types.h"
#include "engine/scene/Layer.h"

namespace qv::ui {
class ImageView;
}

class BaseFrame : public qv::Layer {
public:
    bool init() override;

    // The back key while this screen is in front; true when it was dealt with.
    virtual bool onClickReturn(qv::Ref* sender);
    // Shows home background n of four, chosen by chapter number (1-based, repeating).
    virtual void updateBackGround(const int& n);
    virtual void onLeft();
    virtual void resetView();
    // (visible origin x + visible width x fx, visible origin y + visible height x fy).
    virtual qv::Vec2 getPercentPoses(const float& fx, const float& fy);

    // The outcome of an advertisement this screen asked for (routed by GameScene by receiver).
    virtual void onAdmob(const int& kind, const int& result);
    // Coins changed elsewhere (an online or achievement reward): redraw the counters.
    virtual void updateOnlieProfit();
    // A dialog of this screen is up (its mask over the screen): overlays of the scene stand back.
    virtual bool hasOpenDialog() const { return false; }

    // The picture updateBackGround shows for n.
    static const char* backgroundPicture(int n);

protected:
    qv::Size visibleSize_;
    qv::Vec2 visibleOrigin_;
    qv::Vec2 centre_;
    qv::ui::ImageView* background_ = nullptr;  // a child; the tree owns it
};
