// The first thing the player sees: the start pictures and the two legal notices, then, once
// the platform's vendor login has finished ("EVN_LOADWAIT_OVER"), a short progress bar along
// which a cat walks, and finally the hand-over to the first screen. GameScene attaches it at
// start and detaches it for good when it is done; it is not one of the registered screens.
#pragma once

#include <string>

#include "engine/core/Ref.h"
#include "engine/scene/Layer.h"

namespace qv {
class EventListenerCustom;
class Label;
class NineSliceSprite;
class Sprite;
}  // namespace qv

class LoadingLayer : public qv::Layer {
public:
    // The event the login flows send when they are done.
    static constexpr const char* kLoadWaitOver = "EVN_LOADWAIT_OVER";
    // Where the notices' wording lives (an asset): {"registration": "...", "rights": "..."}.
    static constexpr const char* kNoticesFile = "config/loadingNotices.json";

    LoadingLayer() = default;
    ~LoadingLayer() override;
    bool init() override;

    void checkVivoNativeLogin();
    void checkOppoNativeLogin();
    void onLoadComplete();
    void gotoNext();
    void onClickReturn(qv::Ref* sender);
    void onAdmob(const int& kind, const int& result);

    // "Loading...%02d%%" for the head at x, the track starting at x0 in a visible width w;
    // 0 before the head moves, 100 when it arrives.
    static int progressPercent(float headX, float x0, float w);
    static std::string progressText(int percent);

    bool isProgressRunning() const { return progressStarted_; }

private:
    void buildNotices(float pictureTop);
    void updateProgress();
    void onHeadArrived();

    // Held so it can be taken off the dispatcher at the end even when teardown let it go first.
    qv::RefPtr<qv::EventListenerCustom> loadWaitListener_;
    bool progressStarted_ = false;
    float x0_ = 0.f;
    float width_ = 0.f;
    qv::Sprite* head_ = nullptr;
    qv::NineSliceSprite* body_ = nullptr;
    qv::Label* text_ = nullptr;
};
