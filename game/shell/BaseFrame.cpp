/*
 * Gives screens their shared geometry, a background picture and default hooks to override. init
 * measures the visible area once, and the centre, the background's scale and getPercentPoses all
 * work from those stored values, so a screen must run this init before it places anything.
 */
#include "game/shell/BaseFrame.h"

#include "engine/scene/Director.h"
#include "engine/ui/ImageView.h"

bool BaseFrame::init() {
    if (!qv::Layer::init()) return false;
    const qv::Director* d = qv::Director::getInstance();
    visibleSize_ = d->getVisibleSize();
    visibleOrigin_ = d->getVisibleOrigin();
    centre_ = visibleOrigin_ + qv::Vec2(visibleSize_.width, visibleSize_.height) * 0.5f;
    return true;
}

bool BaseFrame::onClickReturn(qv::Ref* /*sender*/) { return true; }

const char* BaseFrame::backgroundPicture(int n) {
    static const char* const kPictures[] = {"res/bg_home_01.png", "res/bg_home_02.png", "res/bg_home_03.png",
                                            "res/bg_home_04.png"};
    // ((n - 1) mod 4) taken non-negative, so chapter 0 or below still names a picture.
    const int k = (((n - 1) % 4) + 4) % 4;
    // Chapter 5 gives 4 % 4 = 0, the first picture again; chapter 0 gives -1, then 3, the fourth
    // picture.
    return kPictures[k];
}

void BaseFrame::updateBackGround(const int& n) {
    // Made on the first call only; later calls just swap the texture.
    if (!background_) {
        background_ = qv::ui::ImageView::create("res/bg_home_01.png");
        if (!background_) return;
        background_->setPosition(centre_);
        const qv::Size picture = background_->getContentSize();
        // Each axis is scaled by itself, so the picture fills the visible area even if that
        // distorts it. An empty picture keeps scale 1 rather than dividing by zero.
        background_->setScale(picture.width > 0.f ? visibleSize_.width / picture.width : 1.f,
                              picture.height > 0.f ? visibleSize_.height / picture.height : 1.f);
        addChild(background_, -1);
    }
    background_->loadTexture(backgroundPicture(n));
}

void BaseFrame::onLeft() {}

void BaseFrame::resetView() {}

qv::Vec2 BaseFrame::getPercentPoses(const float& fx, const float& fy) {
    return qv::Vec2(visibleOrigin_.x + visibleSize_.width * fx, visibleOrigin_.y + visibleSize_.height * fy);
}

void BaseFrame::onAdmob(const int& /*kind*/, const int& /*result*/) {}

void BaseFrame::updateOnlieProfit() {}
