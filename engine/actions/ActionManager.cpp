/*
 * Steps the actions of every node and lets actions and targets be removed at any moment, even from
 * inside a running step. Each target has one Element, shared between a list that update walks in
 * order and a map used for lookup. Removal only empties slots and marks the manager dirty; compact
 * shrinks the containers later, once no pass is under way. An action is retained when added and
 * released in releaseSlot, the one place where a slot gives it up.
 */
#include "engine/actions/ActionManager.h"

#include <algorithm>

#include "engine/actions/Action.h"
#include "engine/core/Log.h"
#include "engine/nodes/Node.h"

namespace qv {

struct ActionManager::Element {
    // Not retained here; update holds a reference to the node only while it steps that node's
    // actions.
    Node* target = nullptr;
    std::vector<Slot> slots;  // null slots are removed actions waiting for compaction
    bool paused = false;
    bool removed = false;
};

ActionManager::ActionManager() = default;

ActionManager::~ActionManager() { removeAllActions(); }

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) {
        QV_LOG("ActionManager::addAction: missing action or target");
        return;
    }
    if (action->getTarget()) {
        QV_LOG("ActionManager::addAction: the action is already running");
        return;
    }
    std::shared_ptr<Element> e;
    auto it = byTarget_.find(target);
    if (it == byTarget_.end()) {
        e = std::make_shared<Element>();
        e->target = target;
        e->paused = paused;
        elements_.push_back(e);
        byTarget_[target] = e;
    } else {
        // A target that is already known keeps its own paused state; the argument counts only when
        // the element is created.
        e = it->second;
    }
    action->retain();
    // The stamp keeps an action added during a pass from being stepped in that pass: added in pass
    // 7, it first moves in pass 8.
    e->slots.push_back(Slot{action, updating_ ? pass_ : 0});
    action->startWithTarget(target);
}

void ActionManager::releaseSlot(Slot& slot) {
    Action* a = slot.action;
    if (!a) return;
    // Emptied before stop() runs, so a call back into the manager from there finds no action in
    // this slot and cannot release it twice.
    slot.action = nullptr;
    dirty_ = true;
    a->stop();
    a->release();
}

void ActionManager::removeAction(Action* action) {
    if (!action) return;
    auto it = byTarget_.find(action->getOriginalTarget());
    if (it == byTarget_.end()) return;
    for (Slot& s : it->second->slots) {
        if (s.action == action) {
            releaseSlot(s);
            break;
        }
    }
    // During a pass update is walking these vectors by index, so shrinking them has to wait until
    // it ends.
    if (!updating_) compact();
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    auto it = byTarget_.find(target);
    if (it == byTarget_.end()) return;
    for (Slot& s : it->second->slots) {
        if (s.action && s.action->getTag() == tag) {
            releaseSlot(s);
            break;
        }
    }
    if (!updating_) compact();
}

void ActionManager::removeAllActionsByTag(int tag, Node* target) {
    auto it = byTarget_.find(target);
    if (it == byTarget_.end()) return;
    for (Slot& s : it->second->slots)
        if (s.action && s.action->getTag() == tag) releaseSlot(s);
    if (!updating_) compact();
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    auto it = byTarget_.find(target);
    if (it == byTarget_.end()) return;
    std::shared_ptr<Element> e = it->second;
    // Taken out of the map before any action is stopped, so an action added to the same node from
    // a stop() gets a fresh element instead of joining this dying one.
    byTarget_.erase(it);
    e->removed = true;
    dirty_ = true;
    for (Slot& s : e->slots) releaseSlot(s);
    if (!updating_) compact();
}

void ActionManager::removeAllActions() {
    // The loop runs over a copy because stopping an action may call back and change elements_.
    std::vector<std::shared_ptr<Element>> all = elements_;
    byTarget_.clear();
    for (auto& e : all) {
        e->removed = true;
        for (Slot& s : e->slots) releaseSlot(s);
    }
    dirty_ = true;
    if (!updating_) compact();
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    auto it = byTarget_.find(target);
    if (it == byTarget_.end()) return nullptr;
    for (const Slot& s : it->second->slots)
        if (s.action && s.action->getTag() == tag) return s.action;
    return nullptr;
}

size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    auto it = byTarget_.find(target);
    if (it == byTarget_.end()) return 0;
    return static_cast<size_t>(std::count_if(it->second->slots.begin(), it->second->slots.end(),
                                             [](const Slot& s) { return s.action != nullptr; }));
}

size_t ActionManager::getNumberOfRunningActions() const {
    size_t n = 0;
    for (const auto& [target, e] : byTarget_) n += getNumberOfRunningActionsInTarget(target);
    return n;
}

void ActionManager::pauseTarget(Node* target) {
    auto it = byTarget_.find(target);
    // Nothing is remembered for a node without actions: the flag lives in the element and goes
    // with it when the last action does.
    if (it != byTarget_.end()) it->second->paused = true;
}

void ActionManager::resumeTarget(Node* target) {
    auto it = byTarget_.find(target);
    if (it != byTarget_.end()) it->second->paused = false;
}

bool ActionManager::isTargetPaused(const Node* target) const {
    auto it = byTarget_.find(target);
    return it != byTarget_.end() && it->second->paused;
}

void ActionManager::compact() {
    if (!dirty_) return;
    dirty_ = false;
    for (auto& e : elements_) {
        if (e->removed) continue;
        auto& slots = e->slots;
        slots.erase(std::remove_if(slots.begin(), slots.end(), [](const Slot& s) { return !s.action; }),
                    slots.end());
        if (slots.empty()) {
            e->removed = true;
            auto it = byTarget_.find(e->target);
            // The node may have gained a newer element since, and that entry must stay; only an
            // entry for this very element is erased.
            if (it != byTarget_.end() && it->second == e) byTarget_.erase(it);
        }
    }
    elements_.erase(std::remove_if(elements_.begin(), elements_.end(), [](const auto& e) { return e->removed; }),
                    elements_.end());
}

void ActionManager::update(float dt) {
    ++pass_;
    updating_ = true;
    // Indices stay valid during the pass: removals only null slots, additions append.
    for (size_t ei = 0; ei < elements_.size(); ++ei) {
        // A copy of the pointer, since an action that adds one for a new target can make elements_
        // reallocate.
        std::shared_ptr<Element> e = elements_[ei];
        if (e->removed || e->paused) continue;
        // An action may remove its own node; keep the node alive until its actions are done.
        Node* target = e->target;
        target->retain();
        for (size_t si = 0; si < e->slots.size(); ++si) {
            Action* a = e->slots[si].action;
            if (!a || e->slots[si].addedIn == pass_) continue;
            a->retain();
            a->step(dt);
            // The step may have removed the action, leaving this slot null and already released.
            // The slot is looked up again by index because an added action can move the vector's
            // storage.
            if (e->slots[si].action == a && a->isDone()) releaseSlot(e->slots[si]);
            a->release();
            // A step that removed or paused its own target also stops the node's remaining actions
            // for this pass.
            if (e->removed || e->paused) break;
        }
        target->release();
    }
    updating_ = false;
    compact();
}

}  // namespace qv
