// A picture stretched by nine slices: the corners keep their size, the edges stretch along one
// axis and the centre along both, so panels and bars of any size keep crisp rounded borders.
// Cap insets are the centre rectangle in the picture's pixels (origin at its top-left, relative
// to the frame); an empty rectangle means the middle third. With nine-slice stretching off it
// draws as one quad stretched to its size. Colour and opacity cascade to its children.
#pragma once

#include <memory>
#include <string>

#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"

namespace qv {

// A picture stretched to a size, as one quad or by nine slices. NineSliceSprite draws with it, and
// so do widgets that draw a picture without a node of their own (image views, layout backgrounds).
struct PictureDrawing {
    std::shared_ptr<const SpriteFrame> frame;
    Rect rect;       // part of the picture, pixels, origin top-left
    Rect capInsets;  // relative to rect; empty = the middle third
    bool scale9 = false;

    void setFrame(std::shared_ptr<const SpriteFrame> f) {
        frame = std::move(f);
        rect = frame ? frame->rect : Rect();
    }
    // The cap insets in force: the given ones clamped into the picture, or the middle third.
    Rect effectiveCapInsets() const;
    // rect's size in design units (a frame may have fewer pixels than the units it lays out at).
    Size shownSize() const { return frame ? frame->unitsOf(rect.size) : rect.size; }
    void draw(DrawContext& ctx, const Node* owner, const Affine& world, const Size& size, Color4B color,
              bool grayscale) const;
};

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
    const std::shared_ptr<const SpriteFrame>& getSpriteFrame() const { return picture_.frame; }
    const Rect& getTextureRect() const { return picture_.rect; }
    bool isPlaceholder() const { return picture_.frame && picture_.frame->texture->placeholder; }

    void setCapInsets(const Rect& insets) { picture_.capInsets = insets; }
    const Rect& getCapInsets() const { return picture_.capInsets; }
    Rect getEffectiveCapInsets() const { return picture_.effectiveCapInsets(); }

    void setPreferredSize(const Size& size) { setContentSize(size); }
    Size getPreferredSize() const { return getContentSize(); }
    Size getOriginalSize() const { return picture_.shownSize(); }
    void setContentSize(const Size& size) override;

    void setScale9Enabled(bool on) { picture_.scale9 = on; }
    bool isScale9Enabled() const { return picture_.scale9; }

    bool setDisplayFrameByName(const std::string& frameName) override;

    void setGrayscale(bool on) override { grayscale_ = on; }
    bool isGrayscale() const override { return grayscale_; }

    void draw(DrawContext& ctx, const Affine& world) override;


private:
    PictureDrawing picture_{nullptr, Rect(), Rect(), true};
    bool grayscale_ = false;
    bool sizeSet_ = false;
};

}  // namespace qv
