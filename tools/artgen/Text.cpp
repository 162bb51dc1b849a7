/*
 * Turns a string into an alpha mask through SDL_ttf and blends it onto a canvas, fitted to a box.
 * initText records the font paths; render then opens fonts on demand, caches them and copies the
 * glyph alpha out while it holds the lock. drawText renders again at smaller sizes until the ink
 * fits, then paints shadow, outline and fill from the masks with the lock released. shutdownText
 * closes the cached fonts, so it belongs after the last drawing.
 */
#include "tools/artgen/Text.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdio>
#include <map>
#include <mutex>
#include <tuple>
#include <utility>

#include "tools/artgen/Manifest.h"

namespace art {

namespace {

// Guards the globals below too. It is not recursive: a function that holds it must not call
// render, which takes it itself.
std::mutex g_lock;
std::string g_fontPath;
std::string g_cjkFontPath;  // empty when the CJK font could not be opened
bool g_ready = false;
std::map<std::tuple<int, int, bool>, TTF_Font*> g_fonts;  // (point size, outline, CJK) -> font

// Chinese (and other CJK) text takes the CJK font: DejaVu has none of its glyphs.
bool needsCjk(const std::string& text) {
    // In UTF-8 the lead bytes 0xE3 to 0xEF start the characters U+3000 to U+FFFF, and continuation
    // bytes stay below 0xC0, so testing single bytes is enough. One match sends the whole string
    // to the CJK font.
    for (unsigned char c : text)
        if (c >= 0xE3 && c <= 0xEF) return true;
    return false;
}

// The caller holds g_lock. The outline is part of the key because it is set on the font itself. A
// failed open is cached as null, so the same key is not tried again until shutdownText clears the
// map.
TTF_Font* fontFor(int size, int outline, bool cjk) {
    auto key = std::make_tuple(size, outline, cjk);
    if (auto it = g_fonts.find(key); it != g_fonts.end()) return it->second;
    TTF_Font* f = TTF_OpenFont((cjk ? g_cjkFontPath : g_fontPath).c_str(), size);
    if (f && outline > 0) TTF_SetFontOutline(f, outline);
    g_fonts[key] = f;
    return f;
}

// The glyphs of text as alpha 0..1, with the box of pixels that carry ink.
struct Mask {
    // Alpha is stored row by row, w values each. The ink box is half-open, so its width is inkX1 -
    // inkX0, and a default Mask counts as empty.
    int w = 0, h = 0;
    std::vector<float> a;
    int inkX0 = 0, inkY0 = 0, inkX1 = 0, inkY1 = 0;
    bool empty() const { return inkX1 <= inkX0 || inkY1 <= inkY0; }
};

Mask render(const std::string& text, int size, int outline) {
    Mask m;
    std::lock_guard<std::mutex> hold(g_lock);
    const bool cjk = needsCjk(text);
    // Without a CJK font the text is still rendered, with the main font, and the warning is added
    // on each such render.
    if (cjk && g_cjkFontPath.empty()) addWarning("no CJK font to draw \"" + text + "\"");
    TTF_Font* f = fontFor(size, outline, cjk && !g_cjkFontPath.empty());
    if (!f || text.empty()) return m;
    SDL_Surface* s = TTF_RenderUTF8_Blended(f, text.c_str(), SDL_Color{255, 255, 255, 255});
    if (!s) return m;
    // RGBA32 fixes the byte order in memory whatever the machine's endianness, so alpha is byte 3
    // of each pixel below.
    SDL_Surface* conv = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(s);
    if (!conv) return m;
    m.w = conv->w;
    m.h = conv->h;
    m.a.resize(static_cast<size_t>(m.w) * static_cast<size_t>(m.h));
    // The minimums start at the far edge and the maximums at 0, so a mask without ink keeps an
    // inverted box and empty() holds.
    m.inkX0 = m.w;
    m.inkY0 = m.h;
    SDL_LockSurface(conv);
    for (int y = 0; y < m.h; ++y) {
        const auto* row = static_cast<const uint8_t*>(conv->pixels) + static_cast<ptrdiff_t>(y) * conv->pitch;
        for (int x = 0; x < m.w; ++x) {
            const float v = row[x * 4 + 3] / 255.f;
            m.a[static_cast<size_t>(y) * static_cast<size_t>(m.w) + static_cast<size_t>(x)] = v;
            // Alpha of 5 or less out of 255 does not widen the ink box, though paintMask still
            // draws it.
            if (v > 0.02f) {
                m.inkX0 = std::min(m.inkX0, x);
                m.inkY0 = std::min(m.inkY0, y);
                m.inkX1 = std::max(m.inkX1, x + 1);
                m.inkY1 = std::max(m.inkY1, y + 1);
            }
        }
    }
    SDL_UnlockSurface(conv);
    SDL_FreeSurface(conv);
    return m;
}

// dx and dy place the mask's corner, not its ink. The paint is sampled at canvas pixel centres, so
// a gradient is laid out in canvas coordinates.
void paintMask(Canvas& c, const Mask& m, int dx, int dy, const Paint& paint) {
    for (int y = 0; y < m.h; ++y) {
        const int ty = y + dy;
        if (ty < 0 || ty >= c.height()) continue;
        for (int x = 0; x < m.w; ++x) {
            const int tx = x + dx;
            if (tx < 0 || tx >= c.width()) continue;
            const float a = m.a[static_cast<size_t>(y) * static_cast<size_t>(m.w) + static_cast<size_t>(x)];
            if (a <= 0.f) continue;
            c.blend(tx, ty, paint.at(static_cast<float>(tx) + 0.5f, static_cast<float>(ty) + 0.5f), a);
        }
    }
}

}  // namespace

// Once it has succeeded, further calls return true and ignore their paths until shutdownText.
bool initText(const std::string& fontPath, const std::string& cjkFontPath) {
    std::lock_guard<std::mutex> hold(g_lock);
    if (g_ready) return true;
    if (TTF_Init() != 0) {
        std::fprintf(stderr, "artgen: cannot start SDL_ttf: %s\n", TTF_GetError());
        return false;
    }
    // Opening the font once here reports a bad path at the start instead of at the first drawing.
    TTF_Font* probe = TTF_OpenFont(fontPath.c_str(), 12);
    if (!probe) {
        std::fprintf(stderr, "artgen: cannot open font %s: %s\n", fontPath.c_str(), TTF_GetError());
        TTF_Quit();
        return false;
    }
    TTF_CloseFont(probe);
    g_fontPath = fontPath;
    g_cjkFontPath.clear();
    // A missing CJK font is not fatal: its path stays empty, which is what render tests.
    if (TTF_Font* cjk = TTF_OpenFont(cjkFontPath.c_str(), 12)) {
        TTF_CloseFont(cjk);
        g_cjkFontPath = cjkFontPath;
    } else {
        std::fprintf(stderr, "artgen: cannot open the CJK font %s: %s\n", cjkFontPath.c_str(), TTF_GetError());
    }
    g_ready = true;
    return true;
}

void shutdownText() {
    std::lock_guard<std::mutex> hold(g_lock);
    // Fonts must be closed before TTF_Quit, which tears down the library they belong to.
    for (auto& [key, f] : g_fonts)
        if (f) TTF_CloseFont(f);
    g_fonts.clear();
    if (g_ready) TTF_Quit();
    g_ready = false;
}

// Measures the ink, not the advance, so text of spaces alone gives 0, 0. The size is cut to a
// whole number: 12.9 measures as 12.
void measureText(const std::string& text, float size, int& w, int& h) {
    w = h = 0;
    const Mask m = render(text, std::max(1, static_cast<int>(size)), 0);
    if (m.empty()) return;
    w = m.inkX1 - m.inkX0;
    h = m.inkY1 - m.inkY0;
}

// True does not mean that something was drawn: empty text, a box with no room and text without ink
// return it too.
bool drawText(Canvas& canvas, const std::string& text, const Box& box, const TextStyle& style) {
    {
        std::lock_guard<std::mutex> hold(g_lock);
        if (!g_ready) return false;
    }
    if (text.empty()) return true;
    const int outline = static_cast<int>(std::lround(std::clamp(style.outline, 0.f, 40.f)));
    // The outline takes room on both sides, the shadow only below. A 100 x 40 box with outline 3
    // and shadow 4 leaves 94 x 30 for the plain ink.
    const float boxW = box.x1 - box.x0 - 2.f * static_cast<float>(outline);
    const float shadow = std::clamp(style.shadow, 0.f, 60.f);
    const float boxH = box.y1 - box.y0 - 2.f * static_cast<float>(outline) - shadow;
    if (boxW <= 1.f || boxH <= 1.f) return true;

    // Shrink the size until the ink fits; the ratio converges in two or three renders.
    int size = static_cast<int>(std::clamp(style.maxSize, 4.f, 400.f));
    Mask m = render(text, size, 0);
    for (int i = 0; i < 6 && !m.empty(); ++i) {
        const float iw = static_cast<float>(m.inkX1 - m.inkX0), ih = static_cast<float>(m.inkY1 - m.inkY0);
        // Ink of 200 x 30 at size 48 in 94 x 30 gives k = 0.47 and a next size of 22. The loop
        // ends at 4 points or less whether or not the ink fits.
        const float k = std::min(boxW / iw, boxH / ih);
        if (k >= 1.f) break;
        const int next = std::max(4, static_cast<int>(std::floor(static_cast<float>(size) * k)));
        size = next < size ? next : size - 1;
        m = render(text, size, 0);
        if (size <= 4) break;
    }
    if (m.empty()) return true;

    const float iw = static_cast<float>(m.inkX1 - m.inkX0), ih = static_cast<float>(m.inkY1 - m.inkY0);
    float left;
    if (style.align < 0)
        left = box.x0 + static_cast<float>(outline);
    else if (style.align > 0)
        left = box.x1 - static_cast<float>(outline) - iw;
    else
        left = (box.x0 + box.x1 - iw) * 0.5f;
    // Ink and shadow are centred together: in a box from 0 to 40 with shadow 4 and ink 20 high,
    // the ink starts at 8 and the shadow ends at 32.
    const float top = (box.y0 + box.y1 - shadow - ih) * 0.5f;
    // Taking off the ink's offset inside the mask puts the first inked pixel, not the mask's edge,
    // on the computed position.
    const int dx = static_cast<int>(std::lround(left)) - m.inkX0;
    const int dy = static_cast<int>(std::lround(top)) - m.inkY0;

    if (outline > 0) {
            // Line the outlined render up with the plain one by the centres of their ink.
        const Mask o = render(text, size, outline);
        // With plain ink 2 to 12, outlined ink 1 to 17 and dx 10, ox is 8, and both inks are
        // centred on 17.
        const int ox = dx + (m.inkX0 + m.inkX1 - o.inkX0 - o.inkX1) / 2;
        const int oy = dy + (m.inkY0 + m.inkY1 - o.inkY0 - o.inkY1) / 2;
        if (shadow > 0.f) paintMask(canvas, o, ox, oy + static_cast<int>(shadow), style.shadowColor);
        paintMask(canvas, o, ox, oy, style.outlineColor);
    } else if (shadow > 0.f) {
        paintMask(canvas, m, dx, dy + static_cast<int>(shadow), style.shadowColor);
    }
    // The fill goes last because the outlined mask also covers the inside of the letters.
    paintMask(canvas, m, dx, dy, style.fill);
    return true;
}

}  // namespace art
