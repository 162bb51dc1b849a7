#include "engine/backend/sdl/PictureTextures.h"

#include <SDL_image.h>
#include <png.h>
#include <rapidjson/document.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "engine/backend/sdl/PixelFormat.h"
#include "engine/core/Log.h"
#include "engine/system/FileUtils.h"

namespace qv::sdl {

namespace {
constexpr int kCheckerSide = 16;  // pixels; 4 x 4 squares
constexpr int kCheckerSquare = 4;
constexpr int kRim = 2;  // pixels kept around an atlas frame

// The grey the usual grey-scale shaders give (luma weights), alpha kept.
void makeGrey(SDL_Surface* s) {
    auto* row = static_cast<uint8_t*>(s->pixels);
    for (int y = 0; y < s->h; ++y, row += s->pitch) {
        for (int x = 0; x < s->w; ++x) {
            Uint32 v = 0;
            SDL_memcpy(&v, row + x * 4, sizeof v);
            Uint8 r = 0, g = 0, b = 0, a = 0;
            SDL_GetRGBA(v, s->format, &r, &g, &b, &a);
            // The weights add up to 1000 and the 500 rounds to nearest: pure green gives 150185 /
            // 1000 = 150, and white stays at 255.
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
// One piece cut out of a picture file: rect in the picture's pixels (w and h 0: all of it).
struct Cut {
    SDL_Rect rect{};
    bool grey = false;
    SDL_Surface* surface = nullptr;  // read whole: the piece's pixels, kPixelFormat
    SDL_Texture* texture = nullptr;  // read by rows: the piece uploaded row by row
    bool opaque = true;
};

bool fitCuts(std::vector<Cut>& cuts, int w, int h) {
    for (Cut& c : cuts) {
        if (c.rect.w == 0 && c.rect.h == 0) c.rect = SDL_Rect{0, 0, w, h};
        if (c.rect.x < 0 || c.rect.y < 0 || c.rect.w <= 0 || c.rect.h <= 0 || c.rect.x + c.rect.w > w ||
            c.rect.y + c.rect.h > h)
            return false;
    }
    return true;
}

bool makeSurfaces(std::vector<Cut>& cuts, int w, int h) {
    if (!fitCuts(cuts, w, h)) return false;
    for (Cut& c : cuts) {
        c.surface = SDL_CreateRGBSurfaceWithFormat(0, c.rect.w, c.rect.h, 32, kPixelFormat);
        if (!c.surface) return false;
    }
    return true;
}

void freeCuts(std::vector<Cut>& cuts) {
    for (Cut& c : cuts) {
        if (c.surface) SDL_FreeSurface(c.surface);
        if (c.texture) SDL_DestroyTexture(c.texture);
        c.surface = nullptr;
        c.texture = nullptr;
    }
}

// ARGB8888 words to the grey the usual grey-scale shaders give, alpha kept.
void greyRow(uint32_t* px, int n) {
    for (int i = 0; i < n; ++i) {
        const uint32_t v = px[i];
        const uint32_t r = (v >> 16) & 0xFFu, g = (v >> 8) & 0xFFu, b = v & 0xFFu;
        const uint32_t grey = (r * 299 + g * 587 + b * 114 + 500) / 1000;
        px[i] = (v & 0xFF000000u) | grey << 16 | grey << 8 | grey;
    }
}

// The rows of a non-interlaced PNG one at a time, each piece of a row uploaded straight into the
// texture of the cut it crosses: no decoded picture is ever held whole. Stops after the last row
// any cut needs. False (nothing kept) for anything else, which the caller then reads whole with
// SDL_image. No local changes after setjmp, so a longjmp clobbers none.
bool readPngRows(png_structp png, png_infop info, std::FILE* file, SDL_Renderer* renderer, std::vector<Cut>& cuts,
                 std::vector<uint8_t>& row, std::vector<uint32_t>& scratch) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_init_io(png, file);
    png_read_info(png, info);
    png_uint_32 w = 0, h = 0;
    int depth = 0, color = 0, interlace = 0;
    png_get_IHDR(png, info, &w, &h, &depth, &color, &interlace, nullptr, nullptr);
    if (interlace != PNG_INTERLACE_NONE || w == 0 || h == 0 || w > 16384 || h > 16384) return false;
    png_set_expand(png);
    png_set_strip_16(png);
    if ((color & PNG_COLOR_MASK_COLOR) == 0) png_set_gray_to_rgb(png);
    if ((color & PNG_COLOR_MASK_ALPHA) == 0 && !png_get_valid(png, info, PNG_INFO_tRNS))
        png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    // ARGB8888 words lie in memory as B, G, R, A on a little-endian machine.
    if (SDL_BYTEORDER == SDL_LIL_ENDIAN) png_set_bgr(png);
    else png_set_swap_alpha(png);
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != static_cast<size_t>(w) * 4) return false;
    if (!fitCuts(cuts, static_cast<int>(w), static_cast<int>(h))) return false;
    for (Cut& c : cuts) {
        c.texture = SDL_CreateTexture(renderer, kPixelFormat, SDL_TEXTUREACCESS_STATIC, c.rect.w, c.rect.h);
        if (!c.texture) return false;
    }
    int last = 0;
    for (const Cut& c : cuts) last = std::max(last, c.rect.y + c.rect.h);
    row.resize(static_cast<size_t>(w) * 4);
    for (int y = 0; y < last; ++y) {
        png_read_row(png, row.data(), nullptr);
        for (Cut& c : cuts) {
            if (y < c.rect.y || y >= c.rect.y + c.rect.h) continue;
            scratch.resize(static_cast<size_t>(c.rect.w));
            SDL_memcpy(scratch.data(), row.data() + static_cast<size_t>(c.rect.x) * 4, static_cast<size_t>(c.rect.w) * 4);
            for (const uint32_t v : scratch)
                if ((v >> 24) != 0xFFu) {
                    c.opaque = false;
                    break;
                }
            if (c.grey) greyRow(scratch.data(), c.rect.w);
            const SDL_Rect line{0, y - c.rect.y, c.rect.w, 1};
            if (SDL_UpdateTexture(c.texture, &line, scratch.data(), c.rect.w * 4) != 0) return false;
        }
    }
    return true;
}

bool readPng(const std::string& path, SDL_Renderer* renderer, std::vector<Cut>& cuts) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return false;
    png_byte signature[8] = {};
    bool ok = std::fread(signature, 1, sizeof signature, file) == sizeof signature &&
              png_sig_cmp(signature, 0, sizeof signature) == 0;
    png_structp png = ok ? png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr) : nullptr;
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    std::vector<uint8_t> row;
    std::vector<uint32_t> scratch;
    if (info) {
        png_set_sig_bytes(png, sizeof signature);
        ok = readPngRows(png, info, file, renderer, cuts, row, scratch);
    } else {
        ok = false;
    }
    if (png) png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
    std::fclose(file);
    if (!ok) {
        freeCuts(cuts);
        for (Cut& c : cuts) c.opaque = true;
    }
    return ok;
}

// Any picture SDL_image reads, whole, then cut.
bool readWhole(const std::string& path, std::vector<Cut>& cuts, std::string& why) {
    SDL_Surface* raw = IMG_Load(path.c_str());
    if (!raw) {
        why = IMG_GetError();
        return false;
    }
    SDL_Surface* pixels = SDL_ConvertSurfaceFormat(raw, kPixelFormat, 0);
    SDL_FreeSurface(raw);
    if (!pixels) {
        why = SDL_GetError();
        return false;
    }
    bool ok = makeSurfaces(cuts, pixels->w, pixels->h);
    SDL_SetSurfaceBlendMode(pixels, SDL_BLENDMODE_NONE);
    for (Cut& c : cuts) {
        if (!ok) break;
        SDL_Rect from = c.rect;
        ok = SDL_BlitSurface(pixels, &from, c.surface, nullptr) == 0;
    }
    SDL_FreeSurface(pixels);
    if (!ok) {
        why = "a frame lies outside the picture";
        freeCuts(cuts);
    }
    return ok;
}

// The frames an atlas file lists, in picture pixels: {"texture" or "image": the picture's file
// name, "frames" or "pictures": {name: [x, y, w, h]}}. Empty when there is no such file.
std::vector<SDL_Rect> readFrames(const std::string& picture, int width, int height) {
    const size_t dot = picture.rfind('.');
    const size_t slash = picture.rfind('/');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
    const std::string stem = picture.substr(0, dot);
    const std::string fileName = slash == std::string::npos ? picture : picture.substr(slash + 1);
    auto& files = FileUtils::getInstance();
    for (const char* ext : {".atlas.json", ".json"}) {
        const std::string name = stem + ext;
        if (!files.isFileExist(name)) continue;
        std::string text;
        if (!files.readFile(name, text)) continue;
        rapidjson::Document doc;
        doc.Parse<rapidjson::kParseIterativeFlag>(text.c_str(), text.size());
        if (doc.HasParseError() || !doc.IsObject()) continue;
        const char* textureKey = doc.HasMember("texture") ? "texture" : "image";
        const char* framesKey = doc.HasMember("frames") ? "frames" : "pictures";
        if (!doc.HasMember(textureKey) || !doc[textureKey].IsString() || fileName != doc[textureKey].GetString() ||
            !doc.HasMember(framesKey) || !doc[framesKey].IsObject())
            continue;
        std::vector<SDL_Rect> rects;
        for (auto it = doc[framesKey].MemberBegin(); it != doc[framesKey].MemberEnd(); ++it) {
            const auto& v = it->value;
            if (!v.IsArray() || v.Size() != 4 || !v[0].IsInt() || !v[1].IsInt() || !v[2].IsInt() || !v[3].IsInt())
                return {};  // a sheet read whole rather than guessed at
            const SDL_Rect r{v[0].GetInt(), v[1].GetInt(), v[2].GetInt(), v[3].GetInt()};
            if (r.x < 0 || r.y < 0 || r.w <= 0 || r.h <= 0 || r.x + r.w > width || r.y + r.h > height) return {};
            rects.push_back(r);
        }
        return rects;
    }
    return {};
}
}  // namespace

