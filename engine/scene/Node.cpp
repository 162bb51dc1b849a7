/*
 * Keeps the scene tree and what a node derives from its place in it: transforms, displayed colour
 * and opacity, and running state. Children sit in two lists, ordinary and protected, both sorted
 * by z-order, and each entry holds a reference. Additions go through attach and removals through
 * detachFrom, except in the destructor. Both raise a generation counter, by which cached orders
 * can be recognised as stale. Entering or leaving the running tree resumes or pauses the node's
 * timers, actions and listeners, which live in the director's managers. Drawing walks the sorted
 * lists and passes the world transform down.
 */
#include "engine/scene/Node.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Action.h"
#include "engine/scene/ActionManager.h"
#include "engine/scene/Director.h"
#include "engine/core/Event.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/core/Log.h"
#include "engine/core/Scheduler.h"
#include "engine/scene/Scene.h"

namespace qv {
namespace {

// Arrival stamps break z-order ties: smaller = added earlier.
uint64_t g_arrival = 0;
// See Node::treeGeneration().
uint64_t g_treeGeneration = 1;

// These three need a director. The destructor does not use them; it asks peekInstance, which may
// give null.
Scheduler* scheduler() { return Director::getInstance()->getScheduler(); }
ActionManager* actions() { return Director::getInstance()->getActionManager(); }
EventDispatcher* dispatcher() { return Director::getInstance()->getEventDispatcher(); }

uint8_t mulChannel(uint8_t own, uint8_t parent) {
    // Rounds down: 128 by 129 gives 64. A parent value of 255 leaves the own value exactly as it
    // is, which is why 255 and white stand for no influence.
    return static_cast<uint8_t>(static_cast<double>(own) * parent / 255.0);
}

// Exact sine and cosine for quarter turns, so 90-degree rotations leave no float dust.
void sinCosDegrees(float degrees, float& s, float& c) {
    const double d = std::fmod(static_cast<double>(degrees), 360.0);
    const double q = d / 90.0;
    if (q == std::floor(q)) {
        // fmod and % keep the sign, so the extra 4 brings the result into 0 to 3: -90 degrees
        // gives -1, then 3, hence a sine of -1 and a cosine of 0.
        const int quarter = (static_cast<int>(q) % 4 + 4) % 4;
        static constexpr float kSin[4] = {0.f, 1.f, 0.f, -1.f};
        static constexpr float kCos[4] = {1.f, 0.f, -1.f, 0.f};
        s = kSin[quarter];
        c = kCos[quarter];
        return;
    }
    const double rad = d * 3.14159265358979323846 / 180.0;
    s = static_cast<float>(std::sin(rad));
    c = static_cast<float>(std::cos(rad));
}

// Holds references to a child list so callbacks may reshape the tree while we walk it.
class ChildSnapshot {
public:
    // The references keep removed nodes alive, not attached. A walker whose step needs a current
    // child has to check parent_ again.
    explicit ChildSnapshot(const std::vector<Node*>& children) : nodes_(children) {
        for (Node* n : nodes_) n->retain();
    }
    ~ChildSnapshot() {
        for (Node* n : nodes_) n->release();
    }
    // A copy would release references it never took.
    ChildSnapshot(const ChildSnapshot&) = delete;
    ChildSnapshot& operator=(const ChildSnapshot&) = delete;
    const std::vector<Node*>& nodes() const { return nodes_; }

private:
    std::vector<Node*> nodes_;
};

}  // namespace

Node::Node() = default;

Node* Node::create() {
    auto* n = new (std::nothrow) Node();
    if (n && n->init()) {
        // The pool owns the new node, so a caller must retain it or add it to a parent to keep it.
        n->autorelease();
        return n;
    }
    delete n;
    return nullptr;
}

bool Node::init() { return true; }

uint64_t Node::treeGeneration() { return g_treeGeneration; }

Node::~Node() {
    // Children let go here leave without detachFrom; a new node may take one's address.
    if (!children_.empty() || !protectedChildren_.empty()) ++g_treeGeneration;
    // The managers know this node by its address, so its actions, timers and listeners must go
    // before the memory does. With no director there is nothing to clear.
    if (Director* d = Director::peekInstance()) {
        d->getActionManager()->removeAllActionsFromTarget(this);
        d->getScheduler()->unscheduleAllForTarget(this);
        d->getEventDispatcher()->removeEventListenersForTarget(this);
    }
    for (auto* list : {&children_, &protectedChildren_}) {
        for (Node* c : *list) {
            // Someone else may still hold the child; clearing the link keeps it from pointing at a
            // dead parent. onExit and cleanup are not called on this path.
            c->parent_ = nullptr;
            c->release();
        }
        list->clear();
    }
    if (userObject_) userObject_->release();
}

// ----- tree -----

void Node::addChild(Node* child) {
    // Null is caught here because the child's own z-order is read for the call; the other
    // overloads leave that check to canAdopt.
    if (child) doAddChild(child, child->localZOrder_, INVALID_TAG, std::string(), false, false);
    else QV_LOG("Node::addChild: child is null");
}

void Node::addChild(Node* child, int localZOrder) {
    // With both flags false, the tag and name passed here are ignored and the child keeps its own.
    doAddChild(child, localZOrder, INVALID_TAG, std::string(), false, false);
}

void Node::addChild(Node* child, int localZOrder, int tag) {
    doAddChild(child, localZOrder, tag, std::string(), true, false);
}

void Node::addChild(Node* child, int localZOrder, const std::string& name) {
    doAddChild(child, localZOrder, INVALID_TAG, name, false, true);
}

bool Node::canAdopt(const Node* child, const char* caller) const {
    if (!child) {
        QV_LOG("%s: child is null", caller);
        return false;
    }
    if (child->parent_) {
        QV_LOG("%s: child already has a parent", caller);
        return false;
    }
    // Finds the child if it is this node or one of its ancestors. Such a link would close a loop,
    // and walks up the parents, as in getScene, would never end.
    for (const Node* p = this; p; p = p->parent_) {
        if (p == child) {
            QV_LOG("%s: a node cannot be added below itself", caller);
            return false;
        }
    }
    return true;
}

void Node::doAddChild(Node* child, int localZOrder, int tag, const std::string& name, bool setTag,
                      bool setName) {
    if (!canAdopt(child, "Node::addChild")) return;
    if (setTag) child->tag_ = tag;
    if (setName) child->name_ = name;
    insertChild(child, localZOrder);
}

// Checks nothing itself; doAddChild has run canAdopt before this call.
void Node::insertChild(Node* child, int localZOrder) { attach(children_, child, localZOrder); }

void Node::addProtectedChild(Node* child, int localZOrder) {
    if (canAdopt(child, "Node::addProtectedChild")) attach(protectedChildren_, child, localZOrder);
}

void Node::attach(std::vector<Node*>& list, Node* child, int localZOrder) {
    child->retain();
    child->parent_ = this;
    child->localZOrder_ = localZOrder;
    child->orderOfArrival_ = ++g_arrival;
    // upper_bound lands behind equal values, so a child added later is drawn later: adding z 0 to
    // a list of 0, 0, 5 puts it third.
    auto pos = std::upper_bound(list.begin(), list.end(), localZOrder,
                                [](int z, const Node* n) { return z < n->localZOrder_; });
    list.insert(pos, child);
    ++g_treeGeneration;
    // The displayed values are settled before onEnter, so code run there sees the final ones. A
    // parent that does not cascade passes on full opacity and white.
    child->updateDisplayedOpacity(cascadeOpacity_ ? displayedOpacity_ : 255);
    child->updateDisplayedColor(cascadeColor_ ? displayedColor_ : Color3B::white());
    // Last on purpose: onEnter may run code that removes the child or changes the list, and
    // nothing after it relies on either.
    if (running_ && !child->running_) child->onEnter();
}

bool Node::isProtectedChild(const Node* child) const {
    // parent_ is the same for both kinds of child, so the list has to be searched to tell them
    // apart.
    return child && child->parent_ == this &&
           std::find(protectedChildren_.begin(), protectedChildren_.end(), child) != protectedChildren_.end();
}

void Node::removeChild(Node* child, bool cleanup) {
    if (!child || child->parent_ != this) return;
    // A protected child has the same parent_; this search keeps it from being removed as an
    // ordinary one.
    if (std::find(children_.begin(), children_.end(), child) == children_.end()) return;
    detachFrom(children_, child, cleanup);
}

void Node::removeProtectedChild(Node* child, bool cleanup) {
    if (isProtectedChild(child)) detachFrom(protectedChildren_, child, cleanup);
}

void Node::detachFrom(std::vector<Node*>& list, Node* c, bool cleanup) {
    // onExit and cleanup run user code that may remove this child itself; keep it alive.
    c->retain();
    // onExit and cleanup run while the child is still attached, so code in them can reach the
    // parent.
    if (c->running_) c->onExit();
    if (cleanup) c->cleanup();
    auto it = std::find(list.begin(), list.end(), c);
    // If the callbacks have already taken the child out, the list's reference is gone too and must
    // not be released again.
    if (it != list.end() && c->parent_ == this) {
        list.erase(it);
        ++g_treeGeneration;
        c->parent_ = nullptr;
        // Without a parent the node shows its own opacity and colour again.
        c->updateDisplayedOpacity(255);
        c->updateDisplayedColor(Color3B::white());
        c->release();
    }
    // Gives back the temporary reference; this may destroy the child, so it is not touched
    // afterwards.
    c->release();
}

void Node::detachAll(std::vector<Node*>& list, bool cleanup) {
    // Removing one child may run code that removes or adds others. Those already gone are skipped
    // below, and those added meanwhile are not in the snapshot and stay.
    ChildSnapshot snap(list);
    for (Node* c : snap.nodes()) {
        if (c->parent_ != this) continue;
        if (std::find(list.begin(), list.end(), c) != list.end()) detachFrom(list, c, cleanup);
    }
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* c = getChildByTag(tag)) removeChild(c, cleanup);
}

