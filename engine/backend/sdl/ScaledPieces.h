// Scaled and tinted pieces of pictures, made once for SDL's software renderer. Stretching a
// picture with linear filtering and tinting it costs that renderer several times a plain blended
// copy, and a screen draws the same pieces at the same sizes frame after frame (board cells, the
// cat's body, panels). A piece is made when a second frame in a row asks for it, so sizes that
// change every frame (a pop-in, a growing bar) are drawn directly and never fill the cache;
// pieces no frame drew for a while are freed, and the whole cache stays under a pixel budget.
#pragma once

#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <unordered_map>

namespace qv::sdl {

struct PieceKey {
    SDL_Texture* texture = nullptr;  // a picture's texture, alive while the cache is
    SDL_Rect source{};
    int width = 0, height = 0;  // target pixels
    uint32_t rgb = 0xFFFFFF;    // the tint
    uint8_t flip = 0;           // SDL_RendererFlip bits
    bool operator==(const PieceKey& o) const;
};

struct PieceKeyHash {
    size_t operator()(const PieceKey& k) const;
};

struct ScaledPiece {
    SDL_Texture* texture = nullptr;  // width x height, tinted and flipped
    bool opaque = false;             // every pixel fully opaque
};

class ScaledPieces {
public:
    static constexpr uint64_t kKeepFrames = 120;
    static constexpr size_t kMaxPixels = size_t{2} << 20;  // 8 MB of pieces
    static constexpr int kMaxSide = 2048;

    explicit ScaledPieces(SDL_Renderer* renderer) : renderer_(renderer) {}
    ~ScaledPieces() { clear(); }
    ScaledPieces(const ScaledPieces&) = delete;
    ScaledPieces& operator=(const ScaledPieces&) = delete;

    // The piece for key, or null: draw it directly this time. Making one switches the render
    // target and back, so the caller sets its clip again when made is true.
    const ScaledPiece* get(const PieceKey& key, bool& made);
    void endFrame();
    // Call whenever the pictures behind the keys go: all of them, or the one texture.
    void clear();
    void forget(SDL_Texture* texture);
    size_t count() const { return pieces_.size(); }

private:
    struct Entry {
        ScaledPiece piece;
        uint64_t lastUsed = 0;
    };
    bool make(const PieceKey& key, ScaledPiece& out);

    SDL_Renderer* renderer_;
    std::unordered_map<PieceKey, Entry, PieceKeyHash> pieces_;
    std::unordered_map<PieceKey, uint64_t, PieceKeyHash> asked_;  // not made yet: the frame last asked
    size_t pixels_ = 0;
    uint64_t frame_ = 1;
};

}  // namespace qv::sdl
