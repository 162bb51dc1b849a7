// How big a run of text is, without a font rasteriser. Layout code (label sizes, toast bands,
// panel widths) needs text sizes headless, so the default is a deterministic approximation; the
// desktop backend installs a measurer backed by its real fonts.
#pragma once

#include <functional>
#include <string>

#include "engine/core/Types.h"

namespace qv {

using TextMeasurer =
    std::function<Size(const std::string& text, const std::string& font, float fontSize)>;

// Replaces the process measurer; an empty function restores the approximation.
void setTextMeasurer(TextMeasurer measurer);
Size measureText(const std::string& text, const std::string& font, float fontSize);

// The approximation: per line, wide (CJK, full-width) characters take fontSize, others 0.55 x
// fontSize; each line is 1.2 x fontSize high. Invalid UTF-8 bytes count as one narrow character.
Size approximateTextSize(const std::string& text, float fontSize);

// Code points in UTF-8 text; an invalid byte counts as one.
size_t utf8Length(const std::string& text);

}  // namespace qv