void Node::removeChildByName(const std::string& name, bool cleanup) {
    if (Node* c = getChildByName(name)) removeChild(c, cleanup);
}

void Node::removeFromParentAndCleanup(bool cleanup) {
    if (!parent_) return;
    // A protected child asked to leave goes too, rather than staying silently in place.
    if (parent_->isProtectedChild(this)) parent_->removeProtectedChild(this, cleanup);
    else parent_->removeChild(this, cleanup);
}

// Protected children stay; removeAllProtectedChildren takes those out.
void Node::removeAllChildrenWithCleanup(bool cleanup) { detachAll(children_, cleanup); }

bool Node::reparent(Node* newParent) { return reparent(newParent, localZOrder_); }

bool Node::reparent(Node* newParent, int localZOrder) {
    if (!newParent) {
        QV_LOG("Node::reparent: new parent is null");
        return false;
    }
    // Checked before detaching, so a refused move leaves the node in place.
    for (const Node* p = newParent; p; p = p->parent_) {
        if (p == this) {
            QV_LOG("Node::reparent: a node cannot be moved below itself");
            return false;
        }
    }
    // An ordinary child of the same parent is just reordered, without leaving and entering. A
    // protected child goes on below and comes back as an ordinary one.
    if (parent_ == newParent && !newParent->isProtectedChild(this)) {
        setLocalZOrder(localZOrder);
        return true;
    }
    // The old parent may hold the only reference.
    RefPtr<Node> keep(this);
    // Without cleanup, actions and timers survive the move: onExit pauses them and onEnter resumes
    // them if the new parent is running.
    removeFromParentAndCleanup(false);
    newParent->addChild(this, localZOrder);
    return parent_ != nullptr;
}