PictureTextures::PictureTextures(SDL_Renderer* renderer, size_t budgetBytes)
    : renderer_(renderer), budget_(budgetBytes) {
#ifdef __GLIBC__
    // Pictures are large blocks that come and go. glibc raises its mmap threshold past every
    // such block freed, after which they come from the heap, whose pages stay once freed; a
    // fixed threshold keeps them mapped on their own and given back when they go.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
#endif
}

PictureTextures::~PictureTextures() {
    onRelease_ = nullptr;  // its owner may be half gone
    clear();
    if (checker_) SDL_DestroyTexture(checker_);
}

void PictureTextures::release(Entry& e) {
    if (!e.picture.texture || e.picture.checker) return;
    if (onRelease_) onRelease_(e.picture.texture);
    SDL_DestroyTexture(e.picture.texture);
    e.picture.texture = nullptr;
    bytes_ -= e.bytes;
}

void PictureTextures::clear() {
    for (auto& [key, e] : entries_) release(e);
    entries_.clear();
    frames_.clear();
    wanted_.clear();
    bytes_ = 0;
}

void PictureTextures::freeOldUntil(size_t bytes) {
    if (bytes_ <= bytes) return;
    std::vector<std::pair<uint64_t, uint64_t>> old;  // last used, key
    for (const auto& [key, e] : entries_)
        if (e.lastUsed < frame_ && e.bytes > 0) old.emplace_back(e.lastUsed, key);  // placeholders stay: logged once
    std::sort(old.begin(), old.end());
    bool freed = false;
    for (const auto& [used, key] : old) {
        if (bytes_ <= bytes) break;
        auto it = entries_.find(key);
        release(it->second);
        entries_.erase(it);
        freed = true;
    }
#ifdef __GLIBC__
    // Frames of atlases are small blocks from the heap; the pages they leave between blocks still
    // in use stay with the process until handed back. Seldom: only when a screen changes.
    if (freed) malloc_trim(0);
#else
    (void)freed;
#endif
}

