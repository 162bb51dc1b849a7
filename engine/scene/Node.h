// The scene-graph node. A node has a place in a tree (parent retains children), a 2D transform
// relative to its parent, colour and opacity, and a life of two moments: onEnter when it joins
// the running scene and onExit when it leaves it. Its timers, actions and node-attached event
// listeners run only between those moments. Drawing is a visit of the tree in z-order that calls
// draw() on each visible node; what draw() emits is up to the subclass (sprites, labels ...).
//
// Conventions: positions are in the parent's space, y up; rotation is in degrees, clockwise;
// the anchor point is a fraction of the content size and is where position, rotation and scale
// apply. Children are kept sorted by local z-order; ties keep the order they were added in (a
// z-order change counts as a new arrival, so the changed child goes last among its equals).
//
// A node may also hold protected children: nodes that belong to its own drawing (a button's
// picture). They are parented, retained, transformed, entered and exited, cleaned up and
// cascaded like children, and drawn in the same z-order rules, but getChildren() does not list
// them, getChildByName()/Tag() do not find them and removeAllChildren() leaves them;
// removeFromParent() on one does detach it. For touches, a node whose lowest protected child has
// a negative z is seen through that picture and ranks behind everything drawn over it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Types.h"

namespace qv {

class Action;
class DrawContext;  // defined by the drawing layer
class Scene;
class Touch;

class Node : public Ref {
public:
    static constexpr int INVALID_TAG = -1;

    Node();
    static Node* create();
    // Creation hook run by create(); false means the object is discarded.
    virtual bool init();
    ~Node() override;

    // ----- tree -----
    // Changes with every add, remove or z-order change in any tree (and every node's end), so
    // an order derived from a tree can be kept until the tree changes.
    static uint64_t treeGeneration();

    void addChild(Node* child);
    void addChild(Node* child, int localZOrder);
    void addChild(Node* child, int localZOrder, int tag);
    void addChild(Node* child, int localZOrder, const std::string& name);
    // cleanup: stop the child's actions and timers (recursively) as it leaves.
    virtual void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeChildByName(const std::string& name, bool cleanup = true);
    void removeFromParent() { removeFromParentAndCleanup(true); }
    void removeFromParentAndCleanup(bool cleanup);
    void removeAllChildren() { removeAllChildrenWithCleanup(true); }
    virtual void removeAllChildrenWithCleanup(bool cleanup);
    // Moves this node under newParent without losing it or its work: it is held while it moves,
    // detached without cleanup (actions, timers and listeners carry on; they pause only while the
    // node is out of the running scene) and added as an ordinary child, so a container that
    // redirects its children places it as it would any other. Tag and name stay; the local
    // z-order stays unless one is given. Already an ordinary child of newParent: only the z-order
    // applies. Refused with a log line (the node stays where it was) when newParent is null, this
    // node or below it. True when the node now sits under newParent.
    bool reparent(Node* newParent);
    bool reparent(Node* newParent, int localZOrder);

    // Direct children only; the first match in child order, or null.
    Node* getChildByTag(int tag) const;
    Node* getChildByName(const std::string& name) const;
    template <class T>
    T* getChildByNameAs(const std::string& name) const { return dynamic_cast<T*>(getChildByName(name)); }

    // Sorted by local z-order, ties in arrival order. Protected children are not listed.
    const std::vector<Node*>& getChildren() const { return children_; }
    // The node's own drawing nodes, sorted like children.
    const std::vector<Node*>& getProtectedChildren() const { return protectedChildren_; }
    size_t getChildrenCount() const { return children_.size(); }
    Node* getParent() const { return parent_; }
    // The scene at the root of this node's tree, or null.
    Scene* getScene() const;

    void setLocalZOrder(int z);
    int getLocalZOrder() const { return localZOrder_; }
    // Works on children and protected children alike.
    void reorderChild(Node* child, int localZOrder);

    // ----- identity -----
    void setTag(int tag) { tag_ = tag; }
    int getTag() const { return tag_; }
    void setName(const std::string& name) { name_ = name; }
    const std::string& getName() const { return name_; }
    void setUserData(void* data) { userData_ = data; }
    void* getUserData() const { return userData_; }
    // A retained user object, released with the node.
    void setUserObject(Ref* object);
    Ref* getUserObject() const { return userObject_; }

