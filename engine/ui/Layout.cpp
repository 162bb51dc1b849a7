/*
 * Draws a panel's background and can confine the panel's drawing to its own rectangle. The setters
 * store state that the next draw reads. visit brackets the inherited traversal with a clip when
 * clipping is on, and draw adds the solid colour before the picture, so the picture lies on top.
 */
#include "engine/ui/Layout.h"

#include "engine/scene/DrawList.h"
#include "engine/scene/Label.h"
#include "engine/scene/SpriteFrameCache.h"

namespace qv::ui {

Layout* Layout::create() { return createAutoreleased<Layout>(); }

bool Layout::init() {
    if (!Widget::init()) return false;
    setAnchorPoint(Vec2());
    return true;
}

void Layout::setBackGroundColor(const Color3B& color) {
    bgColor_ = color;
    bgType_ = BackGroundColorType::Solid;
}

void Layout::setBackGroundImage(const std::string& name, TextureResType type) {
    // An empty name drops only the frame; the nine-slice flag and cap insets stay for the next
    // picture.
    if (name.empty()) {
        removeBackGroundImage();
        return;
    }
    bgImage_.setFrame(type == TextureResType::Plist
                          ? SpriteFrameCache::getInstance().getSpriteFrameOrPlaceholder(name)
                          : SpriteFrame::fromFile(name));
}

void Layout::visit(DrawContext& ctx, const Affine& parentWorld) {
    if (!clipping_ || !isVisible()) {
        Widget::visit(ctx, parentWorld);
        return;
    }
    // Needed for the clip rectangle only. Widget::visit still takes parentWorld, since passing
    // world would apply this node's transform twice.
    const Affine world = parentWorld * getNodeToParentTransform();
    ctx.pushClip(this, transformRect(world, Rect(Vec2(), getContentSize())));
    Widget::visit(ctx, parentWorld);
    ctx.popClip();
}

void Layout::draw(DrawContext& ctx, const Affine& world) {
    const Rect box(Vec2(), getContentSize());
    if (bgType_ == BackGroundColorType::Solid)
        ctx.addRect(this, world, box, tintedColor(Color4B(bgColor_, bgOpacity_), getDisplayedColor(), getDisplayedOpacity()));
    if (bgImage_.frame)
        bgImage_.draw(ctx, this, world, box.size, Color4B(getDisplayedColor(), getDisplayedOpacity()), false);
}

}  // namespace qv::ui
