// Runs the actions of every node, once per frame, in the order the nodes first got an action
// and, per node, in the order the actions were run. A node's actions can be paused as a group
// (the node left the scene or was paused). Actions may start or stop actions (their own
// included) and remove nodes while they run; an action started during a frame first advances
// on the next frame.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace qv {

class Action;
class Node;

class ActionManager {
public:
    ActionManager();
    ~ActionManager();
    ActionManager(const ActionManager&) = delete;
    ActionManager& operator=(const ActionManager&) = delete;

    // Retains and starts the action on target. paused applies when the target has no
    // running actions yet (otherwise the target keeps its state).
    void addAction(Action* action, Node* target, bool paused);
    void removeAction(Action* action);
    // The first action of the target with the tag.
    void removeActionByTag(int tag, Node* target);
    void removeAllActionsByTag(int tag, Node* target);
    void removeAllActionsFromTarget(Node* target);
    void removeAllActions();

    Action* getActionByTag(int tag, const Node* target) const;
    size_t getNumberOfRunningActionsInTarget(const Node* target) const;
    size_t getNumberOfRunningActions() const;

    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    bool isTargetPaused(const Node* target) const;

    // One frame.
    void update(float dt);

private:
    struct Slot {
        Action* action;
        uint64_t addedIn;  // update pass during which it was added; 0 otherwise
    };
    struct Element;
    void releaseSlot(Element& e, Slot& slot);
    void retire(Element& e);
    void compactElement(Element& e);
    void sweepIfMostlyRetired();
    void sweep();
    void compact();

    std::vector<std::shared_ptr<Element>> elements_;
    std::unordered_map<const Node*, std::shared_ptr<Element>> byTarget_;
    size_t retired_ = 0;  // elements of elements_ marked removed
    uint64_t pass_ = 0;
    bool updating_ = false;
    bool dirty_ = false;
};

}  // namespace qv
