/*
 * Text node that measures its string to size itself and draws as one text command. Each change to
 * text, font, dimensions or outline here ends in updateSize(), so draw() can use the content size
 * as its text box. Tint and opacity are mixed in only at draw time, leaving the stored colours
 * untouched.
 */
#include "engine/nodes/Label.h"

#include "engine/nodes/TextMeasure.h"

namespace qv {

Color4B tintedTextColor(const Color4B& text, const Color3B& displayed, uint8_t displayedOpacity) {
    // Rounded product of two 0..255 channels: 255 leaves the other unchanged, and 128 with 128
    // gives 16511 / 255 = 64.
    const auto mul = [](uint8_t a, uint8_t b) { return static_cast<uint8_t>((a * b + 127) / 255); };
    return Color4B(mul(text.r, displayed.r), mul(text.g, displayed.g), mul(text.b, displayed.b),
                   mul(text.a, displayedOpacity));
}

Label* Label::create() { return createAutoreleased<Label>(); }

Label* Label::createWithSystemFont(const std::string& text, const std::string& font, float fontSize,
                                   const Size& dimensions, TextAlign align) {
    Label* label = create();
    if (!label) return nullptr;
    // Fields are set directly so that only the closing setString() measures, with all of them in
    // place.
    label->font_ = font;
    label->fontSize_ = fontSize;
    label->dimensions_ = dimensions;
    label->align_ = align;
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
    font_ = font;
    updateSize();
}

void Label::setSystemFontSize(float size) {
    // Zero or negative keeps the previous size.
    fontSize_ = size > 0.f ? size : fontSize_;
    updateSize();
}

void Label::setDimensions(float width, float height) {
    dimensions_ = Size(width > 0.f ? width : 0.f, height > 0.f ? height : 0.f);
    updateSize();
}

void Label::enableOutline(const Color4B& color, float width) {
    outlineColor_ = color;
    outlineWidth_ = width > 0.f ? width : 0.f;
    updateSize();
}

void Label::updateSize() {
    const Size text = measureText(text_, font_, fontSize_);
    const float pad = 2.f * outlineWidth_;
    // A fixed dimension wins as is; otherwise the outline counts on both sides, so 80 wide with
    // outline 2 gives 84. Empty text gets no padding.
    setContentSize(Size(dimensions_.width > 0.f ? dimensions_.width : text.width + (text.width > 0.f ? pad : 0.f),
                        dimensions_.height > 0.f ? dimensions_.height : text.height + (text.height > 0.f ? pad : 0.f)));
}

void Label::draw(DrawContext& ctx, const Affine& world) {
    DrawCommand* c = ctx.addText(this, world, Rect(Vec2(), getContentSize()),
                                 tintedTextColor(textColor_, getDisplayedColor(), getDisplayedOpacity()),
                                 text_, font_, fontSize_);
    if (!c) return;
    c->grayscale = grayscale_;
    c->align = align_;
    if (outlineWidth_ > 0.f) {
        // White keeps the outline's own colour, so the node's tint skips it and only opacity fades
        // it.
        c->outlineColor = tintedTextColor(outlineColor_, Color3B::white(), getDisplayedOpacity());
        c->outlineWidth = outlineWidth_;
    }
}

}  // namespace qv
