// Text runs turned into textures for one SDL renderer, kept while frames keep drawing them and
// dropped after a couple of seconds unused. The key is everything that changes the pixels:
// text, font, pixel size, colours, outline and alignment. A run that cannot be drawn is kept as
// an empty entry too, so it is not retried (and logged) every frame.
#pragma once

#include <SDL.h>

#include <string>

#include "engine/backend/sdl/Fonts.h"
#include "engine/backend/sdl/FrameCache.h"

namespace qv::sdl {

struct TextTexture {
    SDL_Texture* texture = nullptr;
    int width = 0;  // pixels
    int height = 0;
};

class TextTextures {
public:
    static constexpr uint64_t kKeepFrames = 120;

    explicit TextTextures(SDL_Renderer* renderer);

    // The texture for a run, made on first use; its texture is null when nothing can be drawn.
    const TextTexture& get(const TextRun& run);
    // Ends a frame: runs no frame drew for kKeepFrames frames are freed.
    void endFrame() { cache_.endFrame(); }
    void clear() { cache_.clear(); }
    size_t count() const { return cache_.size(); }

    static std::string keyFor(const TextRun& run);

private:
    SDL_Renderer* renderer_;
    FrameCache<TextTexture> cache_;
};

}  // namespace qv::sdl
