/*
 * A lookup builds a string key from the run and asks the cache; on a miss the run is rendered to a
 * surface, uploaded as a texture, and the surface is freed. The function given to the cache in the
 * constructor is what destroys a texture, and it accepts entries that hold none.
 */
#include "engine/backend/sdl/TextTextures.h"

#include <cstdio>

#include "engine/core/Log.h"

namespace qv::sdl {

TextTextures::TextTextures(SDL_Renderer* renderer)
    : renderer_(renderer), cache_(kKeepFrames, [](TextTexture& t) {
          if (t.texture) SDL_DestroyTexture(t.texture);
          t.texture = nullptr;
      }) {}

std::string TextTextures::keyFor(const TextRun& run) {
    char tail[96];
    // Size 24, white text, a black outline of 2 and alignment 0 give "|24|ffffff|000000|2|0". Even
    // with the longest integers the tail needs about 50 characters, so it is not cut short.
    std::snprintf(tail, sizeof tail, "|%d|%02x%02x%02x|%02x%02x%02x|%d|%d", run.pixelSize, run.color.r, run.color.g,
                  run.color.b, run.outlineColor.r, run.outlineColor.g, run.outlineColor.b, run.outlinePixels,
                  static_cast<int>(run.align));
    std::string key;
    key.reserve(run.text.size() + run.font.size() + 40);
    key += run.text;
    key += '\x1f';  // a separator no text or font name carries
    key += run.font;
    key += tail;
    return key;
}

const TextTexture& TextTextures::get(const TextRun& run) {
    const std::string key = keyFor(run);
    if (TextTexture* hit = cache_.find(key)) return *hit;
    TextTexture made;
    if (SDL_Surface* s = Fonts::get().render(run)) {
        made.texture = SDL_CreateTextureFromSurface(renderer_, s);
        made.width = s->w;
        made.height = s->h;
        SDL_FreeSurface(s);
        if (made.texture) {
            SDL_SetTextureBlendMode(made.texture, SDL_BLENDMODE_BLEND);
            SDL_SetTextureScaleMode(made.texture, SDL_ScaleModeLinear);
        } else {
            QV_LOG("TextTextures: cannot upload text \"%s\": %s", run.text.c_str(), SDL_GetError());
        }
    }
    return cache_.insert(key, made);
}

}  // namespace qv::sdl
