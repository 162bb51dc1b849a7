/*
 * Delivers touches, keys and named events to registered listeners: first those with negative fixed
 * priority, then those tied to nodes from front to back, then those with positive priority. Input
 * enters through handleTouch and handleKey, becomes an event on the stack and goes through
 * dispatchEvent, which walks a sorted snapshot from sortedListeners. Callbacks may add or remove
 * listeners and dispatch further events, so during a dispatch additions wait in pending_ and
 * removals are only marked. flushPending settles both once the outermost dispatch is over. Sorted
 * orders are cached and rebuilt when the listeners, the node tree or the running scene change.
 */
#include "engine/scene/EventDispatcher.h"

#include <algorithm>

#include "engine/scene/Director.h"
#include "engine/core/Log.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

namespace qv {
namespace {

// Numbers the nodes of a tree in draw order (negative z protected children and children, the
// node, the rest), invisible ones included: a hidden node's listeners still take part.
// A node whose look is a protected picture drawn under the rest (a button's face) is numbered
// where that picture is drawn, so whatever is drawn over its face is in front of it.
void numberInDrawOrder(const Node* n, std::unordered_map<const Node*, int>& order, int& next) {
    // Both lists must already be sorted by local z: each loop stops at the first child that is not
    // negative, and the last two loops take up from there.
    const auto& own = n->getProtectedChildren();
    const auto& children = n->getChildren();
    // Example: a node with a protected picture at z -1 and a protected label at z 0 gets 0, the
    // picture 1 and the label 2. Without this case the picture would get 0 and the node 1, and an
    // ordinary child at negative z would count as behind the node although it is drawn over the
    // picture.
    const bool seenThroughPicture = !own.empty() && own.front()->getLocalZOrder() < 0;
    if (seenThroughPicture) order[n] = next++;
    size_t p = 0;
    size_t i = 0;
    for (; p < own.size() && own[p]->getLocalZOrder() < 0; ++p) numberInDrawOrder(own[p], order, next);
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i) numberInDrawOrder(children[i], order, next);
    if (!seenThroughPicture) order[n] = next++;
    for (; p < own.size(); ++p) numberInDrawOrder(own[p], order, next);
    for (; i < children.size(); ++i) numberInDrawOrder(children[i], order, next);
}

// Keeps a listener's node alive while its callback runs: a handler may remove its own node
// (a button closing its dialog) and still touch its members afterwards.
class NodeGuard {
public:
    // The node is null for listeners with a fixed priority; the guard then does nothing.
    explicit NodeGuard(Node* node) : node_(node) {
        if (node_) node_->retain();
    }
    ~NodeGuard() {
        if (node_) node_->release();
    }
    NodeGuard(const NodeGuard&) = delete;
    NodeGuard& operator=(const NodeGuard&) = delete;

private:
    Node* node_;
};

}  // namespace

EventDispatcher::EventDispatcher() = default;

// Each entry in the two lists holds one reference, so each is released once, including entries
// marked as removed but not yet swept. The flag is cleared first because someone else may still
// hold the listener and register it elsewhere.
EventDispatcher::~EventDispatcher() {
    for (EventListener* l : listeners_) {
        l->registered_ = false;
        l->release();
    }
    for (EventListener* l : pending_) {
        l->registered_ = false;
        l->release();
    }
}

// Takes the reference that flushPending or the destructor gives back. order_ grows with each
// registration and breaks ties in sorting. During a dispatch the listener goes to pending_, so it
// is not called until the outermost dispatch has ended.
void EventDispatcher::addListener(EventListener* listener) {
    listener->retain();
    listener->registered_ = true;
    listener->order_ = nextOrder_++;
    ++listenerGeneration_;
    if (dispatching_) pending_.push_back(listener);
    else listeners_.push_back(listener);
}

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node) {
    if (!listener || !node) {
        QV_LOG("EventDispatcher: a node listener needs a listener and a node");
        return;
    }
    if (listener->registered_) {
        QV_LOG("EventDispatcher: the listener is already registered");
        return;
    }
    // The node is stored without being retained, so its listeners must be removed before it is
    // destroyed; otherwise a later dispatch would retain a dead object.
    listener->node_ = node;
    listener->fixedPriority_ = 0;
    // A listener on a node that is not running starts paused and hears nothing until
    // resumeEventListenersForTarget reaches it.
    listener->paused_ = !node->isRunning() || node->isPausedByUser();
    addListener(listener);
}