void PictureTextures::endFrame() {
    freeOldUntil(budget_);
    ++frame_;
}

uint64_t PictureTextures::keyOf(const Texture& texture, int frame, bool grey) {
    return static_cast<uint64_t>(texture.id) << 20 | static_cast<uint64_t>(frame + 1) << 1 | (grey ? 1u : 0u);
}

PictureTextures::Frames& PictureTextures::framesOf(const Texture& texture) {
    auto [it, fresh] = frames_.try_emplace(texture.id);
    if (fresh)
        it->second.rects = readFrames(texture.path, static_cast<int>(std::lround(texture.size.width)),
                                      static_cast<int>(std::lround(texture.size.height)));
    return it->second;
}

int PictureTextures::frameFor(const Texture& texture, const Rect& source) {
    if (!(source.size.width > 0.f) || !(source.size.height > 0.f)) return -1;  // drawn whole
    Frames& frames = framesOf(texture);
    if (frames.rects.empty()) return -1;
    constexpr float kSlack = 0.01f;
    const auto holds = [&source](const SDL_Rect& r) {
        return source.minX() >= static_cast<float>(r.x) - kSlack && source.minY() >= static_cast<float>(r.y) - kSlack &&
               source.maxX() <= static_cast<float>(r.x + r.w) + kSlack &&
               source.maxY() <= static_cast<float>(r.y + r.h) + kSlack;
    };
    if (frames.last < frames.rects.size() && holds(frames.rects[frames.last])) return static_cast<int>(frames.last);
    for (size_t i = 0; i < frames.rects.size(); ++i)
        if (holds(frames.rects[i])) {
            frames.last = i;
            return static_cast<int>(i);
        }
    return -1;  // not within one frame: the whole picture
}

