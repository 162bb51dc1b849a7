/*
 * Shows the start pictures and notices, waits for the vendor login, runs a timed progress walk and
 * opens the first screen. init() registers the listener and then starts the login; onLoadComplete,
 * reached from the event or directly, builds the bar and starts the head moving. The moving head
 * is the only clock: updateProgress derives the body's width and the percentage from its position,
 * and its arrival leads through onHeadArrived to gotoNext. The bar measures no real loading.
 */
#include "game/shell/LoadingLayer.h"

#include <rapidjson/document.h>

#include <cmath>
#include <cstdio>

#include "engine/scene/ActionInstant.h"
#include "engine/scene/ActionInterval.h"
#include "engine/scene/Director.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/core/EventListener.h"
#include "engine/core/Log.h"
#include "engine/scene/Label.h"
#include "engine/scene/NineSliceSprite.h"
#include "engine/scene/Sprite.h"
#include "engine/system/FileUtils.h"
#include "engine/system/HostMethods.h"
#include "game/data/ConfigData.h"
#include "game/data/Strings.h"
#include "game/platform/CrossSDK.h"
#include "game/shell/GameScene.h"
#include "game/shell/Utils.h"

namespace {

constexpr float kTrackY = 290.f;
constexpr float kTrackHeight = 85.f;
constexpr float kHeadTravel = 1.5f;
constexpr float kFrameDelay = 0.2f;

// Gives the four names of one animation: "load/wei_%02d.png" yields load/wei_00.png to
// load/wei_03.png.
std::vector<std::string> frameNames(const char* format) {
    std::vector<std::string> names;
    for (int i = 0; i <= 3; ++i) {
        char buf[64];
        std::snprintf(buf, sizeof buf, format, i);
        names.emplace_back(buf);
    }
    return names;
}

// Leaves a text as it came in when the file or the member is missing; buildNotices passes empty
// ones, so its labels are then made without wording.
void readNotices(std::string& registration, std::string& rights) {
    std::string text;
    if (!qv::FileUtils::getInstance().readFile(LoadingLayer::kNoticesFile, text)) return;
    rapidjson::Document doc;
    // Iterative: a deeply nested file must give an error, not overflow the stack.
    doc.Parse<rapidjson::kParseIterativeFlag>(text.c_str(), text.size());
    if (doc.HasParseError() || !doc.IsObject()) {
        QV_LOG("LoadingLayer: \"%s\" is not a JSON object; no notices shown", LoadingLayer::kNoticesFile);
        return;
    }
    auto take = [&doc](const char* member, std::string& out) {
        auto it = doc.FindMember(member);
        if (it != doc.MemberEnd() && it->value.IsString()) {
            // A deployment names catalogue keys; a plain text it wrote stays as written.
            out.assign(it->value.GetString(), it->value.GetStringLength());
            if (Strings::has(out)) out = Strings::text(out);
        } else QV_LOG("LoadingLayer: \"%s\" has no text \"%s\"", LoadingLayer::kNoticesFile, member);
    };
    take("registration", registration);
    take("rights", rights);
}

}  // namespace

LoadingLayer::~LoadingLayer() {
    // The callback holds a bare pointer to this layer, so a listener left on the dispatcher would
    // call into a destroyed object. It may already be off, as init() of a later layer removes
    // every listener of this event.
    if (loadWaitListener_ && loadWaitListener_->isRegistered()) {
        // The director may be gone by now, so the pointer is checked before use.
        if (qv::Director* d = qv::Director::peekInstance()) d->getEventDispatcher()->removeEventListener(loadWaitListener_.get());
    }
}