void EventDispatcher::addEventListenerWithFixedPriority(EventListener* listener, int priority) {
    if (!listener) {
        QV_LOG("EventDispatcher: listener is null");
        return;
    }
    // The sign decides the group in buildOrder: below zero runs before the node listeners, above
    // zero after them.
    if (priority == 0) {
        QV_LOG("EventDispatcher: fixed priority 0 is reserved for node listeners");
        return;
    }
    if (listener->registered_) {
        QV_LOG("EventDispatcher: the listener is already registered");
        return;
    }
    listener->node_ = nullptr;
    listener->fixedPriority_ = priority;
    listener->paused_ = false;
    addListener(listener);
}

EventListenerCustom* EventDispatcher::addCustomEventListener(const std::string& eventName,
                                                             std::function<void(EventCustom*)> callback) {
    EventListenerCustom* l = EventListenerCustom::create(eventName, std::move(callback));
    // Priority 1 places the callback behind the node listeners and the negative priorities, so any
    // of those can stop the event before it gets here. The listener has no node, so pausing a node
    // does not affect it; it stays until it is removed.
    addEventListenerWithFixedPriority(l, 1);
    return l;
}

// Only marks the listener: the entry and its reference stay in the list until flushPending, so
// callers may unregister while walking the lists, and a listener may remove itself from inside its
// own callback without being freed under it. Clearing node_ drops a pointer that may soon be
// invalid.
void EventDispatcher::unregister(EventListener* listener) {
    listener->registered_ = false;
    listener->node_ = nullptr;
    // Registered again later, it must not inherit touches claimed now.
    if (listener->type_ == EventListener::Type::TouchOneByOne)
        static_cast<EventListenerTouchOneByOne*>(listener)->claimed_.clear();
    dirty_ = true;
    ++listenerGeneration_;
}

// Applies the removals and additions held back during dispatch. Any dispatch still under way,
// nested or not, makes it return at once, because snapshots being walked hold plain pointers to
// the listeners released here.
void EventDispatcher::flushPending() {
    if (dispatching_) return;
    if (dirty_) {
        dirty_ = false;
        auto sweep = [](std::vector<EventListener*>& list) {
            std::vector<EventListener*> kept;
            kept.reserve(list.size());
            for (EventListener* l : list) {
                if (l->registered_) kept.push_back(l);
                else l->release();
            }
            list.swap(kept);
        };
        sweep(listeners_);
        // pending_ is swept too, since a listener can be added and removed again within one
        // dispatch.
        sweep(pending_);
        // The kept orders may name listeners just released.
        orders_.clear();
    }
    // addListener already raised the generation, but a nested dispatch may since have cached an
    // order without the pending listeners. Raising it again makes that order stale.
    if (!pending_.empty()) ++listenerGeneration_;
    listeners_.insert(listeners_.end(), pending_.begin(), pending_.end());
    pending_.clear();
}

// Takes effect at once even during a dispatch, because the loops test registered_ before each
// call; only the release is delayed.
void EventDispatcher::removeEventListener(EventListener* listener) {
    if (!listener || !listener->registered_) return;
    unregister(listener);
    flushPending();
}

void EventDispatcher::removeEventListenersForTarget(Node* node, bool recursive) {
    if (!node) return;
    for (auto* list : {&listeners_, &pending_})
        for (EventListener* l : *list)
            if (l->registered_ && l->node_ == node) unregister(l);
    if (recursive) {
        for (Node* c : node->getProtectedChildren()) removeEventListenersForTarget(c, true);
        for (Node* c : node->getChildren()) removeEventListenersForTarget(c, true);
    }
    // Has to come after the loops above, since it swaps and extends the vectors they iterate over.
    flushPending();
}

void EventDispatcher::removeCustomEventListeners(const std::string& eventName) {
    for (auto* list : {&listeners_, &pending_})
        for (EventListener* l : *list)
            if (l->registered_ && l->type_ == EventListener::Type::Custom &&
                static_cast<EventListenerCustom*>(l)->eventName_ == eventName)
                unregister(l);
    flushPending();
}

void EventDispatcher::removeEventListenersForType(EventListener::Type type) {
    for (auto* list : {&listeners_, &pending_})
        for (EventListener* l : *list)
            if (l->registered_ && l->type_ == type) unregister(l);
    flushPending();
}