void Node::removeAllProtectedChildren() { detachAll(protectedChildren_, true); }

// Searches the direct ordinary children in z-order and returns the first match; protected children
// and deeper levels are not searched.
Node* Node::getChildByTag(int tag) const {
    for (Node* c : children_)
        if (c->tag_ == tag) return c;
    return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
    // An empty name would otherwise match the first child that has no name.
    if (name.empty()) return nullptr;
    for (Node* c : children_)
        if (c->name_ == name) return c;
    return nullptr;
}

Scene* Node::getScene() const {
    const Node* n = this;
    while (n->parent_) n = n->parent_;
    // Gives null when the topmost node is not a Scene, as in a subtree that has not been added to
    // one.
    return dynamic_cast<Scene*>(const_cast<Node*>(n));
}

void Node::setLocalZOrder(int z) {
    // An unchanged value keeps the node's place among its equals, whereas a direct reorderChild
    // call with the same value moves it behind them.
    if (z == localZOrder_) return;
    if (parent_) parent_->reorderChild(this, z);
    else {
        localZOrder_ = z;
        ++g_treeGeneration;
    }
}

void Node::reorderChild(Node* child, int localZOrder) {
    if (!child || child->parent_ != this) return;
    std::vector<Node*>& list = isProtectedChild(child) ? protectedChildren_ : children_;
    auto it = std::find(list.begin(), list.end(), child);
    if (it == list.end()) return;
    // The child is taken out before its z-order changes, because the binary search below needs a
    // sorted list.
    list.erase(it);
    child->localZOrder_ = localZOrder;
    child->orderOfArrival_ = ++g_arrival;
    auto pos = std::upper_bound(list.begin(), list.end(), localZOrder,
                                [](int z, const Node* n) { return z < n->localZOrder_; });
    list.insert(pos, child);
    ++g_treeGeneration;
}