    // ----- geometry -----
    void setPosition(const Vec2& p);
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    const Vec2& getPosition() const { return position_; }
    void setPositionX(float x) { setPosition(Vec2(x, position_.y)); }
    void setPositionY(float y) { setPosition(Vec2(position_.x, y)); }
    float getPositionX() const { return position_.x; }
    float getPositionY() const { return position_.y; }

    void setAnchorPoint(const Vec2& anchor);
    const Vec2& getAnchorPoint() const { return anchor_; }
    Vec2 getAnchorPointInPoints() const;
    // When true the position places the node's (0, 0) corner instead of its anchor; the anchor
    // still centres rotation and scale. Layers and scenes work this way.
    void setIgnoreAnchorPointForPosition(bool ignore);
    bool isIgnoreAnchorPointForPosition() const { return ignoreAnchor_; }

    virtual void setContentSize(const Size& size);
    const Size& getContentSize() const { return contentSize_; }

    void setScale(float s) { setScale(s, s); }
    void setScale(float sx, float sy);
    void setScaleX(float sx) { setScale(sx, scaleY_); }
    void setScaleY(float sy) { setScale(scaleX_, sy); }
    float getScale() const { return scaleX_; }
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }

    // Degrees, clockwise.
    void setRotation(float degrees);
    float getRotation() const { return rotation_; }

    void setVisible(bool visible) { visible_ = visible; }
    bool isVisible() const { return visible_; }

