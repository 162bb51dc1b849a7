// The display of one armature: shows the pictures of the current frame of the playing
// animation. It advances in its per-frame update through the scheduler, so only
// Director::mainLoop(dt) moves it, at the data set's frame rate. Events (start, each finished
// loop, completion) reach the listener from that update, never from inside play(), so a listener
// may safely start another animation or remove the display.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TextureCache.h"
#include "engine/skeleton/SkeletonData.h"

namespace qv {

enum class SkeletonEventType { Start, LoopComplete, Complete };

class SkeletonNode;

struct SkeletonEvent {
    SkeletonEventType type;
    std::string animation;
    SkeletonNode* node;
};

class SkeletonNode : public Node, public GrayscaleCapable {
public:
    using Listener = std::function<void(const SkeletonEvent&)>;
    // A play count that means "as the animation's data says".
    static constexpr int kDefaultPlayCount = -1;

    SkeletonNode() = default;  // use SkeletonFactory::buildArmatureDisplay
    static SkeletonNode* create(std::shared_ptr<const SkeletonData> data, const SkeletonArmature* armature,
                                std::shared_ptr<const SkeletonAtlas> atlas);

    // playCount 0 loops for ever; n plays n times and then stops on the last frame.
    // False (with a log line) when the armature has no such animation.
    bool play(const std::string& animation, int playCount = kDefaultPlayCount);
    bool gotoAndPlayByFrame(const std::string& animation, int frame, int playCount = kDefaultPlayCount);
    // Shows the frame and stands still there.
    bool gotoAndStopByFrame(const std::string& animation, int frame);
    // Stands still on the current frame.
    void stop();
    // Stops only when that animation is the current one.
    void stop(const std::string& animation);

    bool isPlaying() const { return playing_; }
    // The last play ran through all its loops.
    bool isCompleted() const { return completed_; }
    const std::string& getLastAnimationName() const;
    int getCurrentFrame() const;
    bool hasAnimation(const std::string& animation) const;
    std::vector<std::string> getAnimationNames() const;
    const std::string& getArmatureName() const;
    const std::string& getDataName() const;

    // Speed factor on the data's frame rate (1 = as authored).
    void setTimeScale(float scale) { timeScale_ = scale > 0.f ? scale : 0.f; }
    float getTimeScale() const { return timeScale_; }

    void setEventListener(Listener listener) { listener_ = std::move(listener); }

    void setGrayscale(bool on) override { grayscale_ = on; }
    bool isGrayscale() const override { return grayscale_; }

    // Advances by dt seconds (the scheduler calls it each frame while the node is running).
    void update(float dt) override;
    void onEnter() override;
    void draw(DrawContext& ctx, const Affine& world) override;

private:
    const SkeletonAnimation* findOrLog(const std::string& animation);
    void emit(SkeletonEventType type);

    std::shared_ptr<const SkeletonData> data_;
    const SkeletonArmature* armature_ = nullptr;
    std::shared_ptr<const SkeletonAtlas> atlas_;
    std::shared_ptr<const Texture> texture_;

    const SkeletonAnimation* animation_ = nullptr;
    double position_ = 0.0;  // in frames, within the current loop
    int playCount_ = 0;
    int loopsDone_ = 0;
    bool playing_ = false;
    bool completed_ = false;
    bool startPending_ = false;
    float timeScale_ = 1.f;
    bool grayscale_ = false;
    Listener listener_;
    std::vector<SkeletonEvent> pending_;
    std::unordered_set<std::string> reported_;
};

}  // namespace qv
