// The fonts text is drawn and measured with. The game names system fonts ("Arial"); any such
// name maps to the installed sans face (its bold face when the name says bold), a name that is
// a font file the search paths find is used as is, and a run with a character the chosen face
// lacks (Chinese texts) is set in the CJK face instead. Fonts are opened per pixel size on first
// use and kept; SDL_ttf is started here and never stopped, so no font outlives it.
#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

#include <map>
#include <string>

#include "engine/scene/DrawList.h"
#include "engine/core/Types.h"

namespace qv::sdl {

struct TextRun {
    std::string text;
    std::string font;
    int pixelSize = 12;
    SDL_Color color{255, 255, 255, 255};
    SDL_Color outlineColor{0, 0, 0, 255};
    int outlinePixels = 0;  // 0: no outline
    TextAlign align = TextAlign::Left;  // of the lines against each other
};

class Fonts {
public:
    static Fonts& get();

    // True when SDL_ttf runs and the sans face opens: text can be drawn and measured.
    bool ready();

    // The font a run is set in at a pixel size; null (logged once per file) when none opens.
    TTF_Font* fontFor(const std::string& text, const std::string& fontName, int pixelSize);

    // The size of a run in the units of fontSize: the widest line by the line count. Without
    // fonts it falls back to the engine's approximation.
    Size measure(const std::string& text, const std::string& fontName, float fontSize);

    // The run as a surface in the backend's pixel format that the caller frees (lines split at '\n' only, the outline
    // around the glyphs), or null when nothing can be drawn.
    SDL_Surface* render(const TextRun& run);

    Fonts(const Fonts&) = delete;
    Fonts& operator=(const Fonts&) = delete;

private:
    Fonts();
    ~Fonts();
    std::string fileFor(const std::string& fontName) const;
    TTF_Font* open(const std::string& file, int pixelSize);

    bool ttfUp_ = false;
    std::map<std::string, TTF_Font*> open_;  // "file#size"
    std::map<std::string, bool> failed_;     // files that would not open, logged once
};

}  // namespace qv::sdl