bool LoadingLayer::init() {
    if (!qv::Layer::init()) return false;
    Utils* utils = Utils::getInstance();
    const qv::Vec2 centre = utils->getCenter();

    qv::Sprite* back = qv::Sprite::create("res/bg_loading.png");
    utils->fullScreemScale(back);
    back->setPosition(centre);
    addChild(back, -1);

    qv::Sprite* front = qv::Sprite::create("res/bg_loading_fangchemi.png");
    utils->setFullScale(front);
    front->setAnchorPoint(qv::Vec2(0.5f, 0.f));
    front->setPosition(centre.x, 0.f);
    addChild(front, 0);
    // Must follow the scaling: the notices are placed from the picture's height as it is drawn.
    buildNotices(front->getPositionY() + front->getBoundingBox().size.height);

    auto* events = qv::Director::getInstance()->getEventDispatcher();
    // Drops listeners left by an earlier loading layer, so that one event starts one walk.
    events->removeCustomEventListeners(kLoadWaitOver);
    // Registered before the login starts below, so an answer that comes at once is not missed.
    loadWaitListener_ = events->addCustomEventListener(kLoadWaitOver, [this](qv::EventCustom*) { onLoadComplete(); });

    if (CrossSDK::isNativeVivo()) {
        CrossSDK::getVivoNativeAdCfg();
        CrossSDK::getkNetIp();
        checkVivoNativeLogin();
    } else {
        checkOppoNativeLogin();
    }
    return true;
}

void LoadingLayer::buildNotices(float pictureTop) {
    std::string registration, rights;
    readNotices(registration, rights);
    const float x = Utils::getInstance()->getCenter().x;

    qv::Label* first = qv::Label::createWithSystemFont(registration, "Arial", 25.f);
    first->setName("notice_registration");
    first->setTextColor(qv::Color4B(255, 255, 255, 255));
    first->setAnchorPoint(qv::Vec2(0.5f, 0.f));
    first->setPosition(x, pictureTop - 20.f);
    addChild(first, 1);

    qv::Label* second = qv::Label::createWithSystemFont(rights, "Arial", 25.f);
    second->setName("notice_rights");
    second->setTextColor(qv::Color4B(255, 255, 255, 255));
    second->setAnchorPoint(qv::Vec2(0.5f, 0.f));
    // Puts the lower edge of this label 10 above the top of the first, which begins at pictureTop
    // - 20 and is as high as its content.
    second->setPosition(x, pictureTop + first->getContentSize().height - 10.f);
    addChild(second, 1);
}

void LoadingLayer::checkVivoNativeLogin() {
    // When already logged in no event is awaited, and the walk is set up while init() is still
    // running.
    if (ConfigData::getInstance()->isVivoNativeLogin()) onLoadComplete();
    else CrossSDK::vivoNativeLogin();
}

void LoadingLayer::checkOppoNativeLogin() {
    ConfigData::getInstance()->isOppoLogin();
    qv::HostMethods::getInstance().callVoid(AppActivityCalssName, "OppoLogin", "()V");
}

// The head goes from x0 + 50 to x0 + w - 130, a span of w - 180. With w = 720 the span is 540, so
// a head at x0 + 320 gives 270 / 540, or 50. Rounding up shows 1 as soon as the head has moved a
// little.
int LoadingLayer::progressPercent(float headX, float x0, float w) {
    const double span = static_cast<double>(w) - 180.0;
    // A width of 180 or less leaves no way to go; it counts as finished and avoids a division by
    // zero.
    if (span <= 0.0) return 100;
    const double p = std::ceil((static_cast<double>(headX) - x0 - 50.0) / span * 100.0);
    // The head lands on its end in float steps; never show more than the whole.
    if (p < 0.0) return 0;
    if (p > 100.0) return 100;
    return static_cast<int>(p);
}

std::string LoadingLayer::progressText(int percent) {
    char digits[16];
    // Pads to two digits: 7 becomes "07", while 100 keeps its three.
    std::snprintf(digits, sizeof digits, "%02d", percent);
    return Strings::format("loading.progress", {digits});
}