void Node::setUserObject(Ref* object) {
    // Retained before the old one is released, so setting the same object again cannot destroy it.
    if (object) object->retain();
    if (userObject_) userObject_->release();
    userObject_ = object;
}

// ----- geometry -----

void Node::setPosition(const Vec2& p) {
    // An equal value leaves the cached transform valid.
    if (p == position_) return;
    position_ = p;
    markTransformDirty();
}

void Node::setAnchorPoint(const Vec2& anchor) {
    if (anchor == anchor_) return;
    anchor_ = anchor;
    markTransformDirty();
}

Vec2 Node::getAnchorPointInPoints() const {
    // The anchor is a fraction of the size: (0.5, 0.5) on 200 by 100 gives (100, 50).
    return Vec2(anchor_.x * contentSize_.width, anchor_.y * contentSize_.height);
}

void Node::setIgnoreAnchorPointForPosition(bool ignore) {
    if (ignore == ignoreAnchor_) return;
    ignoreAnchor_ = ignore;
    markTransformDirty();
}

void Node::setContentSize(const Size& size) {
    if (size == contentSize_) return;
    contentSize_ = size;
    markTransformDirty();
}

void Node::setScale(float sx, float sy) {
    if (sx == scaleX_ && sy == scaleY_) return;
    scaleX_ = sx;
    scaleY_ = sy;
    markTransformDirty();
}

void Node::setRotation(float degrees) {
    if (degrees == rotation_) return;
    rotation_ = degrees;
    markTransformDirty();
}

// ----- transforms -----

