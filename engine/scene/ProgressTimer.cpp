/*
 * Draws the part of a sprite's picture that a percentage uncovers. The setters clamp their input,
 * getShownFraction turns percentage, midpoint and change rate into a rectangle of fractions, and
 * draw applies that rectangle to both the texture area and the node's content size. The sprite
 * serves only as a source of frame, texture, size and grey state.
 */
#include "engine/scene/ProgressTimer.h"

#include <algorithm>

#include "engine/scene/DrawList.h"

namespace qv {

ProgressTimer* ProgressTimer::create(Sprite* sprite) {
    ProgressTimer* p = createAutoreleased<ProgressTimer>();
    if (p) p->setSprite(sprite);
    return p;
}

bool ProgressTimer::init() {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    return true;
}

void ProgressTimer::setSprite(Sprite* sprite) {
    sprite_ = sprite;
    // The size is taken once, here, so call setSprite again after giving the sprite a picture of
    // another size.
    setContentSize(sprite ? sprite->getContentSize() : Size());
}

void ProgressTimer::setMidpoint(const Vec2& midpoint) {
    midpoint_ = Vec2(std::clamp(midpoint.x, 0.f, 1.f), std::clamp(midpoint.y, 0.f, 1.f));
}

void ProgressTimer::setBarChangeRate(const Vec2& rate) {
    changeRate_ = Vec2(std::clamp(rate.x, 0.f, 1.f), std::clamp(rate.y, 0.f, 1.f));
}

// Only NaN differs from itself, and std::clamp would let it through, so it is tested first and
// becomes 0.
void ProgressTimer::setPercentage(float percent) {
    // NaN from a broken tween must not poison the bar.
    percentage_ = percent == percent ? std::clamp(percent, 0.f, 100.f) : 0.f;
}

Rect ProgressTimer::getShownFraction() const {
    const float alpha = percentage_ / 100.f;
    // An axis with rate 0 stays whole; with rate 1 it shows alpha of itself around the midpoint,
    // pushed back inside the picture at the edges.
    const auto axis = [&](float mid, float rate, float& lo, float& hi) {
        // With midpoint 0, rate 1 and 25 percent, half is 0.125: the range -0.125..0.125 is then
        // shifted to 0..0.25, keeping its width.
        const float half = ((1.f - rate) + alpha * rate) * 0.5f;
        lo = mid - half;
        hi = mid + half;
        if (lo < 0.f) {
            hi -= lo;
            lo = 0.f;
        }
        if (hi > 1.f) {
            lo -= hi - 1.f;
            hi = 1.f;
        }
        // The range is at most 1 wide, so only rounding can leave lo below 0 here.
        lo = std::max(lo, 0.f);
    };
    float x0, x1, y0, y1;
    axis(midpoint_.x, changeRate_.x, x0, x1);
    axis(midpoint_.y, changeRate_.y, y0, y1);
    return Rect(x0, y0, x1 - x0, y1 - y0);
}

void ProgressTimer::updateTweenAction(float value, const std::string& key) {
    if (key == "percentage") setPercentage(value);
}

float ProgressTimer::getTweenValue(const std::string& key) const {
    return key == "percentage" ? percentage_ : Node::getTweenValue(key);
}

void ProgressTimer::draw(DrawContext& ctx, const Affine& world) {
    if (!sprite_ || !sprite_->getSpriteFrame()) return;
    // Source and dest use the same fractions, so the picture is uncovered, not squeezed. A shown y
    // range of 0..0.25 starts the source at 0.75 of the texture's height.
    const Rect f = getShownFraction();
    const Size size = getContentSize();
    const Rect tex = sprite_->getTextureRect();
    // Picture rows run top-down while node space runs bottom-up.
    const Rect source(tex.origin.x + f.minX() * tex.size.width,
                      tex.origin.y + (1.f - f.maxY()) * tex.size.height, f.size.width * tex.size.width,
                      f.size.height * tex.size.height);
    const Rect dest(f.minX() * size.width, f.minY() * size.height, f.size.width * size.width,
                    f.size.height * size.height);
    ctx.addQuad(this, world, sprite_->getTexture(), source, dest,
                Color4B(getDisplayedColor(), getDisplayedOpacity()), isGrayscale());
}

}  // namespace qv
