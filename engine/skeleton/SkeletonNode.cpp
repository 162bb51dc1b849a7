/*
 * Plays one armature's animations frame by frame and turns them into textured quads. The play and
 * goto methods only set the state: current animation, position, loop count and flags. update()
 * then moves the position, queues events in pending_ and hands them to the listener at its end,
 * while draw() reads the position and changes nothing. The animation and armature pointers are
 * plain ones, so they rely on data_ keeping the skeleton data alive.
 */
#include "engine/skeleton/SkeletonNode.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/DrawList.h"
#include "engine/core/Log.h"
#include "engine/core/MissingAssets.h"

namespace qv {

namespace {
// A huge frame time (a stalled app) must not flood the listener: beyond this many loops in one
// update the rest are counted but not reported one by one.
constexpr int kMaxLoopEventsPerUpdate = 16;
// The name getters return references, so their empty result needs an object that outlives the
// call.
const std::string kEmpty;

// Turns rotation in degrees, scale and offset into one matrix. scaleX multiplies a and b, scaleY
// multiplies c and d: a rotation of 90 with scales 2 and 1 gives about a = 0, b = -2, c = 1, d =
// 0.
Affine poseTransform(const SkeletonPose& pose) {
    const float rad = pose.rotation * 3.14159265358979f / 180.f;
    const float s = std::sin(rad), c = std::cos(rad);
    Affine t;
    t.a = c * pose.scaleX;
    t.b = -s * pose.scaleX;
    t.c = s * pose.scaleY;
    t.d = c * pose.scaleY;
    t.tx = pose.offset.x;
    t.ty = pose.offset.y;
    return t;
}
}  // namespace

SkeletonNode* SkeletonNode::create(std::shared_ptr<const SkeletonData> data, const SkeletonArmature* armature,
                                   std::shared_ptr<const SkeletonAtlas> atlas) {
    // armature must belong to data, since only data is held by shared ownership. A null atlas is
    // accepted: the node then animates and sends events but draws nothing.
    if (!data || !armature) return nullptr;
    SkeletonNode* node = createAutoreleased<SkeletonNode>();
    if (!node) return nullptr;
    node->data_ = std::move(data);
    node->armature_ = armature;
    node->atlas_ = std::move(atlas);
    node->setName(armature->name);
    if (node->atlas_) {
        Size extent;
        // The extent reaches the farthest right and bottom edges of all regions: regions ending at
        // (100, 40) and (60, 90) give 100 by 90.
        for (const auto& [name, r] : node->atlas_->regions) {
            extent.width = std::max(extent.width, r.maxX());
            extent.height = std::max(extent.height, r.maxY());
        }
        node->texture_ = TextureCache::getInstance().addImage(node->atlas_->image, extent);
        // Name every picture the armature uses that the atlas lacks, once, at build time.
        std::unordered_set<std::string> missing;
        for (const auto& anim : armature->animations)
            for (const auto& key : anim.keys)
                for (const auto& pose : key.poses)
                    if (!node->atlas_->regions.count(pose.picture) && missing.insert(pose.picture).second) {
                        QV_LOG("Skeleton: data set \"%s\" shows picture \"%s\" that its texture file lacks",
                               node->data_->name.c_str(), pose.picture.c_str());
                        missing::note("picture", node->data_->name + ": " + pose.picture);
                    }
    }
    return node;
}

const SkeletonAnimation* SkeletonNode::findOrLog(const std::string& animation) {
    const SkeletonAnimation* anim = armature_ ? armature_->findAnimation(animation) : nullptr;
    // insert() succeeds only the first time, so a game asking for the same absent name every frame
    // gets one log line per node.
    if (!anim && reported_.insert(animation).second) {
        QV_LOG("Skeleton: armature \"%s\" of \"%s\" has no animation \"%s\"", getArmatureName().c_str(),
               getDataName().c_str(), animation.c_str());
        missing::note("animation", getDataName() + "/" + getArmatureName() + "/" + animation);
    }
    return anim;
}

bool SkeletonNode::play(const std::string& animation, int playCount) {
    return gotoAndPlayByFrame(animation, 0, playCount);
}

bool SkeletonNode::gotoAndPlayByFrame(const std::string& animation, int frame, int playCount) {
    const SkeletonAnimation* anim = findOrLog(animation);
    if (!anim) return false;
    animation_ = anim;
    // An out-of-range frame is pulled to the nearest end: with 10 frames, 25 becomes 9 and -3
    // becomes 0.
    position_ = std::clamp(frame, 0, anim->frameCount - 1);
    // A negative count takes the one in the data; 0 is kept, as it means endless.
    playCount_ = playCount < 0 ? anim->playCount : playCount;
    loopsDone_ = 0;
    playing_ = true;
    completed_ = false;
    // Start is sent by the next update(). Playing again before then replaces the animation and
    // still gives a single Start.
    startPending_ = true;
    return true;
}

bool SkeletonNode::gotoAndStopByFrame(const std::string& animation, int frame) {
    const SkeletonAnimation* anim = findOrLog(animation);
    if (!anim) return false;
    animation_ = anim;
    position_ = std::clamp(frame, 0, anim->frameCount - 1);
    playing_ = false;
    completed_ = false;
    startPending_ = false;
    return true;
}

void SkeletonNode::stop() {
    playing_ = false;
    // A play() stopped before its first update() therefore never reports Start.
    startPending_ = false;
}

void SkeletonNode::stop(const std::string& animation) {
    if (animation_ && animation_->name == animation) stop();
}

const std::string& SkeletonNode::getLastAnimationName() const { return animation_ ? animation_->name : kEmpty; }

// The fraction is dropped, so position 4.9 still shows frame 4.
int SkeletonNode::getCurrentFrame() const { return static_cast<int>(position_); }

bool SkeletonNode::hasAnimation(const std::string& animation) const {
    return armature_ && armature_->findAnimation(animation);
}

std::vector<std::string> SkeletonNode::getAnimationNames() const {
    std::vector<std::string> names;
    if (armature_)
        for (const auto& a : armature_->animations) names.push_back(a.name);
    return names;
}

const std::string& SkeletonNode::getArmatureName() const { return armature_ ? armature_->name : kEmpty; }
const std::string& SkeletonNode::getDataName() const { return data_ ? data_->name : kEmpty; }

void SkeletonNode::onEnter() {
    Node::onEnter();
    scheduleUpdate();
}

void SkeletonNode::emit(SkeletonEventType type) {
    // The name is copied into the event, so it stays right when a listener switches to another
    // animation.
    pending_.push_back(SkeletonEvent{type, animation_ ? animation_->name : std::string{}, this});
}

void SkeletonNode::update(float dt) {
    // Handled before the position moves, so Start precedes the loop events even when this same
    // step ends the animation.
    if (startPending_) {
        startPending_ = false;
        emit(SkeletonEventType::Start);
    }
    if (playing_ && animation_ && dt > 0.f) {
        const double frames = animation_->frameCount;
        position_ += static_cast<double>(dt) * data_->frameRate * timeScale_;
        if (position_ >= frames) {
            // One long step may cross several loops: with 10 frames, position 33 gives 3 passes.
            const double passes = std::floor(position_ / frames);
            // Endless play gives -1, which fails the test below and so never completes.
            const int remaining = playCount_ == 0 ? -1 : playCount_ - loopsDone_;
            if (remaining > 0 && passes >= remaining) {
                // The last pass ends here: stand on the final frame.
                for (int i = 0; i < std::min(remaining - 1, kMaxLoopEventsPerUpdate); ++i)
                    emit(SkeletonEventType::LoopComplete);
                // With 10 frames, 2 plays and position 33, one LoopComplete and then Complete are
                // queued, and the position becomes 9. The final pass is reported as Complete
                // alone.
                loopsDone_ = playCount_;
                position_ = frames - 1;
                playing_ = false;
                completed_ = true;
                emit(SkeletonEventType::Complete);
            } else {
                // The cap keeps the conversion to int in range after an enormous step.
                const int loops = static_cast<int>(std::min(passes, 1e9));
                for (int i = 0; i < std::min(loops, kMaxLoopEventsPerUpdate); ++i)
                    emit(SkeletonEventType::LoopComplete);
                // Endless play keeps the count at 0, so it cannot overflow however long it runs.
                loopsDone_ = playCount_ == 0 ? 0 : loopsDone_ + loops;
                // Uses the uncapped passes, so the position lands back inside the loop: 33 becomes
                // 3, and no time is lost at the seam.
                position_ -= passes * frames;
            }
        }
    }
    if (pending_.empty()) return;
    // The listener may remove this node from its parent, which could free it mid-loop.
    RefPtr<SkeletonNode> keep(this);
    // The queue is moved out first, so anything queued while listeners run goes to a later
    // delivery and cannot disturb this loop.
    std::vector<SkeletonEvent> events;
    events.swap(pending_);
    for (const auto& e : events)
        if (listener_) listener_(e);
}

void SkeletonNode::draw(DrawContext& ctx, const Affine& world) {
    if (!animation_) return;
    const SkeletonKey* key = animation_->keyAt(getCurrentFrame());
    if (!key) return;
    const Color3B tint = getDisplayedColor();
    const uint8_t opacity = getDisplayedOpacity();
    for (const auto& pose : key->poses) {
        const Rect* region = nullptr;
        if (atlas_) {
            auto it = atlas_->regions.find(pose.picture);
            if (it != atlas_->regions.end()) region = &it->second;
        }
        if (!region) continue;  // reported when the display was built
        // Centred on the pose's origin, so rotation and scale act about the picture's middle: 64
        // by 32 starts at (-32, -16).
        const Rect dest(-region->size.width * 0.5f, -region->size.height * 0.5f, region->size.width,
                        region->size.height);
        // Adding 127 rounds to nearest: 150 and 100 give 59, where plain division would give 58.
        const auto alpha = static_cast<uint8_t>((opacity * pose.opacity + 127) / 255);
        ctx.addQuad(this, world * poseTransform(pose), texture_.get(), *region, dest, Color4B(tint, alpha),
                    grayscale_);
    }
}

}  // namespace qv
