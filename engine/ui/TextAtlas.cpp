/*
 * Shows text as cells from a picture of equally sized characters. setProperty checks the cell size
 * and fetches the picture, then setString stores the text and refreshes the widget's size from
 * cell size and text length. draw hands the same values to LabelAtlas.
 */
#include "engine/ui/TextAtlas.h"

#include "engine/core/Log.h"
#include "engine/scene/LabelAtlas.h"

namespace qv::ui {

TextAtlas* TextAtlas::create() { return createAutoreleased<TextAtlas>(); }

TextAtlas* TextAtlas::create(const std::string& text, const std::string& charMapFile, int itemWidth,
                             int itemHeight, const std::string& startChar) {
    TextAtlas* t = create();
    if (t) t->setProperty(text, charMapFile, itemWidth, itemHeight, startChar);
    return t;
}

bool TextAtlas::init() {
    if (!Widget::init()) return false;
    ignoreContentAdaptWithSize(true);
    return true;
}

void TextAtlas::setProperty(const std::string& text, const std::string& charMapFile, int itemWidth,
                            int itemHeight, const std::string& startChar) {
    // The upper bound also keeps itemWidth * 10 below from overflowing an int: at most 40960.
    if (itemWidth <= 0 || itemHeight <= 0 || itemWidth > 4096 || itemHeight > 4096 || startChar.empty()) {
        QV_LOG("TextAtlas: character size %dx%d / start \"%s\" for \"%s\" is not usable; nothing drawn",
               itemWidth, itemHeight, startChar.c_str(), charMapFile.c_str());
        map_.reset();
        // Zero cells make the measured size 0 by 0, so rejected properties leave no stale extent
        // behind while the size is automatic.
        itemWidth_ = itemHeight_ = 0;
    } else {
        itemWidth_ = itemWidth;
        itemHeight_ = itemHeight;
        // Only the first byte counts; the check above guarantees there is one.
        startChar_ = startChar[0];
        // A missing map still lays out: a strip of ten characters, as for digits.
        map_ = TextureCache::getInstance().addImage(
            charMapFile, Size(static_cast<float>(itemWidth * 10), static_cast<float>(itemHeight)));
    }
    // Runs in both cases, because the text must be kept and the size measured again after the cell
    // size changed.
    setString(text);
}

void TextAtlas::setString(const std::string& text) {
    text_ = text;
    updateContentSizeFromRenderer();
}

Size TextAtlas::getVirtualRendererSize() const {
    // One cell per byte: "12345" with 20x30 cells measures 100x30. A character that takes several
    // UTF-8 bytes counts as several cells.
    return Size(static_cast<float>(itemWidth_) * static_cast<float>(text_.size()), static_cast<float>(itemHeight_));
}

void TextAtlas::draw(DrawContext& ctx, const Affine& world) {
    LabelAtlas::drawChars(ctx, this, world, map_.get(), text_, itemWidth_, itemHeight_, startChar_,
                          Color4B(getDisplayedColor(), getDisplayedOpacity()), grayscale_);
}

}  // namespace qv::ui
