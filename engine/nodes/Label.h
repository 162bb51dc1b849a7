// Text in a system font, with an optional outline. Its size comes from the process text
// measurer (engine/nodes/TextMeasure.h), so layouts that depend on text widths work headless.
// Anchored at its centre; the text colour is further tinted by the node's colour and opacity.
#pragma once

#include <string>

#include "engine/backend/DrawList.h"
#include "engine/nodes/Node.h"
#include "engine/nodes/Sprite.h"

namespace qv {

class Label : public Node, public GrayscaleCapable {
public:
    Label() = default;  // use create()
    static Label* create();
    // dimensions: a fixed box (0 on an axis fits the text on that axis).
    static Label* createWithSystemFont(const std::string& text, const std::string& font, float fontSize,
                                       const Size& dimensions = Size(),
                                       TextAlign align = TextAlign::Left);

    bool init() override;

    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    void setSystemFontName(const std::string& font);
    const std::string& getSystemFontName() const { return font_; }
    void setSystemFontSize(float size);
    float getSystemFontSize() const { return fontSize_; }
    void setTextColor(const Color4B& color) { textColor_ = color; }
    const Color4B& getTextColor() const { return textColor_; }
    void setDimensions(float width, float height);
    Size getDimensions() const { return dimensions_; }
    void setHorizontalAlignment(TextAlign align) { align_ = align; }
    TextAlign getHorizontalAlignment() const { return align_; }

    // width <= 0 removes the outline.
    void enableOutline(const Color4B& color, float width = 1.f);
    // Removes every effect (the outline).
    void disableEffect() { enableOutline(Color4B(), 0.f); }
    bool isOutlineEnabled() const { return outlineWidth_ > 0.f; }
    const Color4B& getOutlineColor() const { return outlineColor_; }
    float getOutlineSize() const { return outlineWidth_; }

    void setGrayscale(bool on) override { grayscale_ = on; }
    bool isGrayscale() const override { return grayscale_; }

    void draw(DrawContext& ctx, const Affine& world) override;


private:
    void updateSize();

    std::string text_;
    std::string font_ = "Arial";
    float fontSize_ = 12.f;
    Color4B textColor_;
    Size dimensions_;
    TextAlign align_ = TextAlign::Left;
    Color4B outlineColor_;
    float outlineWidth_ = 0.f;
    bool grayscale_ = false;
};

// The colour a text is drawn in: its own colour tinted by the node's displayed colour/opacity.
Color4B tintedTextColor(const Color4B& text, const Color3B& displayed, uint8_t displayedOpacity);

}  // namespace qv
