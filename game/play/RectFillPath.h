// The cat's body along the drawn path. The body is built from rounded nine-slice pieces cut from
// the worn skin's body picture: every straight run of the path is one stretched bar with a rounded
// square at each end, so bends and ends are rounded and a long run costs three pieces. Growing by
// a cell stretches a new piece out of the previous cell while the head slides on; cutting back
// undoes the removed cells one after another with the head backing through them.
//
// Steps are timed on the wall clock, not on frame time, so a stalled frame finishes them at once
// on the next one. Pieces are pooled for the level: a redraw creates sprites only when the body
// needs more pieces than ever before. The head and tail belong to the screen; the renderer only
// tells its owner (RectFillPathParent) where the head goes and which head animation to play.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/Types.h"
#include "engine/scene/Layer.h"

namespace qv {
class NineSliceSprite;
struct SpriteFrame;
}

// What the renderer asks of the screen that owns the head (both play screens provide it).
class RectFillPathParent {
public:
    virtual ~RectFillPathParent() = default;
    // Place and turn the head (degrees, clockwise).
    virtual void updateCatHeadPos(const qv::Vec2& pixel, const float& rotation) = 0;
    // Order head and tail; the renderer always passes false.
    virtual void onShowCover(bool show) = 0;
    // 2: the head's idle pose, 3: its special animation.
    virtual void playAniMation(const int& which) = 0;
};

class RectFillPath : public qv::Layer {
public:
    // Direction of one step between neighbouring grid points.
    enum _Dir { kDirNone = 0, kDirRight = 1, kDirDown = 2, kDirLeft = 3, kDirUp = 4 };
    // One straight run of the static body; direction none for a run of a single cell.
    struct _DrawRectInfo {
        qv::Vec2 start;
        qv::Vec2 end;
        _Dir dir = kDirNone;
    };
    enum _AniType { kAniForward = 0, kAniBackward = 1 };
    // One animation step: times are wall-clock milliseconds, points are pixels.
    struct _AniStep {
        _Dir dir = kDirNone;
        _AniType type = kAniForward;
        double start = 0.0;
        double end = 0.0;
        float duration = 0.f;
        qv::Vec2 from;
        qv::Vec2 to;
        qv::NineSliceSprite* piece = nullptr;
        qv::NineSliceSprite* extra = nullptr;
    };

    static constexpr float kPieceSize = 135.f;
    static constexpr float kCapInset = 45.f;
    static constexpr float kGrowMs = 50.f;
    static constexpr float kHeadAniSeconds = 0.4f;

    static RectFillPath* create();
    bool init() override;
    void initWithParent(RectFillPathParent* parent, const int& kind);

    // Makes the body follow a new path (tail first). refreshSkin re-tints every piece with the
    // worn skin and redraws even when the length did not change.
    void setFillRectPath(const std::vector<qv::Vec2>& path, bool refreshSkin);
    // While stopped, new paths are ignored (from the win until the next level).
    void stopDrawAct(bool stop) { stopped_ = stop; }
    // Finishes any running step at once, so the body is complete (before a video, ...).
    void fixedRareOccasionBugs();
    // The win pulse of the whole body.
    void showWinEffect();
    // Forgets everything: pieces, steps, paths, flags.
    void resetView();

    void update(float dt) override;

    // ---- rules, also used by tests
    static _Dir dirOf(const qv::Vec2& a, const qv::Vec2& b);
    // Head rotation for a step direction: right -90, down 0, left 90, up 180.
    static float headRotation(_Dir dir);
    static std::vector<_DrawRectInfo> mergeRuns(const std::vector<qv::Vec2>& path);
    // A part (pixels from the picture's top-left) of the skins' body picture: the atlas frame of
    // that name when an atlas has it, else the picture file.
    static std::shared_ptr<const qv::SpriteFrame> bodyPicture(const qv::Rect& part);
    // Whole backward animation time (ms) for cutting k points.
    static float backwardTotalMs(std::size_t k);

    // ---- state, for the screens and tests
    bool isStopped() const { return stopped_; }
    bool isAnimating() const { return animating_; }
    bool isHeadAniRunning() const { return headAniRunning_; }
    int getParentKind() const { return parentKind_; }
    const std::vector<qv::Vec2>& getPath() const { return path_; }
    const std::vector<_DrawRectInfo>& getRuns() const { return runs_; }
    const std::vector<_AniStep>& getSteps() const { return steps_; }
    const std::vector<qv::NineSliceSprite*>& getPool() const { return pool_; }
    const std::vector<qv::NineSliceSprite*>& getPiecesInUse() const { return inUse_; }
    std::size_t getOldCount() const { return oldCount_; }
    std::size_t getNewCount() const { return newCount_; }

private:
    static double nowMs();
    qv::NineSliceSprite* takePiece();
    void redraw(const std::vector<_DrawRectInfo>& runs);
    void redrawPath(const std::vector<qv::Vec2>& path);
    void placeSquare(const qv::Vec2& cell);
    void stretch(qv::NineSliceSprite* piece, const qv::Vec2& a, const qv::Vec2& b) const;
    void placeHeadAtEnd();
    void finishSteps();
    void buildBackwardSteps(std::size_t removed, float totalMs);
    void buildForwardStep(float durationMs);
    bool isHeldByStep(const qv::NineSliceSprite* piece) const;
    float scale() const;

    RectFillPathParent* parent_ = nullptr;
    int parentKind_ = 0;
    std::vector<qv::Vec2> path_;
    std::vector<qv::Vec2> previousPath_;
    std::vector<_DrawRectInfo> runs_;
    std::vector<_AniStep> steps_;
    std::vector<qv::NineSliceSprite*> pool_;   // children of this node; the tree owns them
    std::vector<qv::NineSliceSprite*> inUse_;
    std::size_t oldCount_ = 0;
    std::size_t newCount_ = 0;
    bool shortened_ = false;  // the last change cut the body back
    bool animating_ = false;
    bool headAniArmed_ = false;
    bool headAniRunning_ = false;
    bool stopped_ = false;
    qv::Node* timing_ = nullptr;
};
