/*
 * Gives the size of a text through one process-wide measurer that starts out empty. While it is
 * empty, measureText falls back to approximateTextSize, which adds up code points as wide or
 * narrow by their range.
 */
#include "engine/scene/TextMeasure.h"

#include <algorithm>

#include "engine/core/Utf8.h"

namespace qv {

namespace {
TextMeasurer& current() {
    // Being local, it is built on first use, so a measurer can be installed even during static
    // initialisation.
    static TextMeasurer m;
    return m;
}

bool isWide(uint32_t cp) {
    return (cp >= 0x1100 && cp <= 0x115F) || (cp >= 0x2E80 && cp <= 0xA4CF) ||
           (cp >= 0xAC00 && cp <= 0xD7A3) || (cp >= 0xF900 && cp <= 0xFAFF) ||
           (cp >= 0xFE30 && cp <= 0xFE4F) || (cp >= 0xFF00 && cp <= 0xFF60) ||
           (cp >= 0xFFE0 && cp <= 0xFFE6) || (cp >= 0x1F300 && cp <= 0x1FAFF) ||
           (cp >= 0x20000 && cp <= 0x3FFFD);
}
}  // namespace

void setTextMeasurer(TextMeasurer measurer) { current() = std::move(measurer); }

Size measureText(const std::string& text, const std::string& font, float fontSize) {
    if (current()) return current()(text, font, fontSize);
    return approximateTextSize(text, fontSize);
}

Size approximateTextSize(const std::string& text, float fontSize) {
    if (text.empty() || fontSize <= 0.f) return {};
    float widest = 0.f, line = 0.f;
    int lines = 1;
    // nextCodePoint moves i forward itself, so the loop has no step of its own.
    for (size_t i = 0; i < text.size();) {
        const uint32_t cp = nextCodePoint(text, i);
        if (cp == '\n') {
            widest = std::max(widest, line);
            line = 0.f;
            ++lines;
            continue;
        }
        line += isWide(cp) ? fontSize : fontSize * 0.55f;
    }
    widest = std::max(widest, line);
    // "ab\nc" at size 20 gives 22 x 48. A trailing newline adds a line.
    return {widest, static_cast<float>(lines) * fontSize * 1.2f};
}

size_t utf8Length(const std::string& text) {
    size_t n = 0;
    for (size_t i = 0; i < text.size(); ++n) nextCodePoint(text, i);
    return n;
}

}  // namespace qv