const Affine& Node::getNodeToParentTransform() const {
    // Setters just mark the matrix as dirty, so several changes in a row cost one rebuild here.
    // The cached matrix is relative to the parent, so moving a parent does not make it stale.
    if (transformDirty_) {
        const Vec2 ap = getAnchorPointInPoints();
        float x = position_.x;
        float y = position_.y;
        // The position then places the lower-left corner, while scaling and rotation still turn
        // about the anchor. With a size of 200 by 100, a centred anchor and position (0, 0), the
        // anchor lands at (100, 50).
        if (ignoreAnchor_) {
            x += ap.x;
            y += ap.y;
        }
        float s = 0.f;
        float c = 1.f;
        sinCosDegrees(rotation_, s, c);
        // Clockwise rotation in a y-up space, after scaling, about the anchor.
        Affine t;
        t.a = c * scaleX_;
        t.b = -s * scaleX_;
        t.c = s * scaleY_;
        t.d = c * scaleY_;
        // Chosen so that the anchor lands exactly on (x, y). At scale 2 without rotation, an
        // anchor at (10, 5) and a position of (100, 100) give a translation of (80, 90).
        t.tx = x - (t.a * ap.x + t.c * ap.y);
        t.ty = y - (t.b * ap.x + t.d * ap.y);
        transform_ = t;
        transformDirty_ = false;
    }
    return transform_;
}

Affine Node::getNodeToWorldTransform() const {
    Affine t = getNodeToParentTransform();
    // Parents multiply from the left, so the node's own transform is applied first and the root's
    // last. The result is not cached.
    for (const Node* p = parent_; p; p = p->parent_) t = p->getNodeToParentTransform() * t;
    return t;
}

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const {
    return getWorldToNodeTransform().apply(worldPoint);
}

Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const {
    return getNodeToWorldTransform().apply(nodePoint);
}

Vec2 Node::convertToNodeSpaceAR(const Vec2& worldPoint) const {
    // Node space starts at the lower-left corner; subtracting the anchor makes the result relative
    // to it.
    return convertToNodeSpace(worldPoint) - getAnchorPointInPoints();
}

Vec2 Node::convertToWorldSpaceAR(const Vec2& nodePoint) const {
    return convertToWorldSpace(nodePoint + getAnchorPointInPoints());
}

Vec2 Node::convertTouchToNodeSpace(const Touch* touch) const {
    // A null touch gives the zero vector.
    return touch ? convertToNodeSpace(touch->getLocation()) : Vec2();
}

Vec2 Node::convertTouchToNodeSpaceAR(const Touch* touch) const {
    return touch ? convertToNodeSpaceAR(touch->getLocation()) : Vec2();
}

Rect Node::getBoundingBox() const {
    const Affine& t = getNodeToParentTransform();
    // Rotation can make any corner the outermost, so all four are compared: a box of 100 by 20
    // turned by 90 degrees becomes 20 wide and 100 high. The result is in the parent's space and
    // leaves children out.
    const Vec2 corners[4] = {t.apply(Vec2(0, 0)), t.apply(Vec2(contentSize_.width, 0)),
                             t.apply(Vec2(0, contentSize_.height)),
                             t.apply(Vec2(contentSize_.width, contentSize_.height))};
    float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
    for (const Vec2& p : corners) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    return Rect(minX, minY, maxX - minX, maxY - minY);
}

bool Node::hitTest(const Vec2& worldPoint) const {
    const Affine world = getNodeToWorldTransform();
    // A node squashed to nothing (scale 0, as pop-in animations start) covers no point.
    if (world.a * world.d - world.b * world.c == 0.f) return false;
    // The point is brought into node space instead of testing the bounding box, so the empty
    // corners around a rotated node do not count as hits. The inverse needs the nonzero
    // determinant checked above.
    return getLocalBounds().containsPoint(world.inverse().apply(worldPoint));
}

// ----- colour and opacity -----

void Node::setOpacity(uint8_t opacity) {
    realOpacity_ = opacity;
    // The parent's displayed value already includes its own ancestors, so one level up is enough.
    updateDisplayedOpacity(parent_ && parent_->cascadeOpacity_ ? parent_->displayedOpacity_ : 255);
}

void Node::setColor(const Color3B& color) {
    realColor_ = color;
    updateDisplayedColor(parent_ && parent_->cascadeColor_ ? parent_->displayedColor_ : Color3B::white());
}

