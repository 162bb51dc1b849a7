#include "engine/backend/sdl/PictureTextures.h"

#include <SDL_image.h>

#include <vector>

#include "engine/backend/sdl/PixelFormat.h"
#include "engine/core/Log.h"
#include "engine/system/FileUtils.h"

namespace qv::sdl {

namespace {
constexpr int kCheckerSide = 16;  // pixels; 4 x 4 squares
constexpr int kCheckerSquare = 4;

// The grey the usual grey-scale shaders give (luma weights), alpha kept.
void makeGrey(SDL_Surface* s) {
    auto* row = static_cast<uint8_t*>(s->pixels);
    for (int y = 0; y < s->h; ++y, row += s->pitch) {
        for (int x = 0; x < s->w; ++x) {
            Uint32 v = 0;
            SDL_memcpy(&v, row + x * 4, sizeof v);
            Uint8 r = 0, g = 0, b = 0, a = 0;
            SDL_GetRGBA(v, s->format, &r, &g, &b, &a);
            const auto grey = static_cast<Uint8>((r * 299 + g * 587 + b * 114 + 500) / 1000);
            v = SDL_MapRGBA(s->format, grey, grey, grey, a);
            SDL_memcpy(row + x * 4, &v, sizeof v);
        }
    }
}

bool allOpaque(const SDL_Surface* s) {
    if (!s->format->Amask) return true;
    const auto* row = static_cast<const uint8_t*>(s->pixels);
    for (int y = 0; y < s->h; ++y, row += s->pitch) {
        for (int x = 0; x < s->w; ++x) {
            Uint32 v = 0;
            SDL_memcpy(&v, row + x * 4, sizeof v);
            if ((v & s->format->Amask) != s->format->Amask) return false;
        }
    }
    return true;
}
}  // namespace

PictureTextures::PictureTextures(SDL_Renderer* renderer) : renderer_(renderer) {}

PictureTextures::~PictureTextures() {
    clear();
    if (checker_) SDL_DestroyTexture(checker_);
}

void PictureTextures::clear() {
    for (auto& [id, e] : entries_) {
        if (e.normal.texture && !e.normal.checker) SDL_DestroyTexture(e.normal.texture);
        if (e.grey.texture && !e.grey.checker) SDL_DestroyTexture(e.grey.texture);
    }
    entries_.clear();
}

PictureTexture PictureTextures::checker() {
    if (!checker_) {
        std::vector<uint32_t> px(kCheckerSide * kCheckerSide);
        SDL_PixelFormat* fmt = SDL_AllocFormat(kPixelFormat);
        const uint32_t magenta = SDL_MapRGBA(fmt, 255, 0, 255, 255);
        const uint32_t dark = SDL_MapRGBA(fmt, 40, 0, 40, 255);
        SDL_FreeFormat(fmt);
        for (int y = 0; y < kCheckerSide; ++y)
            for (int x = 0; x < kCheckerSide; ++x)
                px[static_cast<size_t>(y * kCheckerSide + x)] =
                    ((x / kCheckerSquare + y / kCheckerSquare) % 2 == 0) ? magenta : dark;
        checker_ = SDL_CreateTexture(renderer_, kPixelFormat, SDL_TEXTUREACCESS_STATIC, kCheckerSide,
                                     kCheckerSide);
        if (checker_) {
            SDL_UpdateTexture(checker_, nullptr, px.data(), kCheckerSide * 4);
            SDL_SetTextureBlendMode(checker_, SDL_BLENDMODE_BLEND);
            SDL_SetTextureScaleMode(checker_, SDL_ScaleModeNearest);
        } else {
            QV_LOG("PictureTextures: cannot make the placeholder texture: %s", SDL_GetError());
        }
    }
    return PictureTexture{checker_, kCheckerSide, kCheckerSide, true};
}

PictureTexture PictureTextures::get(const Texture* texture, bool grey) {
    if (!texture || texture->placeholder) return checker();
    if (const uint32_t g = TextureCache::getInstance().pixelsGeneration(); g != generation_) {
        clear();
        generation_ = g;
    }
    Entry& e = entries_[texture->id];
    if (!e.normal.texture) e.normal = load(*texture, false);
    if (!grey || e.normal.checker) return e.normal;
    if (!e.greyTried) {
        e.greyTried = true;
        e.grey = load(*texture, true);
    }
    return e.grey.texture ? e.grey : e.normal;
}

PictureTexture PictureTextures::load(const Texture& texture, bool grey) {
    const std::string full = FileUtils::getInstance().fullPathForFilename(texture.path);
    SDL_Surface* raw = full.empty() ? nullptr : IMG_Load(full.c_str());
    if (!raw) {
        QV_LOG("PictureTextures: cannot read picture \"%s\": %s", texture.path.c_str(),
               full.empty() ? "file not found" : IMG_GetError());
        return checker();
    }
    SDL_Surface* pixels = SDL_ConvertSurfaceFormat(raw, kPixelFormat, 0);
    SDL_FreeSurface(raw);
    if (!pixels) {
        QV_LOG("PictureTextures: cannot convert picture \"%s\": %s", texture.path.c_str(), SDL_GetError());
        return checker();
    }
    if (grey) makeGrey(pixels);
    SDL_Texture* tex = SDL_CreateTextureFromSurface(renderer_, pixels);
    PictureTexture out{tex, pixels->w, pixels->h, false, allOpaque(pixels)};
    SDL_FreeSurface(pixels);
    if (!tex) {
        QV_LOG("PictureTextures: cannot upload picture \"%s\": %s", texture.path.c_str(), SDL_GetError());
        return checker();
    }
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
    return out;
}

}  // namespace qv::sdl