    // ----- transforms -----
    const Affine& getNodeToParentTransform() const;
    Affine getParentToNodeTransform() const { return getNodeToParentTransform().inverse(); }
    Affine getNodeToWorldTransform() const;
    Affine getWorldToNodeTransform() const { return getNodeToWorldTransform().inverse(); }
    Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpace(const Vec2& nodePoint) const;
    // The same, with node points measured from the anchor point.
    Vec2 convertToNodeSpaceAR(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpaceAR(const Vec2& nodePoint) const;
    Vec2 convertTouchToNodeSpace(const Touch* touch) const;
    Vec2 convertTouchToNodeSpaceAR(const Touch* touch) const;
    // (0, 0, content size) in the parent's space, as an axis-aligned box.
    Rect getBoundingBox() const;
    // The node's own rectangle in its space; hit tests use it. Widgets may widen or narrow it.
    virtual Rect getLocalBounds() const { return Rect(Vec2(), contentSize_); }
    // True when the world point falls inside getLocalBounds(). Visibility is not checked.
    virtual bool hitTest(const Vec2& worldPoint) const;

    // ----- colour and opacity -----
    // Displayed = own x parent's displayed, when the parent cascades; otherwise own.
    void setOpacity(uint8_t opacity);
    uint8_t getOpacity() const { return realOpacity_; }
    uint8_t getDisplayedOpacity() const { return displayedOpacity_; }
    void setColor(const Color3B& color);
    const Color3B& getColor() const { return realColor_; }
    const Color3B& getDisplayedColor() const { return displayedColor_; }
    // Off by default, as usual for plain nodes.
    void setCascadeOpacityEnabled(bool on);
    bool isCascadeOpacityEnabled() const { return cascadeOpacity_; }
    void setCascadeColorEnabled(bool on);
    bool isCascadeColorEnabled() const { return cascadeColor_; }
    // Recompute the displayed value from the parent's and pass it down where cascading.
    virtual void updateDisplayedOpacity(uint8_t parentOpacity);
    virtual void updateDisplayedColor(const Color3B& parentColor);

    // ----- life -----
    // Called when the node joins / leaves the running scene; overrides call the base first.
    // The base resumes / pauses the node's timers, actions and listeners and recurses.
    virtual void onEnter();
    virtual void onExit();
    bool isRunning() const { return running_; }
    // Stops actions and timers, recursively. Listeners stay until the node is destroyed, so a
    // node moved between parents keeps taking touches.
    virtual void cleanup();
    // Freezes the node's own timers, actions and listeners (not its children's).
    void pause();
    void resume();
    bool isPausedByUser() const { return pausedByUser_; }

    // ----- scheduling (through the Director's scheduler; paused while not running) -----
    void scheduleUpdate() { scheduleUpdateWithPriority(0); }
    // Lower priorities run first.
    void scheduleUpdateWithPriority(int priority);
    void unscheduleUpdate();
    // The per-frame hook run by scheduleUpdate().
    virtual void update(float dt);
    using TimerCallback = std::function<void(float dt)>;
    // Every frame.
    void schedule(const TimerCallback& callback, const std::string& key);
    // Every interval seconds (0 = every frame), forever.
    void schedule(const TimerCallback& callback, float interval, const std::string& key);
    // repeat = further runs after the first (so 0 runs once); delay before the first run.
    void schedule(const TimerCallback& callback, float interval, unsigned repeat, float delay,
                  const std::string& key);
    void scheduleOnce(const TimerCallback& callback, float delay, const std::string& key);
    void unschedule(const std::string& key);
    bool isScheduled(const std::string& key) const;
    void unscheduleAllCallbacks();

    // ----- actions (through the Director's action manager) -----
    // Retains and starts the action; it advances only while the node is running.
    Action* runAction(Action* action);
    void stopAction(Action* action);
    // The first running action with the tag.
    void stopActionByTag(int tag);
    void stopAllActionsByTag(int tag);
    void stopAllActions();
    Action* getActionByTag(int tag) const;
    size_t getNumberOfRunningActions() const;

    // ----- hooks for actions that drive subclass state -----
    // Frame animation: show the named sprite frame. False when the node has no frames.
    virtual bool setDisplayFrameByName(const std::string& frameName);
    // Named float properties driven by tweens ("percentage" for progress displays, ...).
    virtual void updateTweenAction(float value, const std::string& key);
    virtual float getTweenValue(const std::string& key) const;

    // ----- drawing -----
    // Skips invisible subtrees; draws protected children with negative z, children with
    // negative z, this node, then the protected children and children with z >= 0, each with
    // its world transform. Displayed colour and opacity are current.
    virtual void visit(DrawContext& ctx, const Affine& parentWorld);
    // Emits this node's own drawing; the base draws nothing.
    virtual void draw(DrawContext& ctx, const Affine& world);

protected:
    // Every addChild overload lands here; containers that redirect children override it.
    virtual void doAddChild(Node* child, int localZOrder, int tag, const std::string& name,
                            bool setTag, bool setName);
    // Attaches the child in z-order without any redirection.
    void insertChild(Node* child, int localZOrder);

    // Protected children (see the top of this file). Adding refuses what addChild refuses.
    void addProtectedChild(Node* child, int localZOrder = 0);
    void removeProtectedChild(Node* child, bool cleanup = true);
    void removeAllProtectedChildren();

private:
    bool canAdopt(const Node* child, const char* caller) const;
    void attach(std::vector<Node*>& list, Node* child, int localZOrder);
    void detachFrom(std::vector<Node*>& list, Node* child, bool cleanup);
    void detachAll(std::vector<Node*>& list, bool cleanup);
    bool isProtectedChild(const Node* child) const;
    void markTransformDirty() { transformDirty_ = true; }

    Node* parent_ = nullptr;
    std::vector<Node*> children_;
    std::vector<Node*> protectedChildren_;
    int localZOrder_ = 0;
    uint64_t orderOfArrival_ = 0;
    int tag_ = INVALID_TAG;
    std::string name_;
    void* userData_ = nullptr;
    Ref* userObject_ = nullptr;

    Vec2 position_;
    Vec2 anchor_;
    Size contentSize_;
    float scaleX_ = 1.f;
    float scaleY_ = 1.f;
    float rotation_ = 0.f;
    bool ignoreAnchor_ = false;
    bool visible_ = true;
    mutable bool transformDirty_ = true;
    mutable Affine transform_;

    uint8_t realOpacity_ = 255;
    uint8_t displayedOpacity_ = 255;
    Color3B realColor_;
    Color3B displayedColor_;
    bool cascadeOpacity_ = false;
    bool cascadeColor_ = false;

    bool running_ = false;
    bool pausedByUser_ = false;
};

}  // namespace qv