void EventDispatcher::removeAllEventListeners() {
    for (auto* list : {&listeners_, &pending_})
        for (EventListener* l : *list)
            if (l->registered_) unregister(l);
    flushPending();
}

// The dispatch loops read paused_ before each call, so a change made inside a callback already
// applies to the listeners still to come, and no cached order needs rebuilding. Claimed touches
// are kept, but a listener that is paused when its touch ends gets no Ended call.
void EventDispatcher::setPausedForTarget(Node* node, bool recursive, bool paused) {
    if (!node) return;
    for (auto* list : {&listeners_, &pending_})
        for (EventListener* l : *list)
            if (l->registered_ && l->node_ == node) l->paused_ = paused;
    if (recursive) {
        for (Node* c : node->getProtectedChildren()) setPausedForTarget(c, true, paused);
        for (Node* c : node->getChildren()) setPausedForTarget(c, true, paused);
    }
}

void EventDispatcher::pauseEventListenersForTarget(Node* node, bool recursive) {
    setPausedForTarget(node, recursive, true);
}

void EventDispatcher::resumeEventListenersForTarget(Node* node, bool recursive) {
    setPausedForTarget(node, recursive, false);
}

// Lists the holders front to back. There can be several, since a listener that does not swallow
// lets others claim the same touch; a holder with a fixed priority appears as null.
std::vector<Node*> EventDispatcher::touchHolders(int id) {
    std::vector<Node*> out;
    const ListenerOrder list = sortedListeners(EventListener::Type::TouchOneByOne, nullptr);
    for (EventListener* base : *list) {
        auto* l = static_cast<EventListenerTouchOneByOne*>(base);
        if (l->registered_ && l->claimed_.count(id)) out.push_back(l->node_);
    }
    return out;
}

size_t EventDispatcher::listenerCount() const {
    size_t n = 0;
    for (const auto* list : {&listeners_, &pending_})
        for (const EventListener* l : *list)
            if (l->registered_) ++n;
    return n;
}

// Numbers the whole tree once and keeps the result until the tree generation or the running scene
// changes, so the sorts for different event types share it. Without a running scene the map is
// empty.
const std::unordered_map<const Node*, int>& EventDispatcher::drawOrder() {
    Director* d = Director::peekInstance();
    const Node* scene = d ? d->getRunningScene() : nullptr;
    if (drawOrderTree_ != Node::treeGeneration() || drawOrderScene_ != scene) {
        drawOrder_.clear();
        int next = 0;
        if (scene) numberInDrawOrder(scene, drawOrder_, next);
        drawOrderTree_ = Node::treeGeneration();
        drawOrderScene_ = scene;
    }
    return drawOrder_;
}

// Keeps one order per event type and, for custom events, per name. The result is shared: if a
// callback changes the listeners and a nested dispatch rebuilds the order, the outer loop goes on
// walking its own older vector.
EventDispatcher::ListenerOrder EventDispatcher::sortedListeners(EventListener::Type type, const std::string* name) {
    CachedOrder& cached = orders_[{static_cast<int>(type), name ? *name : std::string()}];
    Director* d = Director::peekInstance();
    const Node* scene = d ? d->getRunningScene() : nullptr;
    // Three stamps are compared because each can change alone: a node moved in the tree, for
    // example, alters the order although no listener was added or removed.
    if (!cached.list || cached.listeners != listenerGeneration_ || cached.tree != Node::treeGeneration() ||
        cached.scene != scene) {
        cached.list = buildOrder(type, name);
        cached.listeners = listenerGeneration_;
        cached.tree = Node::treeGeneration();
        cached.scene = scene;
    }
    return cached.list;
}

