// The address rules that the game's settings, the desktop host and both HTTP back ends share:
// which web scheme an address has, whether it names this machine, and the form in which it may
// be written to a log. Pure text work; nothing here resolves or fetches anything.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace qv::url {

// Whether s begins with prefix, ignoring the case of s; the prefix is given in lower case.
bool startsWithNoCase(std::string_view s, std::string_view prefix);

// The web scheme at the start of an address, in any case.
struct WebScheme {
    std::size_t length = 0;  // of "https://" or "http://"; 0 for any other address
    bool secure = false;     // https
};
WebScheme webScheme(std::string_view url);

// Whether the address holds a blank, a control character or DEL.
bool hasBlankOrControl(std::string_view url);

// host[:port] naming this machine: "localhost" in any case, 127.x.y.z in four dotted decimal
// parts, or "[::1]"; a port is digits only.
bool isLoopbackAuthority(std::string_view authority);

// The address as it may appear in a log: no user info, query or fragment (they can carry
// tokens).
std::string loggableUrl(const std::string& url);

}  // namespace qv::url
