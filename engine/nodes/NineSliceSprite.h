// A picture stretched by nine slices: the corners keep their size, the edges stretch along one
// axis and the centre along both, so panels and bars of any size keep crisp rounded borders.
// Cap insets are the centre rectangle in the picture's pixels (origin at its top-left, relative
// to the frame); an empty rectangle means the middle third. With nine-slice stretching off it
// draws as one quad stretched to its size. Colour and opacity cascade to its children.
#pragma once

#include <memory>
#include <string>

#include "engine/nodes/Node.h"
#include "engine/nodes/Sprite.h"
#include "engine/nodes/SpriteFrame.h"

namespace qv {

class NineSliceSprite : public Node, public GrayscaleCapable {
public:
    NineSliceSprite() = default;  // use create()
    static NineSliceSprite* create();
    static NineSliceSprite* create(const std::string& file);
    // rect: the part of the picture to use (pixels, origin top-left).
    static NineSliceSprite* create(const std::string& file, const Rect& rect, const Rect& capInsets = Rect());
    static NineSliceSprite* createWithSpriteFrameName(const std::string& frameName,
                                                      const Rect& capInsets = Rect());
    static NineSliceSprite* createWithSpriteFrame(std::shared_ptr<const SpriteFrame> frame,
                                                  const Rect& capInsets = Rect());

    bool init() override;

    // A new picture; the size stays when one was set, else it follows the picture.
    void setSpriteFrame(const std::string& frameName);
    void setSpriteFrame(std::shared_ptr<const SpriteFrame> frame);
    void setTexture(const std::string& file);
    void setTexture(const std::string& file, const Rect& rect);
    const std::shared_ptr<const SpriteFrame>& getSpriteFrame() const { return frame_; }
    const Rect& getTextureRect() const { return rect_; }
    bool isPlaceholder() const { return frame_ && frame_->texture->placeholder; }

    void setCapInsets(const Rect& insets) { capInsets_ = insets; }
    const Rect& getCapInsets() const { return capInsets_; }
    // The cap insets in force: the given ones clamped into the picture, or the middle third.
    Rect getEffectiveCapInsets() const;

    void setPreferredSize(const Size& size) { setContentSize(size); }
    Size getPreferredSize() const { return getContentSize(); }
    Size getOriginalSize() const { return rect_.size; }
    void setContentSize(const Size& size) override;

    void setScale9Enabled(bool on) { scale9_ = on; }
    bool isScale9Enabled() const { return scale9_; }

    bool setDisplayFrameByName(const std::string& frameName) override;

    void setGrayscale(bool on) override { grayscale_ = on; }
    bool isGrayscale() const override { return grayscale_; }

    void draw(DrawContext& ctx, const Affine& world) override;


private:
    std::shared_ptr<const SpriteFrame> frame_;
    Rect rect_;
    Rect capInsets_;
    bool scale9_ = true;
    bool grayscale_ = false;
    bool sizeSet_ = false;
};

}  // namespace qv