void Node::setCascadeOpacityEnabled(bool on) {
    // Children are updated directly below because updateDisplayedOpacity stops at a node that does
    // not cascade; when cascading is turned off, they would otherwise keep the old factor.
    if (on == cascadeOpacity_) return;
    cascadeOpacity_ = on;
    for (const auto* list : {&children_, &protectedChildren_})
        for (Node* c : *list) c->updateDisplayedOpacity(on ? displayedOpacity_ : 255);
}

void Node::setCascadeColorEnabled(bool on) {
    if (on == cascadeColor_) return;
    cascadeColor_ = on;
    for (const auto* list : {&children_, &protectedChildren_})
        for (Node* c : *list) c->updateDisplayedColor(on ? displayedColor_ : Color3B::white());
}

void Node::updateDisplayedOpacity(uint8_t parentOpacity) {
    // With opacity 128 on a node, its child and its grandchild, and both upper ones cascading, the
    // displayed values are 128, 64 and 32.
    displayedOpacity_ = mulChannel(realOpacity_, parentOpacity);
    if (cascadeOpacity_)
        for (const auto* list : {&children_, &protectedChildren_})
            for (Node* c : *list) c->updateDisplayedOpacity(displayedOpacity_);
}

void Node::updateDisplayedColor(const Color3B& parentColor) {
    displayedColor_ = Color3B(mulChannel(realColor_.r, parentColor.r), mulChannel(realColor_.g, parentColor.g),
                              mulChannel(realColor_.b, parentColor.b));
    if (cascadeColor_)
        for (const auto* list : {&children_, &protectedChildren_})
            for (Node* c : *list) c->updateDisplayedColor(displayedColor_);
}

// ----- life -----

void Node::onEnter() {
    // Set before the children enter, so a child added by a callback from here on is entered by
    // attach at once; the running_ check in the loop then keeps it from entering twice.
    running_ = true;
    // A pause made before entering does not last: entering resumes the node.
    pausedByUser_ = false;
    scheduler()->resumeTarget(this);
    actions()->resumeTarget(this);
    dispatcher()->resumeEventListenersForTarget(this);
    for (const auto* list : {&protectedChildren_, &children_}) {
        ChildSnapshot snap(*list);
        for (Node* c : snap.nodes())
            if (c->parent_ == this && !c->running_) c->onEnter();
    }
}

void Node::onExit() {
    scheduler()->pauseTarget(this);
    actions()->pauseTarget(this);
    dispatcher()->pauseEventListenersForTarget(this);
    // Cleared before the children leave, so a child added by their callbacks is not entered.
    running_ = false;
    for (const auto* list : {&protectedChildren_, &children_}) {
        ChildSnapshot snap(*list);
        for (Node* c : snap.nodes())
            if (c->parent_ == this && c->running_) c->onExit();
    }
}

// Drops actions and timers for the whole subtree, whether it is running or not. Listeners are not
// removed here; that happens in the destructor.
void Node::cleanup() {
    stopAllActions();
    unscheduleAllCallbacks();
    for (const auto* list : {&protectedChildren_, &children_}) {
        ChildSnapshot snap(*list);
        for (Node* c : snap.nodes()) c->cleanup();
    }
}

void Node::pause() {
    // Remembered so that timers and actions added later also start paused. Children are not paused
    // along with the node.
    pausedByUser_ = true;
    scheduler()->pauseTarget(this);
    actions()->pauseTarget(this);
    dispatcher()->pauseEventListenersForTarget(this);
}

void Node::resume() {
    pausedByUser_ = false;
    if (!running_) return;  // stays frozen until it enters
    scheduler()->resumeTarget(this);
    actions()->resumeTarget(this);
    dispatcher()->resumeEventListenersForTarget(this);
}

// ----- scheduling -----

void Node::scheduleUpdateWithPriority(int priority) {
    // The callback holds a bare pointer to the node, which works because the destructor
    // unschedules it. The last argument makes it start paused while the node is not running or is
    // paused.
    scheduler()->scheduleUpdate(this, priority, [this](float dt) {
        // A callback may remove its own node; it is destroyed once the callback is over.
        retain();
        update(dt);
        release();
    }, !running_ || pausedByUser_);
}

