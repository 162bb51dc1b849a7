// Text in a system font, with an optional outline. Its size comes from the process text
// measurer (engine/scene/TextMeasure.h), so layouts that depend on text widths work headless.
// Anchored at its centre; the text colour is further tinted by the node's colour and opacity.
#pragma once

#include <string>

#include "engine/scene/DrawList.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"

namespace qv {

// How a run of text looks; shared by Label and the text widgets.
struct TextStyle {
    std::string font = "Arial";
    float fontSize = 12.f;
    Color4B color;
    Color4B outlineColor;
    float outlineWidth = 0.f;  // 0: no outline
    TextAlign align = TextAlign::Left;
    bool grayscale = false;

    // The box the text takes: measured (plus the outline on each side), or the fixed dimensions
    // on the axes where they are set.
    Size contentSize(const std::string& text, const Size& dimensions) const;
    void draw(DrawContext& ctx, const Node* owner, const Affine& world, const Size& box, const std::string& text,
              const Color3B& displayedColor, uint8_t displayedOpacity) const;
};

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
    const std::string& getSystemFontName() const { return style_.font; }
    void setSystemFontSize(float size);
    float getSystemFontSize() const { return style_.fontSize; }
    void setTextColor(const Color4B& color) { style_.color = color; }
    const Color4B& getTextColor() const { return style_.color; }
    void setDimensions(float width, float height);
    Size getDimensions() const { return dimensions_; }
    void setHorizontalAlignment(TextAlign align) { style_.align = align; }
    TextAlign getHorizontalAlignment() const { return style_.align; }

    // width <= 0 removes the outline.
    void enableOutline(const Color4B& color, float width = 1.f);
    // Removes every effect (the outline).
    void disableEffect() { enableOutline(Color4B(), 0.f); }
    bool isOutlineEnabled() const { return style_.outlineWidth > 0.f; }
    const Color4B& getOutlineColor() const { return style_.outlineColor; }
    float getOutlineSize() const { return style_.outlineWidth; }
    const TextStyle& getTextStyle() const { return style_; }

    void setGrayscale(bool on) override { style_.grayscale = on; }
    bool isGrayscale() const override { return style_.grayscale; }

    void draw(DrawContext& ctx, const Affine& world) override;

private:
    void updateSize();

    std::string text_;
    TextStyle style_;
    Size dimensions_;
};

// A colour tinted by a displayed colour and opacity (component-wise product).
Color4B tintedColor(const Color4B& color, const Color3B& displayed, uint8_t displayedOpacity);

}  // namespace qv
