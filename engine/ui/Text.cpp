/*
 * Shows a string in a text style and keeps the widget's size in step with it. The setters here end
 * in updateContentSizeFromRenderer, which measures through getVirtualRendererSize unless a fixed
 * size has been set. draw then passes the current content size to the style as the text's area.
 */
#include "engine/ui/Text.h"

#include "engine/scene/TextMeasure.h"

namespace qv::ui {

Text* Text::create() { return createAutoreleased<Text>(); }

Text* Text::create(const std::string& text, const std::string& font, float fontSize) {
    Text* t = create();
    if (!t) return nullptr;
    t->style_.font = font;
    // Zero or less keeps the default that init has already set, 20.
    if (fontSize > 0.f) t->style_.fontSize = fontSize;
    t->setString(text);
    return t;
}

bool Text::init() {
    if (!Widget::init()) return false;
    style_.fontSize = 20.f;
    style_.align = TextAlign::Center;
    ignoreContentAdaptWithSize(true);
    return true;
}

void Text::setString(const std::string& text) {
    text_ = text;
    updateContentSizeFromRenderer();
}

size_t Text::getStringLength() const { return utf8Length(text_); }

void Text::setFontName(const std::string& font) {
    style_.font = font;
    updateContentSizeFromRenderer();
}

void Text::setFontSize(float size) {
    if (size > 0.f) style_.fontSize = size;
    updateContentSizeFromRenderer();
}

void Text::enableOutline(const Color4B& color, float width) {
    style_.outlineColor = color;
    // Negative widths are stored as 0, which isOutlineEnabled reports as no outline.
    style_.outlineWidth = width > 0.f ? width : 0.f;
    updateContentSizeFromRenderer();
}

Size Text::getVirtualRendererSize() const { return style_.contentSize(text_, Size()); }

void Text::draw(DrawContext& ctx, const Affine& world) {
    style_.draw(ctx, this, world, getContentSize(), text_, getDisplayedColor(), getDisplayedOpacity());
}

}  // namespace qv::ui
