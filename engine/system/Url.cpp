/*
 * Classifies and trims addresses by scanning their text, with no full URL parser behind it. The
 * checks answer false for a malformed part instead of repairing it, and they keep no state, so
 * calls need no order. The loopback test takes only the authority, so a caller must cut off scheme
 * and path first.
 */
#include "engine/system/Url.h"

#include <cctype>

namespace qv::url {

namespace {

bool allDigits(std::string_view s) {
    if (s.empty()) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

// Exactly four dotted decimal parts of at most three digits, each up to 255, the first 127.
bool isLoopbackIPv4(std::string_view host) {
    int parts = 0;
    std::size_t start = 0;
    // The <= lets a trailing dot produce one last empty part, which allDigits refuses: "127.0.0."
    // fails here.
    while (start <= host.size()) {
        const std::size_t dot = host.find('.', start);
        const std::string_view part =
            host.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
        // The three-digit cap also keeps value at 999 or less, so the sum below cannot overflow.
        if (!allDigits(part) || part.size() > 3) return false;
        int value = 0;
        for (char c : part) value = value * 10 + (c - '0');
        if (value > 255 || (parts == 0 && value != 127)) return false;
        ++parts;
        if (dot == std::string_view::npos) break;
        start = dot + 1;
    }
    return parts == 4;
}

}  // namespace

bool startsWithNoCase(std::string_view s, std::string_view prefix) {
    if (s.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
    return true;
}

WebScheme webScheme(std::string_view url) {
    if (startsWithNoCase(url, "https://")) return {8, true};
    if (startsWithNoCase(url, "http://")) return {7, false};
    return {};
}

bool hasBlankOrControl(std::string_view url) {
    // Read as unsigned, so UTF-8 bytes from 0x80 up are not taken for negative values and counted
    // as controls.
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7f) return true;
    return false;
}

bool isLoopbackAuthority(std::string_view authority) {
    if (!authority.empty() && authority[0] == '[') {
        const std::size_t close = authority.find(']');
        if (close == std::string_view::npos) return false;
        const std::string_view rest = authority.substr(close + 1);
        if (!rest.empty() && (rest[0] != ':' || !allDigits(rest.substr(1)))) return false;
        // Compared as text: other spellings of the same address, such as "[0:0:0:0:0:0:0:1]", give
        // false.
        return authority.substr(0, close + 1) == "[::1]";
    }
    std::string_view host = authority;
    const std::size_t colon = authority.find(':');
    if (colon != std::string_view::npos) {
        host = authority.substr(0, colon);
        // Everything after the first colon must be digits, so "localhost:80@host" and a bare
        // "localhost:" both fail.
        if (!allDigits(authority.substr(colon + 1))) return false;
    }
    std::string lower;
    for (char c : host) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower == "localhost" || isLoopbackIPv4(lower);
}

std::string loggableUrl(const std::string& url) {
    std::string out = url.substr(0, url.find_first_of("?#"));
    const std::size_t scheme = out.find("://");
    const std::size_t hostStart = scheme == std::string::npos ? 0 : scheme + 3;
    const std::size_t hostEnd = out.find('/', hostStart);
    const std::size_t at = out.rfind('@', hostEnd == std::string::npos ? out.size() : hostEnd);
    if (at != std::string::npos && at >= hostStart) out.erase(hostStart, at + 1 - hostStart);
    return out;
}

}  // namespace qv::url
