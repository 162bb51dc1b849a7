// The three requests to the maker's web services and their answers: the vendor login (its
// answer lets loading go on or ends the game), the native-ad configuration and the network
// information (their answers set CrossSDK's three values). All through the engine's HTTP
// client; every handler runs on the main thread.
//
// The endpoints come from PlatformSettings::active(). An empty endpoint, or one that is neither
// https nor loopback, sends nothing and is answered as a failed request on the next frame, so
// the game behaves as with no network. The login token and ssoid are secrets: they go only to
// the login endpoint and are never logged. No request follows a redirect: a 3xx answer is a
// failed request.
#pragma once

#include <string>

#include "engine/system/HttpClient.h"

class HttpRequestHelper {
public:
    HttpRequestHelper() = delete;

    // The answer record; a member that is missing or of another type keeps its default.
    struct _ApiResponse {
        int code = 0;
        std::string msg;
        std::string data;
        bool isSz = false;
        bool nativeAdEnabled = false;
        int nativeAdInterval = 60;
    };

    static void makeHttpRequestOnOppoInfo(const std::string& token, const std::string& ssoid);
    static void makeHttpRequestOnNativeAdCfg();
    static void makeHttpRequestOnNetInfo();

    // Form-body percent-encoding: letters, digits and "-._~" stay, a blank becomes "+", every
    // other byte "%XX" in upper-case hexadecimal.
    static std::string UrlEncode(const std::string& text);
    // Defaults for a failed response or a body that is not one JSON document.
    static _ApiResponse parseApiResponseData(const qv::HttpResponse& response);

    // The answer handlers.
    static void onOppoInfoResponse(const qv::HttpResponse& response);
    static void onNativeAdCfgResponse(const qv::HttpResponse& response);
    static void onNetInfoResponse(const qv::HttpResponse& response);
};
