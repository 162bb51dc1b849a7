// Digits (or any characters) from a picture of fixed-size characters, as a widget; its size
// follows the text.
#pragma once

#include <memory>
#include <string>

#include "engine/scene/Sprite.h"
#include "engine/scene/TextureCache.h"
#include "engine/ui/Widget.h"

namespace qv::ui {

class TextAtlas : public Widget, public GrayscaleCapable {
public:
    TextAtlas() = default;  // use create()
    static TextAtlas* create();
    // startChar: the first character in the map, as a one-character string ("0").
    static TextAtlas* create(const std::string& text, const std::string& charMapFile, int itemWidth,
                             int itemHeight, const std::string& startChar);
    bool init() override;

    // A character size of zero or less, or an empty start character, draws nothing (logged).
    void setProperty(const std::string& text, const std::string& charMapFile, int itemWidth, int itemHeight,
                     const std::string& startChar);
    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    size_t getStringLength() const { return text_.size(); }
    const Texture* getTexture() const { return map_.get(); }

    Size getVirtualRendererSize() const override;

    void setGrayscale(bool on) override { grayscale_ = on; }
    bool isGrayscale() const override { return grayscale_; }

    void draw(DrawContext& ctx, const Affine& world) override;

private:
    std::shared_ptr<const Texture> map_;
    std::string text_;
    int itemWidth_ = 0;
    int itemHeight_ = 0;
    char startChar_ = '0';
    bool grayscale_ = false;
};

}  // namespace qv::ui