EventDispatcher::ListenerOrder EventDispatcher::buildOrder(EventListener::Type type, const std::string* name) {
    std::vector<EventListener*> front, graph, back;
    // Reads listeners_ only, so listeners still in pending_ are left out even of an order built by
    // a nested dispatch.
    for (EventListener* l : listeners_) {
        if (!l->registered_ || l->type_ != type) continue;
        if (name && static_cast<EventListenerCustom*>(l)->eventName_ != *name) continue;
        if (l->node_) graph.push_back(l);
        else if (l->fixedPriority_ < 0) front.push_back(l);
        else back.push_back(l);
    }
    auto byPriority = [](const EventListener* a, const EventListener* b) {
        if (a->fixedPriority_ != b->fixedPriority_) return a->fixedPriority_ < b->fixedPriority_;
        // std::sort does not keep equal elements in place, so the registration order settles ties.
        return a->order_ < b->order_;
    };
    std::sort(front.begin(), front.end(), byPriority);
    std::sort(back.begin(), back.end(), byPriority);
    if (!graph.empty()) {
        const auto& order = drawOrder();
        auto rank = [&](const EventListener* l) {
            auto it = order.find(l->node_);
            // A node outside the running scene ranks -1, behind all nodes in it, whose numbers
            // start at 0. Listeners on nodes ranked 2, 7 and -1 are asked in the order 7, 2, -1.
            return it == order.end() ? -1 : it->second;
        };
        // Drawn last = in front = asked first.
        std::sort(graph.begin(), graph.end(), [&](const EventListener* a, const EventListener* b) {
            const int ra = rank(a), rb = rank(b);
            if (ra != rb) return ra > rb;
            return a->order_ < b->order_;
        });
    }
    // Joined in calling order: with fixed priorities -5 and 1 and two node listeners, -5 comes
    // first, then the two nodes, then 1.
    auto out = std::make_shared<std::vector<EventListener*>>();
    out->reserve(front.size() + graph.size() + back.size());
    out->insert(out->end(), front.begin(), front.end());
    out->insert(out->end(), graph.begin(), graph.end());
    out->insert(out->end(), back.begin(), back.end());
    return out;
}

// Began is offered down the list and a listener claims the touch by returning true; later events
// for that id go only to listeners holding a claim.
void EventDispatcher::dispatchTouchEvent(EventTouch& event) {
    const auto code = event.getEventCode();
    const ListenerOrder list = sortedListeners(EventListener::Type::TouchOneByOne, nullptr);
    for (Touch* touch : event.getTouches()) {
        if (!touch) continue;
        const int id = touch->getId();
        for (EventListener* base : *list) {
            auto* l = static_cast<EventListenerTouchOneByOne*>(base);
            // Tested for each touch and listener, because an earlier callback may have removed,
            // disabled or paused a listener that is still in the snapshot.
            if (!l->registered_ || !l->enabled_ || l->paused_) continue;
            event.setCurrentTarget(l->node_);
            // Takes its own copy of the pointer, since the callback may unregister the listener
            // and so clear node_.
            NodeGuard guard(l->node_);
            if (code == EventTouch::EventCode::Began) {
                if (!l->onTouchBegan) continue;
                const bool claimed = l->onTouchBegan(touch, &event);
                // A listener that removed itself in onTouchBegan gets no claim and swallows
                // nothing, so the touch goes on to those behind it.
                if (claimed && l->registered_) {
                    l->claimed_.insert(id);
                    if (l->swallow_) break;
                }
            } else {
                if (!l->claimed_.count(id)) continue;
                if (code == EventTouch::EventCode::Moved) {
                    if (l->onTouchMoved) l->onTouchMoved(touch, &event);
                } else if (code == EventTouch::EventCode::Ended) {
                    // The claim is dropped before the callback, so touchHolders called from the
                    // handler no longer finds this listener through it.
                    l->claimed_.erase(id);
                    if (l->onTouchEnded) l->onTouchEnded(touch, &event);
                } else {
                    l->claimed_.erase(id);
                    if (l->onTouchCancelled) l->onTouchCancelled(touch, &event);
                }
                // A holder without a handler for this phase still swallows, while one removed by
                // its own handler does not.
                if (l->registered_ && l->swallow_) break;
            }
            // Checked after the claim is recorded, so stopping a Began event keeps the touch from
            // listeners behind but leaves this listener its claim.
            if (event.isStopped()) break;
        }
        if (code == EventTouch::EventCode::Ended || code == EventTouch::EventCode::Cancelled) {
            // Claims of listeners behind a swallowing one must not outlive the touch: ids come back.
            for (auto* all : {&listeners_, &pending_})
                for (EventListener* l : *all)
                    if (l->type_ == EventListener::Type::TouchOneByOne)
                        static_cast<EventListenerTouchOneByOne*>(l)->claimed_.erase(id);
        }
    }
}

