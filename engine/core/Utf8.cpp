/*
 * Decodes one UTF-8 sequence per call, giving back the raw lead byte when the sequence is cut
 * short or broken.
 */
#include "engine/core/Utf8.h"

namespace qv {

// Expects i below text.size(). Bytes C3 A9 give 0x03 << 6 | 0x29 = 0xE9 and move i by 2.
uint32_t nextCodePoint(const std::string& text, size_t& i) {
    const auto c = static_cast<unsigned char>(text[i]);
    size_t extra = 0;
    uint32_t cp = c;
    if (c >= 0xC2 && c <= 0xDF) { extra = 1; cp = c & 0x1Fu; }
    else if (c >= 0xE0 && c <= 0xEF) { extra = 2; cp = c & 0x0Fu; }
    else if (c >= 0xF0 && c <= 0xF4) { extra = 3; cp = c & 0x07u; }
    if (extra == 0 || i + extra >= text.size()) {
        ++i;
        return c;
    }
    for (size_t k = 1; k <= extra; ++k) {
        const auto cc = static_cast<unsigned char>(text[i + k]);
        if ((cc & 0xC0u) != 0x80u) {
            ++i;
            return c;
        }
        cp = (cp << 6) | (cc & 0x3Fu);
    }
    i += extra + 1;
    return cp;
}

}  // namespace qv
