// What a deployment says about the host and the maker's web services: the three endpoint base
// addresses the web requests go to, and the answers the desktop host gives in place of a phone
// (channel, country, network, vendor login values, the result of a finished video). Nothing
// here is built into code; the shell fills it from its settings file.
//
// Endpoints must be https, except loopback addresses (127.0.0.0/8, localhost, [::1]), which may
// be plain http so tests and local servers work. An empty endpoint means "none": the request is
// not sent and counts as failed.
#pragma once

#include <rapidjson/document.h>

#include <string>
#include <vector>

struct PlatformSettings {
    std::string login_endpoint;
    std::string config_endpoint;
    std::string netinfo_endpoint;
    std::string platform = "Desktop";  // what getNativePlatform answers; "VivoNative" selects the vivo flows
    std::string country;               // getCountryCode; may be empty
    bool network = true;               // getNetType
    std::string oppo_token;            // secret: never logged
    std::string oppo_ssoid;            // secret: never logged
    std::string vivo_user = "DesktopPlayer";
    int video_result = 1;  // what a finished rewarded video reports

    // The settings the game uses now (main thread).
    static const PlatformSettings& active();
    static void setActive(const PlatformSettings& settings);

    // Fills `out` from the members of a JSON object. Members that are absent keep their value;
    // a member of the wrong type, or an endpoint that is neither https nor loopback, keeps its
    // value too and adds an error naming the member. Unknown members are ignored (the settings
    // file holds more than this). True when no error was found.
    static bool fromJson(const rapidjson::Value& object, PlatformSettings& out, std::vector<std::string>& errors);
};

// Whether url may be used as an endpoint; when not, why (for the log). An empty url is allowed
// (it means "no endpoint").
bool isAllowedEndpoint(const std::string& url, std::string* why = nullptr);
