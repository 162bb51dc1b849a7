// Text drawn from a picture of fixed-size characters (digits on coin counters and level numbers).
// The picture holds the characters row by row, left to right, starting with startChar; a
// character outside the picture takes its place but draws nothing.
#pragma once

#include <memory>
#include <string>

#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TextureCache.h"

namespace qv {

class LabelAtlas : public Node, public GrayscaleCapable {
public:
    LabelAtlas() = default;  // use create()
    static LabelAtlas* create();
    static LabelAtlas* create(const std::string& text, const std::string& charMapFile, int itemWidth,
                              int itemHeight, char startChar);

    // Sets everything at once; false (with a log line) for a non-positive character size.
    bool initWithString(const std::string& text, const std::string& charMapFile, int itemWidth,
                        int itemHeight, char startChar);
    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    const Texture* getTexture() const { return texture_.get(); }
    Size getItemSize() const { return Size(static_cast<float>(itemWidth_), static_cast<float>(itemHeight_)); }
    char getStartChar() const { return startChar_; }

    void setGrayscale(bool on) override { grayscale_ = on; }
    bool isGrayscale() const override { return grayscale_; }

    void draw(DrawContext& ctx, const Affine& world) override;

    // The character quads of text from a map texture; shared with the text-atlas widget.
    static void drawChars(DrawContext& ctx, const Node* owner, const Affine& world, const Texture* map,
                          const std::string& text, int itemWidth, int itemHeight, char startChar, Color4B color,
                          bool grayscale);


private:
    std::shared_ptr<const Texture> texture_;
    std::string text_;
    int itemWidth_ = 0;
    int itemHeight_ = 0;
    char startChar_ = '0';
    bool grayscale_ = false;
};

}  // namespace qv
