// The pixels behind the engine's textures, for one SDL renderer. The engine's TextureCache knows
// pictures only by name and size; here each is read the first time a frame draws it, uploaded,
// and its decoded pixels freed at once. A picture that is an atlas (a "NAME.atlas.json" or
// "NAME.json" beside it lists its frames) is uploaded frame by frame, only the frames drawn: a
// screen that shows a dozen of an atlas's hundred pictures holds those, not the whole sheet.
// Pictures are read a row at a time straight into what is uploaded, so no whole decoded sheet
// is ever held. A grey look is made from the file the first time a grey draw asks for it and
// kept as an entry of its own (luma grey is no colour modulation SDL can do at draw time).
//
// Uploads count against a byte budget: before a frame reads new pictures, and when it ends above
// the budget, the pictures drawn longest ago go until it fits again, never one this frame draws,
// so a screen always has what it shows and a later screen reads the files again. A picture that is missing or will not decode draws
// as a magenta checker, so it is seen at once on screen and in screenshots.
#pragma once

#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/Types.h"
#include "engine/scene/TextureCache.h"

namespace qv::sdl {

struct PictureTexture {
    SDL_Texture* texture = nullptr;
    int width = 1;   // pixels, for texture coordinates
    int height = 1;
    // Where texture's top-left pixel lies in the picture (an atlas frame's corner, else 0, 0):
    // a source rectangle in picture pixels is drawn from source - (x, y).
    int x = 0;
    int y = 0;
    bool checker = false;
    // Every pixel fully opaque: an untinted, unfaded copy needs no blending.
    bool opaque = false;
};

class PictureTextures {
public:
    // What is kept beyond what the frame draws: a screen's worth of small pictures and one
    // full-screen background, so going back a screen seldom reads its files again.
    static constexpr size_t kDefaultBudgetBytes = size_t{6} << 20;

    explicit PictureTextures(SDL_Renderer* renderer, size_t budgetBytes = kDefaultBudgetBytes);
    ~PictureTextures();
    PictureTextures(const PictureTextures&) = delete;
    PictureTextures& operator=(const PictureTextures&) = delete;

    // Says a frame is about to draw source (picture pixels) of texture: load() then reads every
    // asked-for piece of one file in one pass, after freeing what older frames left so that the
    // new pieces fit in the budget beside what this frame draws.
    void ask(const Texture* texture, bool grey, const Rect& source);
    void load();
    // What to draw source of a texture from (null: a placeholder); never a null SDL texture
    // unless the renderer cannot make textures at all.
    PictureTexture get(const Texture* texture, bool grey, const Rect& source);
    // Ends a frame: above the budget, pictures no recent frame drew are freed, oldest first.
    void endFrame();
    // Called with each SDL texture just before it is destroyed (what was made from it goes too).
    void setOnRelease(std::function<void(SDL_Texture*)> onRelease) { onRelease_ = std::move(onRelease); }

    // Drops every uploaded picture; the next draw reads the files again.
    void clear();
    size_t count() const { return entries_.size(); }
    size_t bytes() const { return bytes_; }

private:
    struct Entry {
        PictureTexture picture;
        size_t bytes = 0;
        uint64_t lastUsed = 0;
    };
    // The frames of one picture file (empty: not an atlas), read once per texture.
    struct Frames {
        std::vector<SDL_Rect> rects;
        size_t last = 0;  // the frame found last: quads of one picture come in runs
    };
    // A piece to read: which frame (-1 the whole picture) of which texture, grey or not.
    struct Wanted {
        const Texture* texture;
        int frame;
        bool grey;
    };
    Frames& framesOf(const Texture& texture);
    int frameFor(const Texture& texture, const Rect& source);
    static uint64_t keyOf(const Texture& texture, int frame, bool grey);
    void readFile(const Texture& texture, const std::vector<Wanted>& pieces);
    void store(uint64_t key, const PictureTexture& picture);
    PictureTexture checker();
    void release(Entry& e);
    // Frees pictures no frame drew since the last endFrame, oldest first, down to bytes.
    void freeOldUntil(size_t bytes);
    void followPixels();

    SDL_Renderer* renderer_;
    size_t budget_;
    SDL_Texture* checker_ = nullptr;
    std::unordered_map<uint64_t, Entry> entries_;  // id, frame + 1, grey
    std::unordered_map<uint32_t, Frames> frames_;  // by texture id
    std::vector<Wanted> wanted_;
    std::function<void(SDL_Texture*)> onRelease_;
    size_t bytes_ = 0;
    uint64_t frame_ = 1;
    uint32_t generation_ = 0;
};

}  // namespace qv::sdl