void LoadingLayer::onLoadComplete() {
    // One walk: a second "done" from the login flows changes nothing.
    if (progressStarted_) return;
    progressStarted_ = true;

    Utils* utils = Utils::getInstance();
    const float w = utils->getVisibleSize().width;
    const qv::Vec2 c = utils->getCenter();
    width_ = w;
    // With a width of 720 and the centre at 360, x0_ is 60, the track reaches from 65 to 655 and
    // the head walks from 110 to 650. The offsets here and those in progressPercent belong
    // together: change one and the text no longer runs from 0 to 100.
    x0_ = c.x - (w - 120.f) / 2.f;

    qv::NineSliceSprite* track = qv::NineSliceSprite::createWithSpriteFrameName("load/bg.png");
    track->setName("load_track");
    track->setContentSize(qv::Size(w - 130.f, kTrackHeight));
    track->setPosition(c.x, kTrackY);
    addChild(track);

    qv::Sprite* tail = qv::Sprite::createWithSpriteFrameName("load/wei_00.png");
    tail->setName("load_tail");
    tail->setPosition(x0_ - 10.f, kTrackY);
    addChild(tail, 1);
    tail->runAction(qv::RepeatForever::create(qv::Animate::create(frameNames("load/wei_%02d.png"), kFrameDelay)));

    body_ = qv::NineSliceSprite::createWithSpriteFrameName("load/body.png");
    body_->setName("load_body");
    // Hidden until updateProgress has given it its first width.
    body_->setVisible(false);
    // Anchored at its left edge, so a growing width extends it to the right only.
    body_->setAnchorPoint(qv::Vec2(0.f, 0.5f));
    body_->setPosition(x0_ + 10.f, kTrackY);
    addChild(body_);

    head_ = qv::Sprite::createWithSpriteFrameName("load/tou_00.png");
    head_->setName("load_head");
    head_->setPosition(x0_ + 50.f, kTrackY);
    addChild(head_, 1);
    head_->runAction(qv::RepeatForever::create(qv::Animate::create(frameNames("load/tou_%02d.png"), kFrameDelay)));
    // Runs beside the endless frame animation, not after it, as a sequence could never get past a
    // RepeatForever.
    head_->runAction(qv::Sequence::create(qv::MoveTo::create(kHeadTravel, qv::Vec2(x0_ + w - 130.f, kTrackY)),
                                          qv::CallFunc::create([this] { onHeadArrived(); })));

    text_ = qv::Label::createWithSystemFont(progressText(0), "Arial", 20.f);
    text_->setName("load_text");
    text_->setTextColor(qv::Color4B(220, 255, 250, 255));
    text_->setPosition(w / 2.f + 50.f, 355.f);
    addChild(text_, 1);

    schedule([this](float) { updateProgress(); }, "load_progress");
}

void LoadingLayer::updateProgress() {
    // These stay null until onLoadComplete has built the bar.
    if (!head_ || !body_ || !text_) return;
    const float hx = head_->getPositionX();
    body_->setVisible(true);
    // The body starts at x0_ + 10, so this width puts its right edge 10 past the head's position,
    // and the two stay joined as the head moves.
    body_->setContentSize(qv::Size(hx - x0_, kTrackHeight));
    text_->setString(progressText(progressPercent(hx, x0_, width_)));
}

void LoadingLayer::onHeadArrived() {
    // One last update with the head at its end, so the bar finishes at 100 whichever of the move
    // and the scheduled update ran first in this frame.
    updateProgress();
    unschedule("load_progress");
    ConfigData* data = ConfigData::getInstance();
    const bool ready = data->adIsLoaded(3, 1);
    // Only reports that the advertisement was not ready; the hand-over follows in either case.
    if (!ready && data->canCutInInterVideo()) data->GA_failShowInteral();
    gotoNext();
}

void LoadingLayer::gotoNext() {
    // closeLoading detaches (and may free) this layer: nothing below touches it.
    qv::RefPtr<LoadingLayer> keep(this);
    GameScene* scene = GameScene::getSharedLayer();
    ConfigData* data = ConfigData::getInstance();
    if (scene) {
        // A newcomer skips the main menu and goes straight to a level of the frontier chapter, or
        // to that chapter's level select while it is still locked.
        if (data->isNewComerNeedLedPass()) {
            const int frontier = data->getUlockLevel();
            if (data->isChapterUnlock(frontier)) {
                scene->jumpToGameLayer(static_cast<unsigned>(frontier),
                                       static_cast<unsigned>(data->getUnlockNumByChapter(frontier)));
            } else {
                scene->jumpToLevelLayer(frontier);
            }
        } else {
            scene->jumpToMainLayer();
        }
        // Comes after the jump, so the next screen has been asked for before this layer leaves.
        scene->closeLoading();
    }
    // Runs even when there was no scene to hand over to.
    data->GA_enterGame();
    if (CrossSDK::isNativeVivo()) CrossSDK::showBanner();
}

void LoadingLayer::onClickReturn(qv::Ref* /*sender*/) { ConfigData::getInstance()->playEffect(Sound::kButton); }

void LoadingLayer::onAdmob(const int& /*kind*/, const int& /*result*/) {}
