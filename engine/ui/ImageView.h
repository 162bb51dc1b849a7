// A picture widget: a file or a sprite frame, optionally stretched by nine slices. Its size
// follows the picture until setContentSize gives it one; the picture then stretches to it.
#pragma once

#include <string>

#include "engine/scene/NineSliceSprite.h"
#include "engine/ui/Widget.h"

namespace qv::ui {

class ImageView : public Widget, public GrayscaleCapable {
public:
    ImageView() = default;  // use create()
    static ImageView* create();
    static ImageView* create(const std::string& name, TextureResType type = TextureResType::Local);
    bool init() override;

    void loadTexture(const std::string& name, TextureResType type = TextureResType::Local);
    // A part of the picture (pixels, origin top-left).
    void setTextureRect(const Rect& rect);
    const std::shared_ptr<const SpriteFrame>& getSpriteFrame() const { return picture_.frame; }
    bool isPlaceholder() const { return picture_.frame && picture_.frame->texture->placeholder; }

    void setScale9Enabled(bool on);
    bool isScale9Enabled() const { return picture_.scale9; }
    void setCapInsets(const Rect& insets) { picture_.capInsets = insets; }
    const Rect& getCapInsets() const { return picture_.capInsets; }

    Size getVirtualRendererSize() const override { return picture_.shownSize(); }

    void setGrayscale(bool on) override { grayscale_ = on; }
    bool isGrayscale() const override { return grayscale_; }

    void draw(DrawContext& ctx, const Affine& world) override;

private:
    PictureDrawing picture_;
    bool grayscale_ = false;
};

}  // namespace qv::ui
