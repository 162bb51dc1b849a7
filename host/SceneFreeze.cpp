/*
 * Walks a node tree depth first, pausing each running node and holding a reference to it, so that
 * thawing wakes those nodes alone.
 */
#include "host/SceneFreeze.h"

#include <utility>

#include "engine/scene/Node.h"

namespace qvhost {

void SceneFreeze::freeze(qv::Node* root, const qv::Node* keep) {
    if (root) pauseTree(root, keep);
}

void SceneFreeze::pauseTree(qv::Node* node, const qv::Node* keep) {
    if (node == keep) return;
    // A node already paused is not recorded, yet its children are still visited.
    if (!node->isPausedByUser()) {
        node->pause();
        paused_.emplace_back(node);
    }
    for (qv::Node* child : node->getProtectedChildren()) pauseTree(child, keep);
    for (qv::Node* child : node->getChildren()) pauseTree(child, keep);
}

void SceneFreeze::thaw() {
    // The list is emptied before any node resumes, and its references keep nodes alive until then.
    std::vector<qv::RefPtr<qv::Node>> nodes = std::move(paused_);
    paused_.clear();
    for (const auto& node : nodes)
        if (node->isPausedByUser()) node->resume();
}

}  // namespace qvhost
