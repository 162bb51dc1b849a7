// A bar progress display: shows the part of a sprite's picture that the percentage uncovers.
// The midpoint is where the bar grows from (0..1 on each axis of the picture) and the change
// rate says which axes grow: midpoint (0, 0) with rate (1, 0) fills from the left, midpoint
// (1, 0) with rate (1, 0) from the right. The percentage is also the tween value "percentage",
// so ProgressTo / ProgressFromTo drive it.
#pragma once

#include "engine/core/Ref.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"

namespace qv {

class ProgressTimer : public Node, public GrayscaleCapable {
public:
    ProgressTimer() = default;  // use create()
    enum class Type { Bar };

    // Null sprite gives an empty display.
    static ProgressTimer* create(Sprite* sprite);

    bool init() override;

    void setSprite(Sprite* sprite);
    Sprite* getSprite() const { return sprite_.get(); }
    void setType(Type type) { type_ = type; }
    Type getType() const { return type_; }
    void setMidpoint(const Vec2& midpoint);
    const Vec2& getMidpoint() const { return midpoint_; }
    void setBarChangeRate(const Vec2& rate);
    const Vec2& getBarChangeRate() const { return changeRate_; }
    // Clamped to 0..100.
    void setPercentage(float percent);
    float getPercentage() const { return percentage_; }

    // The shown part of the picture as fractions of its size (y up, like node space).
    Rect getShownFraction() const;

    void updateTweenAction(float value, const std::string& key) override;
    float getTweenValue(const std::string& key) const override;

    void setGrayscale(bool on) override { grayscale_ = on; }
    bool isGrayscale() const override { return grayscale_ || (sprite_ && sprite_->isGrayscale()); }

    void draw(DrawContext& ctx, const Affine& world) override;


private:
    RefPtr<Sprite> sprite_;
    Type type_ = Type::Bar;
    Vec2 midpoint_{0.5f, 0.5f};
    Vec2 changeRate_{1.f, 1.f};
    float percentage_ = 0.f;
    bool grayscale_ = false;
};

}  // namespace qv