void EventDispatcher::dispatchEvent(Event* event) {
    if (!event || !enabled_) return;
    // A depth count, not a flag, because callbacks may dispatch further events; the inner dispatch
    // must not flush lists the outer one still depends on.
    ++dispatching_;
    switch (event->getType()) {
        case Event::Type::Touch:
            dispatchTouchEvent(*static_cast<EventTouch*>(event));
            break;
        case Event::Type::Keyboard: {
            auto* ke = static_cast<EventKeyboard*>(event);
            const ListenerOrder list = sortedListeners(EventListener::Type::Keyboard, nullptr);
            for (EventListener* base : *list) {
                auto* l = static_cast<EventListenerKeyboard*>(base);
                if (!l->registered_ || !l->enabled_ || l->paused_) continue;
                event->setCurrentTarget(l->node_);
                NodeGuard guard(l->node_);
                // A reference into the listener is enough: even if the handler removes the
                // listener, its release waits for the end of the dispatch.
                const auto& fn = ke->isPressed() ? l->onKeyPressed : l->onKeyReleased;
                if (fn) fn(ke->getKeyCode(), event);
                if (event->isStopped()) break;
            }
            break;
        }
        case Event::Type::Custom: {
            auto* ce = static_cast<EventCustom*>(event);
            // The name is part of the cache key, so only listeners for this name are walked.
            const ListenerOrder list = sortedListeners(EventListener::Type::Custom, &ce->getEventName());
            for (EventListener* base : *list) {
                auto* l = static_cast<EventListenerCustom*>(base);
                if (!l->registered_ || !l->enabled_ || l->paused_) continue;
                event->setCurrentTarget(l->node_);
                NodeGuard guard(l->node_);
                if (l->callback_) l->callback_(ce);
                if (event->isStopped()) break;
            }
            break;
        }
    }
    // Lowered before the flush, which would otherwise return without doing anything.
    --dispatching_;
    flushPending();
}

void EventDispatcher::dispatchCustomEvent(const std::string& eventName, void* data) {
    // The event lives on the stack and all callbacks have run when this returns, so a callback
    // must not keep the event pointer.
    EventCustom event(eventName, data);
    dispatchEvent(&event);
}

void EventDispatcher::handleTouch(EventTouch::EventCode code, int id, const Vec2& worldPoint) {
    if (!enabled_) return;
    // Held here for the whole dispatch, even if a listener starts a new touch with this id.
    std::shared_ptr<Touch> touch;
    if (code == EventTouch::EventCode::Began) {
        auto old = touches_.find(id);
        // A Began for an id that is still down first cancels the old touch at its last place: down
        // at (10, 10) and again at (50, 50) gives listeners Cancelled at (10, 10), then Began at
        // (50, 50).
        if (old != touches_.end()) handleTouch(EventTouch::EventCode::Cancelled, id, old->second->getLocation());
        touch = std::make_shared<Touch>(id, worldPoint);
        touches_[id] = touch;
    } else {
        auto it = touches_.find(id);
        // Moves and ends of an unknown id are ignored, for instance after cancelAllTouches.
        if (it == touches_.end()) return;
        touch = it->second;
        touch->moveTo(worldPoint);
        // Removed before the dispatch, so a handler that starts a new touch with the same id does
        // not find the finished one and cancel it.
        if (code != EventTouch::EventCode::Moved) touches_.erase(it);
    }
    EventTouch event(code, touch.get());
    dispatchEvent(&event);
}

void EventDispatcher::handleTouchBegan(int id, const Vec2& p) { handleTouch(EventTouch::EventCode::Began, id, p); }
void EventDispatcher::handleTouchMoved(int id, const Vec2& p) { handleTouch(EventTouch::EventCode::Moved, id, p); }
void EventDispatcher::handleTouchEnded(int id, const Vec2& p) { handleTouch(EventTouch::EventCode::Ended, id, p); }
void EventDispatcher::handleTouchCancelled(int id, const Vec2& p) {
    handleTouch(EventTouch::EventCode::Cancelled, id, p);
}

void EventDispatcher::cancelAllTouches() {
    // Copied first because each cancel erases from touches_ and would invalidate the iteration. If
    // a handler has already ended one of the others, its cancel finds no entry and does nothing.
    std::vector<std::pair<int, Vec2>> down;
    for (const auto& [id, t] : touches_) down.emplace_back(id, t->getLocation());
    for (const auto& [id, p] : down) handleTouchCancelled(id, p);
}

// Keeps no record of keys held down, unlike touches: each press or release is passed on as it
// comes, repeats included.
void EventDispatcher::handleKey(KeyCode key, bool pressed) {
    EventKeyboard event(key, pressed);
    dispatchEvent(&event);
}

}  // namespace qv
