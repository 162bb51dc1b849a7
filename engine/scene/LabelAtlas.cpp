/*
 * Draws text as a row of equal cells cut from a character picture. initWithString checks and
 * stores the cell size, loads the picture and then sets the text, from whose length setString
 * derives the content size. When drawn, each byte becomes a cell index relative to the start
 * character and, if the picture has that cell, one textured quad. A cell size of zero marks a
 * label without a usable picture.
 */
#include "engine/scene/LabelAtlas.h"

#include "engine/scene/DrawList.h"
#include "engine/core/Log.h"

namespace qv {

namespace {
// A character picture's size is read from the file; these bound what a sane one may claim.
constexpr int kMaxItemSide = 4096;
}  // namespace

LabelAtlas* LabelAtlas::create() { return createAutoreleased<LabelAtlas>(); }

LabelAtlas* LabelAtlas::create(const std::string& text, const std::string& charMapFile, int itemWidth,
                               int itemHeight, char startChar) {
    LabelAtlas* label = create();
    // The result is not checked: a refused character size still yields a label, one that takes no
    // room.
    if (label) label->initWithString(text, charMapFile, itemWidth, itemHeight, startChar);
    return label;
}

bool LabelAtlas::initWithString(const std::string& text, const std::string& charMapFile, int itemWidth,
                                int itemHeight, char startChar) {
    if (itemWidth <= 0 || itemHeight <= 0 || itemWidth > kMaxItemSide || itemHeight > kMaxItemSide) {
        QV_LOG("LabelAtlas: character size %dx%d for \"%s\" is not usable; nothing drawn", itemWidth,
               itemHeight, charMapFile.c_str());
        // Cleared before setString runs, so the content size comes out as zero and an earlier
        // picture is not drawn with the new text.
        itemWidth_ = itemHeight_ = 0;
        texture_.reset();
        setString(text);
        return false;
    }
    itemWidth_ = itemWidth;
    itemHeight_ = itemHeight;
    startChar_ = startChar;
    // A missing map still lays out: a strip of ten characters, as for digits.
    texture_ = TextureCache::getInstance().addImage(
        charMapFile, Size(static_cast<float>(itemWidth * 10), static_cast<float>(itemHeight)));
    setString(text);
    return true;
}

void LabelAtlas::setString(const std::string& text) {
    text_ = text;
    // Counts bytes, not characters: a two-byte UTF-8 character takes two cells.
    setContentSize(Size(static_cast<float>(itemWidth_) * static_cast<float>(text_.size()),
                        static_cast<float>(itemHeight_)));
}

void LabelAtlas::drawChars(DrawContext& ctx, const Node* owner, const Affine& world, const Texture* map,
                           const std::string& text, int itemWidth, int itemHeight, char startChar, Color4B color,
                           bool grayscale) {
    if (!map || itemWidth <= 0 || itemHeight <= 0) return;
    // Whole cells count; a picture 105 wide with cells of 10 has 10 columns.
    const int columns = static_cast<int>(map->size.width) / itemWidth;
    const int rows = static_cast<int>(map->size.height) / itemHeight;
    if (columns <= 0 || rows <= 0) return;
    const float w = static_cast<float>(itemWidth), h = static_cast<float>(itemHeight);
    for (size_t i = 0; i < text.size(); ++i) {
        // Unsigned values keep bytes above 127 from turning negative. From '0', the character '7'
        // has index 7, which in a picture of 4 columns is column 3 of row 1.
        const int index = static_cast<unsigned char>(text[i]) - static_cast<unsigned char>(startChar);
        if (index < 0 || index >= columns * rows) continue;
        const Rect source(static_cast<float>(index % columns) * w, static_cast<float>(index / columns) * h, w, h);
        ctx.addQuad(owner, world, map, source, Rect(static_cast<float>(i) * w, 0.f, w, h), color, grayscale);
    }
}

void LabelAtlas::draw(DrawContext& ctx, const Affine& world) {
    drawChars(ctx, this, world, texture_.get(), text_, itemWidth_, itemHeight_, startChar_,
              Color4B(getDisplayedColor(), getDisplayedOpacity()), grayscale_);
}

}  // namespace qv
