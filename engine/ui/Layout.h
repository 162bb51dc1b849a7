// A panel: a sized container with an optional solid background (colour and its own opacity) or
// background picture, optional clipping of its children to its rectangle, and touch off by
// default (a full-screen layout with touch on and swallowing blocks what lies below, as dialogs
// do). Anchored at its lower-left corner.
#pragma once

#include <string>

#include "engine/scene/NineSliceSprite.h"
#include "engine/ui/Widget.h"

namespace qv::ui {

class Layout : public Widget {
public:
    enum class BackGroundColorType { None, Solid };

    Layout() = default;  // use create()
    static Layout* create();
    bool init() override;

    void setBackGroundColorType(BackGroundColorType type) { bgType_ = type; }
    BackGroundColorType getBackGroundColorType() const { return bgType_; }
    // Setting a colour also switches the solid background on.
    void setBackGroundColor(const Color3B& color);
    const Color3B& getBackGroundColor() const { return bgColor_; }
    void setBackGroundColorOpacity(uint8_t opacity) { bgOpacity_ = opacity; }
    uint8_t getBackGroundColorOpacity() const { return bgOpacity_; }

    // A picture stretched over the whole layout (nine-slice when enabled).
    void setBackGroundImage(const std::string& name, TextureResType type = TextureResType::Local);
    void removeBackGroundImage() { bgImage_.frame.reset(); }
    void setBackGroundImageScale9Enabled(bool on) { bgImage_.scale9 = on; }
    void setBackGroundImageCapInsets(const Rect& insets) { bgImage_.capInsets = insets; }
    bool hasBackGroundImage() const { return bgImage_.frame != nullptr; }

    void setClippingEnabled(bool on) { clipping_ = on; }
    bool isClippingEnabled() const override { return clipping_; }

    void visit(DrawContext& ctx, const Affine& parentWorld) override;
    void draw(DrawContext& ctx, const Affine& world) override;

private:
    BackGroundColorType bgType_ = BackGroundColorType::None;
    Color3B bgColor_;
    uint8_t bgOpacity_ = 255;
    PictureDrawing bgImage_;
    bool clipping_ = false;
};

}  // namespace qv::ui
