/*
 * Lays out and draws one run of system-font text. The setters that can change the measured size
 * store their value and go through updateSize, which measures again and makes the result the
 * node's content size. draw passes that same box to the text style, which records one text command
 * and then fills in its look. Alignment, colour and grayscale do not change the measurement, so
 * they are simply stored.
 */
#include "engine/scene/Label.h"

#include "engine/scene/TextMeasure.h"

namespace qv {

Color4B tintedColor(const Color4B& color, const Color3B& displayed, uint8_t displayedOpacity) {
    // Adding 127 before the division rounds to the nearest value: 128 by 129 gives 65, where plain
    // division gives 64. A factor of 255 leaves the other one unchanged.
    const auto mul = [](uint8_t a, uint8_t b) { return static_cast<uint8_t>((a * b + 127) / 255); };
    return Color4B(mul(color.r, displayed.r), mul(color.g, displayed.g), mul(color.b, displayed.b),
                   mul(color.a, displayedOpacity));
}

Size TextStyle::contentSize(const std::string& text, const Size& dimensions) const {
    const Size measured = measureText(text, font, fontSize);
    const float pad = 2.f * outlineWidth;
    // An axis that measures zero gets no padding, so an outline alone gives no size. With an
    // outline of 2, a measured width of 50 becomes 54; a fixed width is taken as it is.
    return Size(dimensions.width > 0.f ? dimensions.width : measured.width + (measured.width > 0.f ? pad : 0.f),
                dimensions.height > 0.f ? dimensions.height
                                        : measured.height + (measured.height > 0.f ? pad : 0.f));
}

void TextStyle::draw(DrawContext& ctx, const Node* owner, const Affine& world, const Size& box,
                     const std::string& text, const Color3B& displayedColor, uint8_t displayedOpacity) const {
    DrawCommand* c = ctx.addText(owner, world, Rect(Vec2(), box), tintedColor(color, displayedColor, displayedOpacity),
                                 text, font, fontSize);
    // Without a command there is nothing to style.
    if (!c) return;
    c->grayscale = grayscale;
    c->align = align;
    if (outlineWidth > 0.f) {
        // White leaves the outline's own colour as it is, so the node's tint does not reach it,
        // while its opacity does.
        c->outlineColor = tintedColor(outlineColor, Color3B::white(), displayedOpacity);
        c->outlineWidth = outlineWidth;
    }
}

Label* Label::create() { return createAutoreleased<Label>(); }

Label* Label::createWithSystemFont(const std::string& text, const std::string& font, float fontSize,
                                   const Size& dimensions, TextAlign align) {
    Label* label = create();
    if (!label) return nullptr;
    label->style_.font = font;
    // A size of zero or less keeps the style's default of 12.
    if (fontSize > 0.f) label->style_.fontSize = fontSize;
    label->dimensions_ = dimensions;
    label->style_.align = align;
    // Comes last because it measures with the font, size and box stored above.
    label->setString(text);
    return label;
}

bool Label::init() {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    return true;
}

void Label::setString(const std::string& text) {
    text_ = text;
    updateSize();
}

void Label::setSystemFontName(const std::string& font) {
    style_.font = font;
    updateSize();
}

void Label::setSystemFontSize(float size) {
    if (size > 0.f) style_.fontSize = size;
    updateSize();
}

void Label::setDimensions(float width, float height) {
    dimensions_ = Size(width > 0.f ? width : 0.f, height > 0.f ? height : 0.f);
    updateSize();
}

void Label::enableOutline(const Color4B& color, float width) {
    style_.outlineColor = color;
    style_.outlineWidth = width > 0.f ? width : 0.f;
    updateSize();
}

void Label::updateSize() { setContentSize(style_.contentSize(text_, dimensions_)); }

void Label::draw(DrawContext& ctx, const Affine& world) {
    style_.draw(ctx, this, world, getContentSize(), text_, getDisplayedColor(), getDisplayedOpacity());
}

}  // namespace qv
