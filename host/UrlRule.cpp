// Which addresses the host opens at all, the same for the desktop and the browser: http and
// https only, with no blanks or control characters, and of a sane length.
#include "host/UrlOpener.h"

#include <cctype>
#include <cstring>

namespace qvhost {

namespace {

constexpr size_t kMaxUrlLength = 8192;

bool startsWithNoCase(const std::string& s, const char* prefix) {
    const size_t n = std::strlen(prefix);
    if (s.size() < n) return false;
    for (size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
    return true;
}

}  // namespace

bool UrlOpener::isOpenable(const std::string& url) {
    if (url.size() > kMaxUrlLength) return false;
    size_t schemeLength;
    if (startsWithNoCase(url, "https://")) schemeLength = 8;
    else if (startsWithNoCase(url, "http://")) schemeLength = 7;
    else return false;
    if (url.size() == schemeLength) return false;
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7f) return false;
    return true;
}

}  // namespace qvhost
