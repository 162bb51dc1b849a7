// Pictures by file name. Layout code needs picture sizes with no window open, so the cache reads
// only each PNG's header; the desktop backend later uploads pixels keyed by the texture's id.
// A missing or broken picture never stops a screen: it logs once and becomes a placeholder the
// backend draws in a loud colour, sized as the caller declared (else 64 x 64).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/core/Types.h"

namespace qv {

// Width and height from the IHDR chunk of PNG bytes (the first 24 bytes suffice). False, with the
// outputs untouched, when the bytes are no PNG or the size is zero or absurd.
bool readPngSize(std::string_view bytes, int& width, int& height);

struct Texture {
    std::string path;          // the name it was loaded by
    Size size;                 // in pixels
    bool placeholder = false;  // the file was missing or unreadable
    uint32_t id = 0;           // unique for the process; backends key their copies by it
};

class TextureCache {
public:
    static constexpr float kPlaceholderSide = 64.f;

    static TextureCache& getInstance();

    // The texture for a picture file, loaded on first use; never null. fallbackSize is the size a
    // placeholder takes when the file cannot be read (64 x 64 when empty).
    std::shared_ptr<const Texture> addImage(const std::string& path, Size fallbackSize = {});
    // A placeholder texture standing in for something that could not be found (a sprite frame
    // no atlas holds); cached under "?" + name, logs nothing.
    std::shared_ptr<const Texture> placeholder(const std::string& name, Size size = {});
    // Null when the picture was never loaded.
    std::shared_ptr<const Texture> getTextureForKey(const std::string& path) const;

    // Forgets every texture (nodes keep theirs alive); the next addImage reads the file again.
    void removeAllTextures();
    // The files behind the pictures changed (another language's variants) while their sizes
    // stayed: backends drop the pixels they hold and read the files again.
    void reloadPixels() { ++pixelsGeneration_; }
    uint32_t pixelsGeneration() const { return pixelsGeneration_; }
    size_t count() const { return textures_.size(); }

private:
    TextureCache() = default;
    std::unordered_map<std::string, std::shared_ptr<Texture>> textures_;
    uint32_t nextId_ = 1;
    uint32_t pixelsGeneration_ = 0;
};

}  // namespace qv
