/*
 * Keeps a sprite frame and the texture rectangle to draw from it, and submits them as one quad.
 * The name and file setters both end in the setSpriteFrame that takes a pointer, which changes
 * frame, rectangle and content size together.
 */
#include "engine/scene/Sprite.h"

#include "engine/scene/DrawList.h"
#include "engine/scene/SpriteFrameCache.h"

namespace qv {

void setNodeGrayscale(Node* node, bool on) {
    // Casting null gives null, so a null node is ignored just like one without grey support.
    if (auto* g = dynamic_cast<GrayscaleCapable*>(node)) g->setGrayscale(on);
}

bool isNodeGrayscale(const Node* node) {
    const auto* g = dynamic_cast<const GrayscaleCapable*>(node);
    return g && g->isGrayscale();
}

Sprite* Sprite::create() { return createAutoreleased<Sprite>(); }

Sprite* Sprite::create(const std::string& file) {
    Sprite* s = create();
    if (s) s->setTexture(file);
    return s;
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& frameName) {
    Sprite* s = create();
    if (s) s->setSpriteFrame(frameName);
    return s;
}

Sprite* Sprite::createWithSpriteFrame(std::shared_ptr<const SpriteFrame> frame) {
    Sprite* s = create();
    if (s) s->setSpriteFrame(std::move(frame));
    return s;
}

bool Sprite::init() {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    return true;
}

void Sprite::setSpriteFrame(const std::string& frameName) {
    setSpriteFrame(SpriteFrameCache::getInstance().getSpriteFrameOrPlaceholder(frameName));
}

void Sprite::setSpriteFrame(std::shared_ptr<const SpriteFrame> frame) {
    // A frame without a texture is refused and the old picture stays. isPlaceholder relies on
    // this: it follows frame_->texture unchecked.
    if (!frame || !frame->texture) return;
    frame_ = std::move(frame);
    rect_ = frame_->rect;
    setContentSize(frame_->getOriginalSize());
}

void Sprite::setTexture(const std::string& file) { setSpriteFrame(SpriteFrame::fromFile(file)); }

void Sprite::setTextureRect(const Rect& rect) {
    rect_ = rect;
    // If a 100 pixel wide frame is laid out at 200 units, a 50 pixel wide part becomes 100 units
    // wide.
    setContentSize(frame_ ? frame_->unitsOf(rect.size) : rect.size);
}

bool Sprite::setDisplayFrameByName(const std::string& frameName) {
    setSpriteFrame(frameName);
    return true;
}

void Sprite::draw(DrawContext& ctx, const Affine& world) {
    if (!frame_) return;
    ctx.addQuad(this, world, frame_->texture.get(), rect_, Rect(Vec2(), getContentSize()),
                Color4B(getDisplayedColor(), getDisplayedOpacity()), grayscale_, 0, flipX_, flipY_);
}

}  // namespace qv
