// What the desktop shows in place of an advertisement: a dark full-screen layer with the word
// "Advertisement" and a countdown, on top of the running scene, that takes every touch while it
// lasts. Time is the frame loop's, so headless runs and tests step it like any animation.
// When the time is up it removes itself and reports true; taken away early (the scene was
// replaced or torn down), it reports false. It reports exactly once. While it is up the rest
// of the scene stands still (SceneFreeze), as a phone's game does under an advertisement.
#pragma once

#include <functional>
#include <string>

#include "engine/scene/LayerColor.h"
#include "host/SceneFreeze.h"

namespace qv {
class Label;
}

namespace qvhost {

class AdOverlay : public qv::LayerColor {
public:
    using Done = std::function<void(bool ranToEnd)>;

    // Shows an overlay on the running scene and returns it; null (and nothing reported) when no
    // scene is running, so the caller answers at once.
    static AdOverlay* show(const std::string& title, float seconds, Done done);

    AdOverlay(std::string title, float seconds, Done done);
    ~AdOverlay() override;
    bool init() override;
    void onExit() override;

    static constexpr const char* kName = "hostAdOverlay";
    static constexpr int kZOrder = 100000;

private:
    void tick(float dt);
    void finish(bool ranToEnd);

    std::string title_;
    float seconds_;
    float elapsed_ = 0.f;
    Done done_;
    qv::Label* countdown_ = nullptr;
    SceneFreeze freeze_;
};

}  // namespace qvhost
