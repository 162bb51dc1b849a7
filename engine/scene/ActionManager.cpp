#include "engine/scene/ActionManager.h"

#include <algorithm>

#include "engine/scene/Action.h"
#include "engine/core/Log.h"
#include "engine/scene/Node.h"

namespace qv {

struct ActionManager::Element {
    Node* target = nullptr;
    std::vector<Slot> slots;  // null slots are removed actions waiting for compaction
    bool paused = false;
    bool removed = false;     // retired; left in elements_ until the next sweep
    bool hasHoles = false;    // some slot is null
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
        e = it->second;
    }
    action->retain();
    e->slots.push_back(Slot{action, updating_ ? pass_ : 0});
    action->startWithTarget(target);
}

void ActionManager::releaseSlot(Element& e, Slot& slot) {
    Action* a = slot.action;
    if (!a) return;
    slot.action = nullptr;
    e.hasHoles = true;
    dirty_ = true;
    a->stop();
    a->release();
}

void ActionManager::removeAction(Action* action) {
    if (!action) return;
    auto it = byTarget_.find(action->getOriginalTarget());
    if (it == byTarget_.end()) return;
    std::shared_ptr<Element> e = it->second;
    for (size_t i = 0; i < e->slots.size(); ++i) {
        if (e->slots[i].action == action) {
            releaseSlot(*e, e->slots[i]);
            break;
        }
    }
    if (!updating_) compactElement(*e);
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    auto it = byTarget_.find(target);
    if (it == byTarget_.end()) return;
    std::shared_ptr<Element> e = it->second;
    for (size_t i = 0; i < e->slots.size(); ++i) {
        if (e->slots[i].action && e->slots[i].action->getTag() == tag) {
            releaseSlot(*e, e->slots[i]);
            break;
        }
    }
    if (!updating_) compactElement(*e);
}

void ActionManager::removeAllActionsByTag(int tag, Node* target) {
    auto it = byTarget_.find(target);
    if (it == byTarget_.end()) return;
    std::shared_ptr<Element> e = it->second;
    // By index: stopping an action may start another one on the same node.
    for (size_t i = 0; i < e->slots.size(); ++i)
        if (e->slots[i].action && e->slots[i].action->getTag() == tag) releaseSlot(*e, e->slots[i]);
    if (!updating_) compactElement(*e);
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    auto it = byTarget_.find(target);
    if (it == byTarget_.end()) return;
    std::shared_ptr<Element> e = it->second;
    retire(*e);
    // Stopping an action may start another on this node; it gets a fresh element.
    for (size_t i = 0; i < e->slots.size(); ++i) releaseSlot(*e, e->slots[i]);
    if (!updating_) sweepIfMostlyRetired();
}

void ActionManager::removeAllActions() {
    std::vector<std::shared_ptr<Element>> all = elements_;
    byTarget_.clear();
    for (auto& e : all) {
        if (!e->removed) {
            e->removed = true;
            ++retired_;
        }
        for (size_t i = 0; i < e->slots.size(); ++i) releaseSlot(*e, e->slots[i]);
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

void ActionManager::retire(Element& e) {
    if (e.removed) return;
    e.removed = true;
    ++retired_;
    auto it = byTarget_.find(e.target);
    if (it != byTarget_.end() && it->second.get() == &e) byTarget_.erase(it);
}

// Only this node's slots: removing the actions of one node must not cost a pass over all nodes
// (tearing down a board of many cells would be quadratic).
void ActionManager::compactElement(Element& e) {
    if (!e.hasHoles || e.removed) return;
    e.hasHoles = false;
    auto& slots = e.slots;
    slots.erase(std::remove_if(slots.begin(), slots.end(), [](const Slot& s) { return !s.action; }), slots.end());
    if (slots.empty()) {
        retire(e);
        sweepIfMostlyRetired();
    }
}

// Retired elements wait in the run list and are dropped in one pass once they are at least
// half of it, so each removal costs O(1) on average and the run order is kept.
void ActionManager::sweepIfMostlyRetired() {
    if (retired_ * 2 >= elements_.size()) sweep();
}

void ActionManager::sweep() {
    if (retired_ == 0) return;
    elements_.erase(std::remove_if(elements_.begin(), elements_.end(), [](const auto& e) { return e->removed; }),
                    elements_.end());
    retired_ = 0;
}

void ActionManager::compact() {
    if (dirty_) {
        dirty_ = false;
        for (const auto& e : elements_) {
            if (e->removed || !e->hasHoles) continue;
            e->hasHoles = false;
            auto& slots = e->slots;
            slots.erase(std::remove_if(slots.begin(), slots.end(), [](const Slot& s) { return !s.action; }),
                        slots.end());
            if (slots.empty()) retire(*e);
        }
    }
    sweep();
}

void ActionManager::update(float dt) {
    ++pass_;
    updating_ = true;
    // Indices stay valid during the pass: removals only null slots, additions append.
    for (size_t ei = 0; ei < elements_.size(); ++ei) {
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
            if (e->slots[si].action == a && a->isDone()) releaseSlot(*e, e->slots[si]);
            a->release();
            if (e->removed || e->paused) break;
        }
        target->release();
    }
    updating_ = false;
    compact();
}

}  // namespace qv
