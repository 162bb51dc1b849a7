// Words and digits on pictures, drawn with DejaVu Sans Bold (Chinese with WenQuanYi Micro Hei)
// through SDL_ttf. FreeType is not safe to call from several threads, so every font call goes
// through one lock; the glyphs come back as an alpha mask that is then painted (with gradient,
// outline and shadow) without it.
#pragma once

#include <string>
#include <vector>

#include "tools/artgen/Canvas.h"

namespace art {

struct TextStyle {
    Paint fill = Color::rgb(255, 255, 255);
    float maxSize = 48.f;      // font size in points at most; shrunk to fit the box
    float outline = 0.f;       // outline width in pixels (0: none)
    Color outlineColor = Color::rgb(0, 0, 0);
    float shadow = 0.f;        // drop shadow offset downwards in pixels (0: none)
    Color shadowColor = Color::rgb(0, 0, 0, 90);
    int align = 0;             // -1 left, 0 centre, 1 right (vertically always centred)
};

// Opens the font once; false with a message on stderr when it cannot. Texts with CJK glyphs
// are drawn with cjkFontPath (WenQuanYi Micro Hei by default); without it they are reported.
bool initText(const std::string& fontPath,
              const std::string& cjkFontPath = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc");
void shutdownText();

// Draws text fitted into box. Returns false when the font is not available (nothing drawn).
bool drawText(Canvas& canvas, const std::string& text, const Box& box, const TextStyle& style);

// Width and height in pixels the text takes at a font size (0, 0 without a font).
void measureText(const std::string& text, float size, int& w, int& h);

}  // namespace art