void Node::unscheduleUpdate() { scheduler()->unscheduleUpdate(this); }

void Node::update(float) {}

void Node::schedule(const TimerCallback& callback, const std::string& key) {
    schedule(callback, 0.f, Scheduler::REPEAT_FOREVER, 0.f, key);
}

void Node::schedule(const TimerCallback& callback, float interval, const std::string& key) {
    schedule(callback, interval, Scheduler::REPEAT_FOREVER, 0.f, key);
}

void Node::schedule(const TimerCallback& callback, float interval, unsigned repeat, float delay,
                    const std::string& key) {
    // Calling an empty std::function throws, so it is refused here and not when the timer fires.
    if (!callback) {
        QV_LOG("Node::schedule: no callback for key '%s'", key.c_str());
        return;
    }
    scheduler()->schedule([this, callback](float dt) {
        // The callback may drop the last outside reference to this node; this one keeps it alive
        // until the callback has returned.
        retain();
        callback(dt);
        release();
    }, this, interval, repeat, delay, !running_ || pausedByUser_, key);
}

void Node::scheduleOnce(const TimerCallback& callback, float delay, const std::string& key) {
    schedule(callback, 0.f, 0, delay, key);
}

void Node::unschedule(const std::string& key) { scheduler()->unschedule(key, this); }

bool Node::isScheduled(const std::string& key) const { return scheduler()->isScheduled(key, this); }

void Node::unscheduleAllCallbacks() { scheduler()->unscheduleAllForTarget(this); }

// ----- actions -----

Action* Node::runAction(Action* action) {
    if (!action) {
        QV_LOG("Node::runAction: action is null");
        return nullptr;
    }
    // An action given to a node that has not entered yet waits, and onEnter resumes it.
    actions()->addAction(action, this, !running_ || pausedByUser_);
    return action;
}

void Node::stopAction(Action* action) { actions()->removeAction(action); }
void Node::stopActionByTag(int tag) { actions()->removeActionByTag(tag, this); }
void Node::stopAllActionsByTag(int tag) { actions()->removeAllActionsByTag(tag, this); }
void Node::stopAllActions() { actions()->removeAllActionsFromTarget(this); }
Action* Node::getActionByTag(int tag) const { return actions()->getActionByTag(tag, this); }
size_t Node::getNumberOfRunningActions() const { return actions()->getNumberOfRunningActionsInTarget(this); }

// ----- hooks -----

bool Node::setDisplayFrameByName(const std::string&) { return false; }
// A plain node has no values to tween: updates are ignored and any name reads as 0.
void Node::updateTweenAction(float, const std::string&) {}
float Node::getTweenValue(const std::string&) const { return 0.f; }

// ----- drawing -----

void Node::visit(DrawContext& ctx, const Affine& parentWorld) {
    // Hides the whole subtree, since children are reached from here.
    if (!visible_) return;
    const Affine world = parentWorld * getNodeToParentTransform();
    size_t p = 0;
    size_t i = 0;
    // Both lists are sorted, so each index stops at the first z-order of 0 or more and goes on
    // from there after draw. With protected children at -1 and 2 and ordinary ones at -1 and 0,
    // the order is protected -1, ordinary -1, the node itself, protected 2, ordinary 0. No
    // snapshot is taken, so drawing code must not change the child lists.
    for (; p < protectedChildren_.size() && protectedChildren_[p]->localZOrder_ < 0; ++p)
        protectedChildren_[p]->visit(ctx, world);
    for (; i < children_.size() && children_[i]->localZOrder_ < 0; ++i) children_[i]->visit(ctx, world);
    draw(ctx, world);
    for (; p < protectedChildren_.size(); ++p) protectedChildren_[p]->visit(ctx, world);
    for (; i < children_.size(); ++i) children_[i]->visit(ctx, world);
}

// A plain node just groups its children and draws nothing itself.
void Node::draw(DrawContext&, const Affine&) {}

}  // namespace qv