// Another language's pictures behind the same names: what is held is stale.
void PictureTextures::followPixels() {
    if (const uint32_t g = TextureCache::getInstance().pixelsGeneration(); g != generation_) {
        clear();
        generation_ = g;
    }
}

void PictureTextures::ask(const Texture* texture, bool grey, const Rect& source) {
    if (!texture || texture->placeholder) return;
    followPixels();
    const int frame = frameFor(*texture, source);
    if (auto it = entries_.find(keyOf(*texture, frame, grey)); it != entries_.end()) {
        it->second.lastUsed = frame_;  // this frame's: kept while load() makes room
        return;
    }
    for (const Wanted& w : wanted_)
        if (w.texture == texture && w.frame == frame && w.grey == grey) return;
    wanted_.push_back(Wanted{texture, frame, grey});
}

void PictureTextures::load() {
    // Room first: what earlier screens left goes before the new pictures arrive, so a new
    // screen's pictures and the budget kept behind it are never held at once.
    size_t incoming = 0;
    for (const Wanted& w : wanted_) {
        if (w.frame >= 0) {
            const SDL_Rect& f = framesOf(*w.texture).rects[static_cast<size_t>(w.frame)];
            incoming += static_cast<size_t>(f.w + 2 * kRim) * static_cast<size_t>(f.h + 2 * kRim) * 4;
        } else {
            incoming += static_cast<size_t>(std::lround(w.texture->size.width)) *
                        static_cast<size_t>(std::lround(w.texture->size.height)) * 4;
        }
    }
    freeOldUntil(budget_ > incoming ? budget_ - incoming : 0);
    while (!wanted_.empty()) {
        const Texture* texture = wanted_.front().texture;
        std::vector<Wanted> pieces;
        auto rest = std::stable_partition(wanted_.begin(), wanted_.end(),
                                          [texture](const Wanted& w) { return w.texture != texture; });
        pieces.assign(rest, wanted_.end());
        wanted_.erase(rest, wanted_.end());
        readFile(*texture, pieces);
    }
}

