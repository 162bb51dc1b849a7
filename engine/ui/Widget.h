// The base of the UI widgets. A widget can take touches (off by default, on for buttons), swallow
// them (the default), and report clicks by the usual rule: a touch that began inside and ended
// inside the same widget clicks it once, provided the widget stayed enabled, touch-enabled and
// visible. It ignores touches while it or any ancestor is invisible or disabled, and outside
// the clipping rectangles of its ancestors, tested with the same world transforms drawing uses.
// Widgets inside a scrolling list or page view pass their touches on, so a drag that turns into a
// scroll cancels the click. Colour and opacity cascade to children, as dialogs fade as a whole.
#pragma once

#include <functional>
#include <string>

#include "engine/core/Ref.h"
#include "engine/scene/Node.h"

namespace qv {
class EventListenerTouchOneByOne;
class Event;
}  // namespace qv

namespace qv::ui {

// Where a widget's picture comes from: a picture file or a sprite frame of a loaded atlas.
enum class TextureResType { Local, Plist };

class Widget : public Node {
public:
    enum class TouchEventType { Began, Moved, Ended, Canceled };
    using ClickCallback = std::function<void(Ref* sender)>;
    using TouchCallback = std::function<void(Ref* sender, TouchEventType type)>;

    Widget() = default;  // use create()
    ~Widget() override;
    static Widget* create();
    bool init() override;

    // ----- touch -----
    void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return touchEnabled_; }
    void setSwallowTouches(bool swallow);
    bool isSwallowTouches() const { return swallow_; }
    // Whether touches are passed on to enclosing lists and page views (on by default).
    void setPropagateTouchEvents(bool on) { propagate_ = on; }
    bool isPropagateTouchEvents() const { return propagate_; }

    void addClickEventListener(ClickCallback callback) { clickCallback_ = std::move(callback); }
    void addTouchEventListener(TouchCallback callback) { touchCallback_ = std::move(callback); }

    // Disabled widgets ignore touches and look disabled (setEnabled also sets the bright state).
    void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }
    void setBright(bool bright);
    bool isBright() const { return bright_; }
    // Pressed look (a touch is down inside).
    void setHighlighted(bool highlighted);
    bool isHighlighted() const { return highlighted_; }

    // The widget and every ancestor are visible / enabled.
    bool isVisibleInTree() const;
    bool isAncestorsEnabled() const;
    // False when some clipping ancestor does not contain the point.
    bool isClippingParentContainsPoint(const Vec2& worldPoint) const;
    // Could a touch at worldPoint begin on this widget right now?
    bool isTouchableAt(const Vec2& worldPoint) const;

    const Vec2& getTouchBeganPosition() const { return touchBegan_; }
    const Vec2& getTouchMovePosition() const { return touchMoved_; }
    const Vec2& getTouchEndPosition() const { return touchEnded_; }

    // Layouts, lists and page views clip their children when on.
    virtual bool isClippingEnabled() const { return false; }

    // ----- size -----
    // With ignore on, the content size follows the widget's own picture or text; setContentSize
    // turns it off. Layouts and containers never follow a picture.
    virtual void ignoreContentAdaptWithSize(bool ignore);
    bool isIgnoreContentAdaptWithSize() const { return ignoreSize_; }
    void setContentSize(const Size& size) override;
    // The natural size of what the widget draws (its picture or text); zero for containers.
    virtual Size getVirtualRendererSize() const { return Size(); }

    // ----- touch handling (the listener calls these; containers override them) -----
    virtual bool onTouchBegan(Touch* touch, Event* event);
    virtual void onTouchMoved(Touch* touch, Event* event);
    virtual void onTouchEnded(Touch* touch, Event* event);
    virtual void onTouchCancelled(Touch* touch, Event* event);
    // A descendant's touch, passed up so a scroll container can take it over.
    virtual void interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch);

    // The touch in progress stops counting as a press (a scroll took it over): no click at its end.
    void abandonTouch();

    // The nearest ancestor that is a widget, or null.
    Widget* getWidgetParent() const;

protected:
    // Look changes; the base draws nothing of its own.
    virtual void onPressStateChangedToNormal() {}
    virtual void onPressStateChangedToPressed() {}
    virtual void onPressStateChangedToDisabled() {}
    // Re-applies the look for the current enabled / bright / highlighted state.
    void refreshPressState();
    // Size follow-up after ignoreContentAdaptWithSize or a picture change.
    void updateContentSizeFromRenderer();
    void propagateTouchEvent(TouchEventType type, Touch* touch);

private:
    void registerListener();
    void unregisterListener();
    void releaseUp();
    void cancelUp();

    EventListenerTouchOneByOne* listener_ = nullptr;  // retained
    ClickCallback clickCallback_;
    TouchCallback touchCallback_;
    bool touchEnabled_ = false;
    bool swallow_ = true;
    bool propagate_ = true;
    bool enabled_ = true;
    bool bright_ = true;
    bool highlighted_ = false;
    bool hit_ = false;
    bool abandoned_ = false;
    bool ignoreSize_ = false;
    Vec2 touchBegan_, touchMoved_, touchEnded_;
};

}  // namespace qv::ui
