/*
 * Turns font names and text into SDL_ttf fonts, sizes and pixel surfaces. Measuring and rendering
 * both go through fontFor(), which maps the name to a file, checks that the face covers the text
 * and gets the font from open(), the one place where fonts are opened and cached. The cached fonts
 * are shared, so a setting made on one for a run stays until it is set again. The functions at the
 * end hook measure() into the engine's text layout.
 */
#include "engine/backend/sdl/Fonts.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "engine/backend/sdl/DesktopWindow.h"
#include "engine/backend/sdl/PixelFormat.h"
#include "engine/core/Log.h"
#include "engine/core/Utf8.h"
#include "engine/scene/TextMeasure.h"
#include "engine/system/FileUtils.h"

namespace qv::sdl {

namespace {
constexpr const char* kSansFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kSansBoldFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
constexpr const char* kCjkFile = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
// Sizes a resizing window or a zoom can ask for are few, but not bounded: past this many open
// fonts they are all closed and reopened as needed.
constexpr size_t kMaxOpenFonts = 64;
constexpr int kMaxPixelSize = 512;
// Outlines are a few pixels; a huge one costs a stroke of every glyph for nothing visible.
constexpr int kMaxOutlinePixels = 64;

std::string lower(std::string s) {
    // tolower() is undefined for negative values, and the bytes of UTF-8 names are negative where
    // char is signed, hence unsigned char.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

bool endsWith(const std::string& s, const char* tail) {
    const std::string t(tail);
    return s.size() >= t.size() && s.compare(s.size() - t.size(), t.size(), t) == 0;
}

// Control characters that only lay out the text need no glyph and must not push a run to another
// face. Empty text counts as provided.
bool providesAll(TTF_Font* font, const std::string& text) {
    for (size_t i = 0; i < text.size();) {
        const uint32_t cp = nextCodePoint(text, i);
        if (cp == '\n' || cp == '\r' || cp == '\t') continue;
        if (!TTF_GlyphIsProvided32(font, cp)) return false;
    }
    return true;
}

int wrappedAlign(TextAlign align) {
    switch (align) {
        case TextAlign::Center: return TTF_WRAPPED_ALIGN_CENTER;
        case TextAlign::Right: return TTF_WRAPPED_ALIGN_RIGHT;
        case TextAlign::Left: break;
    }
    return TTF_WRAPPED_ALIGN_LEFT;
}

// Takes ownership of s: it is either handed back unchanged or freed here, even when the conversion
// fails and the result is null.
SDL_Surface* toPixelFormat(SDL_Surface* s) {
    if (!s) return nullptr;
    if (s->format->format == kPixelFormat) return s;
    SDL_Surface* out = SDL_ConvertSurfaceFormat(s, kPixelFormat, 0);
    SDL_FreeSurface(s);
    return out;
}
}  // namespace

Fonts& Fonts::get() {
    static Fonts instance;
    return instance;
}

Fonts::Fonts() {
    if (TTF_WasInit() == 0 && TTF_Init() != 0) {
        QV_LOG("Fonts: cannot start SDL_ttf: %s", TTF_GetError());
        return;
    }
    ttfUp_ = true;
}

Fonts::~Fonts() {
    // Process exit: SDL_ttf is never stopped, so closing here is safe.
    for (auto& [key, font] : open_) TTF_CloseFont(font);
}

bool Fonts::ready() { return ttfUp_ && open(kSansFile, 12) != nullptr; }

std::string Fonts::fileFor(const std::string& fontName) const {
    const std::string name = lower(fontName);
    if (endsWith(name, ".ttf") || endsWith(name, ".ttc") || endsWith(name, ".otf")) {
        // The lower-case copy serves the suffix test only; the lookup needs the name's own
        // spelling, since file systems may tell case apart. A file that isn't found falls through
        // to the installed faces.
        const std::string full = FileUtils::getInstance().fullPathForFilename(fontName);
        if (!full.empty()) return full;
    }
    return name.find("bold") != std::string::npos ? kSansBoldFile : kSansFile;
}

TTF_Font* Fonts::open(const std::string& file, int pixelSize) {
    if (!ttfUp_) return nullptr;
    // Clamping comes before the key is built, so sizes 512 and 600 share the entry "file#512".
    pixelSize = std::clamp(pixelSize, 1, kMaxPixelSize);
    const std::string key = file + "#" + std::to_string(pixelSize);
    if (auto it = open_.find(key); it != open_.end()) return it->second;
    if (failed_.count(file)) return nullptr;
    if (open_.size() >= kMaxOpenFonts) {
        for (auto& [k, font] : open_) TTF_CloseFont(font);
        open_.clear();
    }
    TTF_Font* font = TTF_OpenFont(file.c_str(), pixelSize);
    if (!font) {
        QV_LOG("Fonts: cannot open font \"%s\": %s", file.c_str(), TTF_GetError());
        // Recorded by file, not by size, so one failure stops attempts at every other size too.
        failed_[file] = true;
        return nullptr;
    }
    open_.emplace(key, font);
    return font;
}

TTF_Font* Fonts::fontFor(const std::string& text, const std::string& fontName, int pixelSize) {
    const std::string file = fileFor(fontName);
    TTF_Font* font = open(file, pixelSize);
    if (font && providesAll(font, text)) return font;
    TTF_Font* cjk = open(kCjkFile, pixelSize);
    if (cjk) return cjk;
    if (font) return font;
    // Reached when neither face opened. If the name already mapped to the sans face, trying it
    // again would gain nothing.
    return file == kSansFile ? nullptr : open(kSansFile, pixelSize);
}

Size Fonts::measure(const std::string& text, const std::string& fontName, float fontSize) {
    // Written as a negated comparison so that NaN is rejected too.
    if (text.empty() || !(fontSize > 0.f)) return {};
    const int px = std::clamp(static_cast<int>(std::lround(fontSize)), 1, kMaxPixelSize);
    TTF_Font* font = fontFor(text, fontName, px);
    if (!font) return approximateTextSize(text, fontSize);
    int widest = 0, lines = 0;
    size_t start = 0;
    while (true) {
        const size_t end = text.find('\n', start);
        const std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        int w = 0, h = 0;
        // An empty line adds no width but still counts below, so "a\n\nb" is three lines high.
        if (!line.empty() && TTF_SizeUTF8(font, line.c_str(), &w, &h) == 0) widest = std::max(widest, w);
        ++lines;
        if (end == std::string::npos) break;
        start = end + 1;
    }
    // Fonts open at whole pixel sizes, so the result is scaled back to the size asked for: 12.5 is
    // measured at 13, and a width of 130 becomes 125.
    const float k = fontSize / static_cast<float>(px);
    const int height = TTF_FontHeight(font) + (lines - 1) * TTF_FontLineSkip(font);
    return Size(static_cast<float>(widest) * k, static_cast<float>(height) * k);
}

SDL_Surface* Fonts::render(const TextRun& run) {
    if (run.text.empty()) return nullptr;
    TTF_Font* font = fontFor(run.text, run.font, run.pixelSize);
    if (!font) return nullptr;
    // Set on every call because the cached font still holds the alignment of the run before.
    TTF_SetFontWrappedAlign(font, wrappedAlign(run.align));
    SDL_Surface* fill = toPixelFormat(TTF_RenderUTF8_Blended_Wrapped(font, run.text.c_str(), run.color, 0));
    if (!fill) return nullptr;
    if (run.outlinePixels <= 0) return fill;

    // The outline is the same text set with a stroke, under the plain text shifted by the stroke.
    const int o = std::min({run.outlinePixels, run.pixelSize, kMaxOutlinePixels});
    TTF_SetFontOutline(font, o);
    SDL_Surface* outline = toPixelFormat(TTF_RenderUTF8_Blended_Wrapped(font, run.text.c_str(), run.outlineColor, 0));
    // The stroke must come off again, or later runs measured or filled with this cached font would
    // carry it.
    TTF_SetFontOutline(font, 0);
    if (!outline) return fill;
    // Blending keeps the outline visible wherever the fill is transparent; a plain copy would
    // overwrite it.
    SDL_SetSurfaceBlendMode(fill, SDL_BLENDMODE_BLEND);
    SDL_Rect at{o, o, fill->w, fill->h};
    SDL_BlitSurface(fill, nullptr, outline, &at);
    SDL_FreeSurface(fill);
    return outline;
}

}  // namespace qv::sdl

namespace qv::sdl {

bool installFontTextMeasurer() {
    if (!Fonts::get().ready()) {
        QV_LOG("Fonts: no font opens; text sizes stay approximate");
        return false;
    }
    setTextMeasurer([](const std::string& text, const std::string& font, float fontSize) {
        return Fonts::get().measure(text, font, fontSize);
    });
    return true;
}

void removeFontTextMeasurer() { setTextMeasurer({}); }

}  // namespace qv::sdl