PictureTexture PictureTextures::get(const Texture* texture, bool grey, const Rect& source) {
    if (!texture || texture->placeholder) return checker();
    followPixels();
    const int frame = frameFor(*texture, source);
    const uint64_t key = keyOf(*texture, frame, grey);
    auto it = entries_.find(key);
    if (it == entries_.end()) {
        readFile(*texture, {Wanted{texture, frame, grey}});
        it = entries_.find(key);
        if (it == entries_.end()) return checker();
    }
    it->second.lastUsed = frame_;
    return it->second.picture;
}

void PictureTextures::store(uint64_t key, const PictureTexture& picture) {
    Entry& e = entries_[key];
    release(e);
    e.picture = picture;
    e.bytes = picture.checker ? 0 : static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height) * 4;
    e.lastUsed = frame_;
    bytes_ += e.bytes;
}

void PictureTextures::readFile(const Texture& texture, const std::vector<Wanted>& pieces) {
    const Frames& frames = framesOf(texture);
    std::vector<Cut> cuts;
    const int width = static_cast<int>(std::lround(texture.size.width));
    const int height = static_cast<int>(std::lround(texture.size.height));
    for (const Wanted& w : pieces) {
        Cut c;
        if (w.frame >= 0) {
            // With a rim of the sheet around it: filtering at the frame's edges reads the same
            // neighbours it would in the whole sheet.
            const SDL_Rect& f = frames.rects[static_cast<size_t>(w.frame)];
            const int x0 = std::max(0, f.x - kRim), y0 = std::max(0, f.y - kRim);
            const int x1 = std::min(width, f.x + f.w + kRim), y1 = std::min(height, f.y + f.h + kRim);
            c.rect = SDL_Rect{x0, y0, x1 - x0, y1 - y0};
        }
        cuts.push_back(c);
    }
    for (size_t i = 0; i < cuts.size(); ++i) cuts[i].grey = pieces[i].grey;
    const std::string full = FileUtils::getInstance().fullPathForFilename(texture.path);
    std::string why = "file not found";
    const bool read = !full.empty() && (readPng(full, renderer_, cuts) || readWhole(full, cuts, why));
    if (!read) {
        QV_LOG("PictureTextures: cannot read picture \"%s\": %s", texture.path.c_str(), why.c_str());
        for (const Wanted& w : pieces) store(keyOf(texture, w.frame, w.grey), checker());
        return;
    }
    for (size_t i = 0; i < cuts.size(); ++i) {
        Cut& c = cuts[i];
        if (c.surface) {  // read whole
            if (c.grey) makeGrey(c.surface);
            c.opaque = allOpaque(c.surface);
            c.texture = SDL_CreateTextureFromSurface(renderer_, c.surface);
            SDL_FreeSurface(c.surface);
            c.surface = nullptr;
        }
        const uint64_t key = keyOf(texture, pieces[i].frame, pieces[i].grey);
        if (!c.texture) {
            QV_LOG("PictureTextures: cannot upload picture \"%s\": %s", texture.path.c_str(), SDL_GetError());
            store(key, checker());
            continue;
        }
        SDL_SetTextureBlendMode(c.texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(c.texture, SDL_ScaleModeLinear);
        store(key, PictureTexture{c.texture, c.rect.w, c.rect.h, c.rect.x, c.rect.y, false, c.opaque});
        c.texture = nullptr;
    }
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
    return PictureTexture{checker_, kCheckerSide, kCheckerSide, 0, 0, true};
}

}  // namespace qv::sdl
