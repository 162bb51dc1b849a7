// A text widget in a system font: string, font, size, colour, outline. Its size follows the text
// until setContentSize (or setTextAreaSize) gives it a fixed area.
#pragma once

#include <string>

#include "engine/scene/Label.h"
#include "engine/ui/Widget.h"

namespace qv::ui {

class Text : public Widget, public GrayscaleCapable {
public:
    Text() = default;  // use create()
    static Text* create();
    static Text* create(const std::string& text, const std::string& font, float fontSize);
    bool init() override;

    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    // Characters (UTF-8 code points).
    size_t getStringLength() const;
    void setFontName(const std::string& font);
    const std::string& getFontName() const { return style_.font; }
    void setFontSize(float size);
    float getFontSize() const { return style_.fontSize; }
    void setTextColor(const Color4B& color) { style_.color = color; }
    const Color4B& getTextColor() const { return style_.color; }
    void setTextHorizontalAlignment(TextAlign align) { style_.align = align; }
    TextAlign getTextHorizontalAlignment() const { return style_.align; }
    void setTextAreaSize(const Size& size) { setContentSize(size); }

    // width <= 0 removes the outline.
    void enableOutline(const Color4B& color, float width = 1.f);
    void disableEffect() { enableOutline(Color4B(), 0.f); }
    bool isOutlineEnabled() const { return style_.outlineWidth > 0.f; }
    const TextStyle& getTextStyle() const { return style_; }

    Size getVirtualRendererSize() const override;

    void setGrayscale(bool on) override { style_.grayscale = on; }
    bool isGrayscale() const override { return style_.grayscale; }

    void draw(DrawContext& ctx, const Affine& world) override;

private:
    std::string text_;
    TextStyle style_;
};

}  // namespace qv::ui
