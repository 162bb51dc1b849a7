// The game standing still under a full-screen advertisement. On a phone the advertisement is an
// activity of its own that covers the game's: the game goes to the background, its frame loop
// stops, and nothing of it moves until the advertisement is closed. Here the advertisement is
// drawn by the game's own frame loop, so the loop cannot stop; instead every node of the scene
// but the advertisement is paused (timers, actions, touch and key listeners): the level clock,
// the countdown, a match opponent and every animation wait, and go on where they were once the
// advertisement is gone. Wall-clock time passes, as it does on a phone.
#pragma once

#include <vector>

#include "engine/core/Ref.h"

namespace qv {
class Node;
}

namespace qvhost {

class SceneFreeze {
public:
    SceneFreeze() = default;
    ~SceneFreeze() { thaw(); }
    SceneFreeze(const SceneFreeze&) = delete;
    SceneFreeze& operator=(const SceneFreeze&) = delete;

    // Pauses root and everything under it except keep and its subtree. Nodes the game paused
    // itself are left alone, so thaw() does not wake them.
    void freeze(qv::Node* root, const qv::Node* keep);
    // Resumes what freeze() paused; nothing the second time.
    void thaw();
    bool frozen() const { return !paused_.empty(); }

private:
    void pauseTree(qv::Node* node, const qv::Node* keep);

    std::vector<qv::RefPtr<qv::Node>> paused_;
};

}  // namespace qvhost
