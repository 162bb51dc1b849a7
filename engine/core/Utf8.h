// Walking UTF-8 text one code point at a time, for text measuring and font fallback.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace qv {

// The code point at text[i], advancing i past it; a malformed byte stands for itself.
uint32_t nextCodePoint(const std::string& text, size_t& i);

}  // namespace qv
