/*
 * Looks a piece up by source, size, tint and flip, and renders it into a texture of its own once
 * it is asked for in two frames running. get() stamps what it touches with frame_; endFrame() then
 * frees what has gone stale, forgets broken runs and moves the counter on, so it belongs once
 * after a frame's last get(). pixels_ follows the area of the stored pieces through every insert
 * and erase.
 */
#include "engine/backend/sdl/ScaledPieces.h"

#include <functional>
#include <vector>

#include "engine/backend/sdl/PixelFormat.h"

namespace qv::sdl {

bool PieceKey::operator==(const PieceKey& o) const {
    return texture == o.texture && source.x == o.source.x && source.y == o.source.y && source.w == o.source.w &&
           source.h == o.source.h && width == o.width && height == o.height && rgb == o.rgb && flip == o.flip;
}

size_t PieceKeyHash::operator()(const PieceKey& k) const {
    // Covers the same fields as operator==, so equal keys hash alike. Multiplying after each xor
    // makes the order of the fields count, so 10 x 20 and 20 x 10 mix differently.
    uint64_t h = std::hash<const void*>{}(k.texture);
    for (const int v : {k.source.x, k.source.y, k.source.w, k.source.h, k.width, k.height, static_cast<int>(k.rgb),
                        static_cast<int>(k.flip)})
        h = (h ^ static_cast<uint32_t>(v)) * 0x100000001B3ull;
    return static_cast<size_t>(h ^ (h >> 29));
}

const ScaledPiece* ScaledPieces::get(const PieceKey& key, bool& made) {
    made = false;
    // The pointer handed out survives later inserts, since unordered_map keeps its elements in
    // place; it ends when endFrame(), clear() or forget() erases the entry.
    if (auto it = pieces_.find(key); it != pieces_.end()) {
        it->second.lastUsed = frame_;
        return &it->second.piece;
    }
    if (key.width <= 0 || key.height <= 0 || key.width > kMaxSide || key.height > kMaxSide) return nullptr;
    const auto [asked, first] = asked_.try_emplace(key, frame_);
    // First asked in frame 5, a key gets null; in frame 6, 5 + 1 == 6 and it is made. A second ask
    // within frame 5 does not count, since 5 + 1 is not 5.
    const bool askedBefore = !first && asked->second + 1 == frame_;
    asked->second = frame_;
    if (!askedBefore) return nullptr;
    const size_t size = static_cast<size_t>(key.width) * static_cast<size_t>(key.height);
    // Nothing is evicted to make room: two 1024 x 1024 pieces fill the budget, and further keys
    // get null until some piece is freed.
    if (pixels_ + size > kMaxPixels) return nullptr;
    ScaledPiece piece;
    // Set before the outcome is known, as a failed make() may have switched the target too. A
    // failed key stays in asked_, so asking in the next frame tries again.
    made = true;
    if (!make(key, piece)) return nullptr;
    asked_.erase(key);
    pixels_ += size;
    Entry& e = pieces_[key];
    e.piece = piece;
    e.lastUsed = frame_;
    return &e.piece;
}

bool ScaledPieces::make(const PieceKey& key, ScaledPiece& out) {
    SDL_Texture* piece =
        SDL_CreateTexture(renderer_, kPixelFormat, SDL_TEXTUREACCESS_TARGET, key.width, key.height);
    if (!piece) return false;
    SDL_Texture* before = SDL_GetRenderTarget(renderer_);
    if (SDL_SetRenderTarget(renderer_, piece) != 0) {
        SDL_DestroyTexture(piece);
        return false;
    }
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
    SDL_RenderClear(renderer_);
    // Copied as it is, alpha included: blending happens when the piece is drawn.
    SDL_SetTextureBlendMode(key.texture, SDL_BLENDMODE_NONE);
    SDL_SetTextureColorMod(key.texture, static_cast<Uint8>(key.rgb >> 16), static_cast<Uint8>(key.rgb >> 8),
                           static_cast<Uint8>(key.rgb));
    const bool drawn = SDL_RenderCopyEx(renderer_, key.texture, &key.source, nullptr, 0.0, nullptr,
                                        static_cast<SDL_RendererFlip>(key.flip)) == 0;
    SDL_SetTextureBlendMode(key.texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureColorMod(key.texture, 255, 255, 255);
    std::vector<uint32_t> pixels(static_cast<size_t>(key.width) * static_cast<size_t>(key.height));
    const bool read = drawn && SDL_RenderReadPixels(renderer_, nullptr, kPixelFormat, pixels.data(), key.width * 4) == 0;
    SDL_SetRenderTarget(renderer_, before);
    if (!read) {
        SDL_DestroyTexture(piece);
        return false;
    }
    bool opaque = true;
    for (const uint32_t p : pixels)
        if ((p >> 24) != 0xFFu) {  // ARGB8888: alpha in the top byte
            opaque = false;
            break;
        }
    SDL_SetTextureBlendMode(piece, SDL_BLENDMODE_BLEND);
    out = ScaledPiece{piece, opaque};
    return true;
}

void ScaledPieces::endFrame() {
    for (auto it = pieces_.begin(); it != pieces_.end();) {
        // Last drawn in frame 10, a piece survives the end of frame 130 and is freed at the end of
        // 131.
        if (frame_ - it->second.lastUsed > kKeepFrames) {
            pixels_ -= static_cast<size_t>(it->first.width) * static_cast<size_t>(it->first.height);
            SDL_DestroyTexture(it->second.piece.texture);
            it = pieces_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = asked_.begin(); it != asked_.end();) {
        if (it->second < frame_) it = asked_.erase(it);  // not asked this frame: the run is broken
        else ++it;
    }
    ++frame_;
}

void ScaledPieces::clear() {
    for (auto& [key, e] : pieces_) SDL_DestroyTexture(e.piece.texture);
    pieces_.clear();
    asked_.clear();
    pixels_ = 0;
}

void ScaledPieces::forget(SDL_Texture* texture) {
    for (auto it = pieces_.begin(); it != pieces_.end();) {
        if (it->first.texture == texture) {
            pixels_ -= static_cast<size_t>(it->first.width) * static_cast<size_t>(it->first.height);
            SDL_DestroyTexture(it->second.piece.texture);
            it = pieces_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = asked_.begin(); it != asked_.end();) {
        if (it->first.texture == texture) it = asked_.erase(it);
        else ++it;
    }
}

}  // namespace qv::sdl
