// Delivers touches, keys and custom events to listeners.
//
// Order: fixed priorities below 0 (lowest first), then node-attached listeners front to back
// (the node drawn last comes first; visibility does not matter), then fixed priorities above 0.
// Equal places keep registration order. Listeners added during a dispatch join after it; a
// listener removed during a dispatch is not called again, even later in the same dispatch.
//
// Touches come in through handleTouch* in world (design) coordinates, y up; keys through
// handleKey. Custom events are listeners at fixed priority 1, called in registration order.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/EventListener.h"

namespace qv {

class Node;

class EventDispatcher {
public:
    EventDispatcher();
    ~EventDispatcher();
    EventDispatcher(const EventDispatcher&) = delete;
    EventDispatcher& operator=(const EventDispatcher&) = delete;

    // Retains the listener; a listener can be registered once.
    void addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node);
    // priority must not be 0 (that place belongs to node-attached listeners).
    void addEventListenerWithFixedPriority(EventListener* listener, int priority);
    EventListenerCustom* addCustomEventListener(const std::string& eventName,
                                                std::function<void(EventCustom*)> callback);

    void removeEventListener(EventListener* listener);
    void removeEventListenersForTarget(Node* node, bool recursive = false);
    void removeCustomEventListeners(const std::string& eventName);
    void removeEventListenersForType(EventListener::Type type);
    void removeAllEventListeners();

    void pauseEventListenersForTarget(Node* node, bool recursive = false);
    void resumeEventListenersForTarget(Node* node, bool recursive = false);

    // While disabled nothing is dispatched.
    void setEnabled(bool on) { enabled_ = on; }
    bool isEnabled() const { return enabled_; }

    void dispatchEvent(Event* event);
    void dispatchCustomEvent(const std::string& eventName, void* data = nullptr);

    // Input injection (backends, the headless runner, tests). A began with an id already down
    // cancels the old touch first; moves and ends of unknown ids are ignored.
    void handleTouchBegan(int id, const Vec2& worldPoint);
    void handleTouchMoved(int id, const Vec2& worldPoint);
    void handleTouchEnded(int id, const Vec2& worldPoint);
    void handleTouchCancelled(int id, const Vec2& worldPoint);
    // Cancels every touch that is down (the app went to the background).
    void cancelAllTouches();
    void handleKey(KeyCode key, bool pressed);
    void handleKeyPressed(KeyCode key) { handleKey(key, true); }
    void handleKeyReleased(KeyCode key) { handleKey(key, false); }

    // The nodes whose listeners hold touch `id` (they claimed it at its began), in the order a
    // touch reaches them; null for a listener on no node. Tells a tool which node took a tap.
    std::vector<Node*> touchHolders(int id);

    size_t listenerCount() const;
    bool isDispatching() const { return dispatching_ > 0; }

private:
    void addListener(EventListener* listener);
    void handleTouch(EventTouch::EventCode code, int id, const Vec2& worldPoint);
    void dispatchTouchEvent(EventTouch& event);
    using ListenerOrder = std::shared_ptr<const std::vector<EventListener*>>;
    // Kept until the listeners or the node tree change; a dispatch holds its own copy, so a
    // rebuild from a nested dispatch leaves it intact.
    ListenerOrder sortedListeners(EventListener::Type type, const std::string* name);
    ListenerOrder buildOrder(EventListener::Type type, const std::string* name);
    const std::unordered_map<const Node*, int>& drawOrder();
    void setPausedForTarget(Node* node, bool recursive, bool paused);
    void unregister(EventListener* listener);
    void flushPending();

    std::vector<EventListener*> listeners_;  // retained
    std::vector<EventListener*> pending_;    // added during a dispatch; retained
    std::map<int, std::shared_ptr<Touch>> touches_;
    struct CachedOrder {
        uint64_t listeners = 0;
        uint64_t tree = 0;
        const Node* scene = nullptr;
        ListenerOrder list;
    };
    // By listener type and, for custom events, the event name.
    std::map<std::pair<int, std::string>, CachedOrder> orders_;
    // Node ranks in draw order of the running scene, as of tree generation drawOrderTree_.
    std::unordered_map<const Node*, int> drawOrder_;
    uint64_t drawOrderTree_ = 0;
    const Node* drawOrderScene_ = nullptr;
    uint64_t listenerGeneration_ = 1;
    uint64_t nextOrder_ = 1;
    int dispatching_ = 0;
    bool enabled_ = true;
    bool dirty_ = false;
};

}  // namespace qv
