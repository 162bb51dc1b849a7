/*
 * Keeps the one active settings object, reads settings from JSON and decides which addresses may
 * serve as endpoints. fromJson fills a separate object through readMember, and its values take
 * effect when the caller passes that object to setActive. Endpoint members also go through
 * isAllowedEndpoint, the test the request code repeats before sending. Nothing here locks, so the
 * active settings belong to one thread.
 */
#include "game/platform/PlatformSettings.h"

#include <cctype>

namespace {

// Built on first use. setActive assigns into this same object, so a reference obtained from
// active() stays valid and shows the new values.
PlatformSettings& activeSettings() {
    static PlatformSettings settings;
    return settings;
}

bool startsWithNoCase(const std::string& s, const char* prefix) {
    size_t i = 0;
    for (; prefix[i]; ++i) {
        if (i >= s.size() || std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
    }
    return true;
}

bool allDigits(const std::string& s) {
    // An empty text is no number, which is why "localhost:" with nothing after the colon is
    // refused.
    if (s.empty()) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

// Exactly four dotted decimal parts of at most three digits, each up to 255, the first 127.
bool isLoopbackIPv4(const std::string& host) {
    int parts = 0;
    size_t start = 0;
    // The "<=" lets the empty part after a trailing dot be examined: "127.0.0." is refused there.
    while (start <= host.size()) {
        const size_t dot = host.find('.', start);
        const std::string part = host.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
        // Limiting the length before adding up the digits keeps value at 999 or less.
        if (!allDigits(part) || part.size() > 3) return false;
        int value = 0;
        for (char c : part) value = value * 10 + (c - '0');
        if (value > 255 || (parts == 0 && value != 127)) return false;
        ++parts;
        if (dot == std::string::npos) break;
        start = dot + 1;
    }
    // Short forms such as "127.1" have too few parts and are refused.
    return parts == 4;
}

// host[:port] of a plain-http address; the only ones allowed are on this machine.
bool isLoopbackAuthority(const std::string& authority) {
    std::string host = authority;
    std::string port;
    // Bracketed addresses hold colons of their own, so they are handled before the search for a
    // port colon. "[::1]:8080" splits into "[::1]" and ":8080".
    if (!authority.empty() && authority[0] == '[') {
        const size_t close = authority.find(']');
        if (close == std::string::npos) return false;
        host = authority.substr(0, close + 1);
        const std::string rest = authority.substr(close + 1);
        if (!rest.empty()) {
            if (rest[0] != ':') return false;
            port = rest.substr(1);
            if (!allDigits(port)) return false;
        }
        // Compared as text, so a longer spelling of the same address is refused.
        return host == "[::1]";
    }
    const size_t colon = authority.find(':');
    if (colon != std::string::npos) {
        host = authority.substr(0, colon);
        port = authority.substr(colon + 1);
        if (!allDigits(port)) return false;
    }
    std::string lower;
    for (char c : host) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // The whole host must match: "localhost.example.com" is refused.
    return lower == "localhost" || isLoopbackIPv4(lower);
}

// The object must be a JSON object. read runs after check has passed, because the RapidJSON
// getters require the matching type.
template <class Check, class Read>
void readMember(const rapidjson::Value& object, const char* name, const char* typeName, Check check, Read read,
                std::vector<std::string>& errors) {
    const auto it = object.FindMember(name);
    if (it == object.MemberEnd()) return;
    if (!check(it->value)) {
        errors.push_back(std::string("settings: \"") + name + "\" must be " + typeName + "; keeping its default");
        return;
    }
    read(it->value);
}

}  // namespace

bool isAllowedEndpoint(const std::string& url, std::string* why) {
    // Always returns false, so a refusal is one statement. why stays untouched when the address is
    // allowed.
    auto refuse = [why](const char* reason) {
        if (why) *why = reason;
        return false;
    };
    if (url.empty()) return true;
    // Read as unsigned, bytes of 0x80 and above pass; as negative chars they would count as
    // control characters.
    for (unsigned char c : url) {
        if (c <= 0x20 || c == 0x7f) return refuse("it contains blanks or control characters");
    }
    bool secure;
    size_t schemeEnd;
    if (startsWithNoCase(url, "https://")) {
        secure = true;
        schemeEnd = 8;
    } else if (startsWithNoCase(url, "http://")) {
        secure = false;
        schemeEnd = 7;
    } else {
        return refuse("it is not an https address");
    }
    const size_t authorityEnd = url.find_first_of("/?#", schemeEnd);
    const std::string authority =
        url.substr(schemeEnd, authorityEnd == std::string::npos ? std::string::npos : authorityEnd - schemeEnd);
    if (authority.empty()) return refuse("it names no host");
    // For https the host is not looked at beyond being present.
    if (secure) return true;
    // No user part: "http://127.0.0.1@example.com" goes to example.com.
    if (authority.find('@') != std::string::npos || !isLoopbackAuthority(authority))
        return refuse("plain http is allowed only for loopback addresses");
    return true;
}

const PlatformSettings& PlatformSettings::active() { return activeSettings(); }

void PlatformSettings::setActive(const PlatformSettings& settings) { activeSettings() = settings; }

bool PlatformSettings::fromJson(const rapidjson::Value& object, PlatformSettings& out,
                                std::vector<std::string>& errors) {
    // errors may already hold entries from the caller, so the result compares counts instead of
    // testing for empty. Members that were read correctly stay stored even when the result is
    // false.
    const size_t before = errors.size();
    if (!object.IsObject()) {
        errors.push_back("settings: the platform settings are not a JSON object");
        return false;
    }
    auto isString = [](const rapidjson::Value& v) { return v.IsString(); };
    auto isBool = [](const rapidjson::Value& v) { return v.IsBool(); };
    auto isInt = [](const rapidjson::Value& v) { return v.IsInt(); };
    // Makes a reader that holds a reference to the field; it is used up within the readMember
    // call, while out is alive.
    auto text = [](std::string& field) {
        return [&field](const rapidjson::Value& v) { field.assign(v.GetString(), v.GetStringLength()); };
    };

    struct Endpoint {
        const char* name;
        std::string* field;
    };
    for (const Endpoint& e : {Endpoint{"login_endpoint", &out.login_endpoint},
                              Endpoint{"config_endpoint", &out.config_endpoint},
                              Endpoint{"netinfo_endpoint", &out.netinfo_endpoint}}) {
        readMember(
            object, e.name, "a text", isString,
            [&](const rapidjson::Value& v) {
                const std::string url(v.GetString(), v.GetStringLength());
                std::string why;
                // A refused address leaves its field alone and reading goes on with the next
                // member. An empty text is allowed, so it can clear an endpoint.
                if (!isAllowedEndpoint(url, &why)) {
                    errors.push_back(std::string("settings: \"") + e.name + "\" is refused: " + why);
                    return;
                }
                *e.field = url;
            },
            errors);
    }
    readMember(object, "platform", "a text", isString, text(out.platform), errors);
    readMember(object, "country", "a text", isString, text(out.country), errors);
    readMember(object, "network", "true or false", isBool,
               [&](const rapidjson::Value& v) { out.network = v.GetBool(); }, errors);
    readMember(object, "oppo_token", "a text", isString, text(out.oppo_token), errors);
    readMember(object, "oppo_ssoid", "a text", isString, text(out.oppo_ssoid), errors);
    readMember(object, "vivo_user", "a text", isString, text(out.vivo_user), errors);
    // A value written as 1.0 is not an integer to RapidJSON and is reported as an error.
    readMember(object, "video_result", "an integer", isInt,
               [&](const rapidjson::Value& v) { out.video_result = v.GetInt(); }, errors);
    return errors.size() == before;
}
