// The pixels behind the engine's textures, for one SDL renderer. The engine's TextureCache knows
// pictures only by name and size; here each is read with SDL_image the first time a frame draws
// it, and kept under the texture's id. A grey copy is made from the file the first time a grey
// draw asks for it. A picture that is missing or will not decode draws as a magenta checker,
// so it is seen at once on screen and in screenshots.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <unordered_map>

#include "engine/nodes/TextureCache.h"

namespace qv::sdl {

struct PictureTexture {
    SDL_Texture* texture = nullptr;
    int width = 1;   // pixels, for texture coordinates
    int height = 1;
    bool checker = false;
    // Every pixel fully opaque: an untinted, unfaded copy needs no blending.
    bool opaque = false;
};

class PictureTextures {
public:
    explicit PictureTextures(SDL_Renderer* renderer);
    ~PictureTextures();
    PictureTextures(const PictureTextures&) = delete;
    PictureTextures& operator=(const PictureTextures&) = delete;

    // What to draw for a texture (null: a placeholder); never a null SDL texture unless the
    // renderer cannot make textures at all.
    PictureTexture get(const Texture* texture, bool grey);

    // Drops every uploaded picture; the next draw reads the files again.
    void clear();
    size_t count() const { return entries_.size(); }

private:
    struct Entry {
        PictureTexture normal;
        PictureTexture grey;
        bool greyTried = false;
    };
    PictureTexture load(const Texture& texture, bool grey);
    PictureTexture checker();

    SDL_Renderer* renderer_;
    SDL_Texture* checker_ = nullptr;
    std::unordered_map<uint32_t, Entry> entries_;
    uint32_t generation_ = 0;
};

}  // namespace qv::sdl
