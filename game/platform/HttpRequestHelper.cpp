/*
 * Builds three form requests, sends them through the engine's HTTP client and turns the JSON
 * answers into game state. Each request function passes its endpoint, path and handler to send,
 * which checks the endpoint and either hands the request to the client or queues a failed response
 * for the same handler. Handlers therefore run later in both cases and read the answer through
 * parseApiResponseData, whose defaults stand in for whatever is absent. The login handler raises
 * an event or ends the game; the other two write CrossSDK's static fields.
 */
#include "game/platform/HttpRequestHelper.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <climits>
#include <utility>
#include <vector>

#include "engine/scene/Director.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/core/Log.h"
#include "engine/core/MainThreadQueue.h"
#include "game/platform/CrossSDK.h"
#include "game/platform/PlatformSettings.h"

namespace {

constexpr const char* kFormHeader = "Content-Type:application/x-www-form-urlencoded";
constexpr const char* kLoginGameId = "Purrloopapp01";
constexpr const char* kConfigBody = "game_id=com.morsk.tevanor.vivo&version=1";

// The iterative parser keeps a hostile, deeply nested answer off the call stack.
constexpr unsigned kParseFlags = rapidjson::kParseIterativeFlag;
// Writing a value back to text recurses; an answer nested deeper than this keeps "" there
// (no handler reads that text).
constexpr int kMaxWriteDepth = 256;

// Leading blanks, an optional sign, then digits, as atoi reads them; 0 without digits. Values
// beyond int stop at its limits instead of overflowing.
int decimalValue(const char* s) {
    while (*s == ' ' || (*s >= '\t' && *s <= '\r')) ++s;
    bool negative = false;
    // The sign is stepped over whether it is plus or minus, but only a minus sets the flag.
    if (*s == '+' || *s == '-') negative = *s++ == '-';
    long long value = 0;
    // The cap is applied after each digit, so the next multiplication by ten cannot overflow a
    // long long. It sits one above INT_MAX because the lowest int has that magnitude:
    // "-99999999999" is held at 2147483648 and becomes -2147483648, while the same digits without
    // the sign are cut to 2147483647 below.
    for (; *s >= '0' && *s <= '9'; ++s) {
        value = value * 10 + (*s - '0');
        if (value > static_cast<long long>(INT_MAX) + 1) value = static_cast<long long>(INT_MAX) + 1;
    }
    if (negative) value = -value;
    if (value > INT_MAX) value = INT_MAX;
    return static_cast<int>(value);
}

// Walks the tree with its own stack instead of recursion, so the check itself cannot exhaust the
// call stack. The root counts as depth 1: {"a":[1]} has the object at 1, the array at 2 and the
// number at 3, so it passes a limit of 3 and fails a limit of 2.
bool nestedNoDeeperThan(const rapidjson::Value& root, int limit) {
    std::vector<std::pair<const rapidjson::Value*, int>> stack{{&root, 1}};
    while (!stack.empty()) {
        // The entry is copied out before pop_back, since the loops below push to the same vector
        // and may move its storage.
        const auto [v, depth] = stack.back();
        stack.pop_back();
        if (depth > limit) return false;
        if (v->IsObject()) {
            for (const auto& m : v->GetObject()) stack.emplace_back(&m.value, depth + 1);
        } else if (v->IsArray()) {
            for (const auto& e : v->GetArray()) stack.emplace_back(&e, depth + 1);
        }
    }
    return true;
}

std::string compactText(const rapidjson::Value& v) {
    // Has to come before Accept, which descends recursively. Text that is refused here and text
    // the writer fails on both come back empty.
    if (!nestedNoDeeperThan(v, kMaxWriteDepth)) return {};
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    if (!v.Accept(writer)) return {};
    return std::string(buffer.GetString(), buffer.GetSize());
}

// Strips trailing slashes from the base because the paths bring their own: "base//" with
// "/conf.php" gives "base/conf.php". The base is taken by value, so the caller's setting stays
// untouched.
std::string joinUrl(std::string base, const char* path) {
    while (!base.empty() && base.back() == '/') base.pop_back();
    return base + path;
}

// The response and the handler pointer are captured by value, since the queued task runs after
// this function has returned.
void answerFailed(const char* tag, const char* why, void (*handler)(const qv::HttpResponse&)) {
    qv::HttpResponse failed;
    failed.tag = tag;
    failed.errorText = why;
    // Answered like any other request: on the main thread at the next frame.
    qv::MainThreadQueue::shared().post([failed, handler] { handler(failed); });
}

// Sends through the engine's client, or answers as failed when the endpoint is unusable. The
// address and body are not logged here: the login body holds the secrets.
bool send(qv::HttpRequest::Type type, const std::string& endpoint, const char* path, const char* tag,
          std::string body, void (*handler)(const qv::HttpResponse&)) {
    // The empty case is told apart from a refused endpoint so that the log names the real reason;
    // to the handler both are failures.
    if (endpoint.empty()) {
        QV_LOG("http %s: no endpoint is set; not sent", tag);
        answerFailed(tag, "no endpoint", handler);
        return false;
    }
    std::string why;
    if (!isAllowedEndpoint(endpoint, &why)) {
        QV_LOG("http %s: endpoint refused (%s); not sent", tag, why.c_str());
        answerFailed(tag, "endpoint refused", handler);
        return false;
    }
    qv::HttpRequest request;
    request.type = type;
    request.url = joinUrl(endpoint, path);
    request.tag = tag;
    request.headers = {kFormHeader};
    // The body is moved along to the client rather than copied; it must not be read here after
    // this.
    request.body = std::move(body);
    // A redirect would re-post the form, the login's token included, to wherever it points;
    // none of these services is expected to redirect, so one is a failed request.
    request.followRedirects = false;
    request.callback = handler;
    qv::HttpClient::getInstance().send(std::move(request));
    // True means handed to the client, not answered; the outcome reaches the handler.
    return true;
}

}  // namespace

std::string HttpRequestHelper::UrlEncode(const std::string& text) {
    static const char* const kHex = "0123456789ABCDEF";
    std::string out;
    // Three output bytes per input byte is the worst case, so the string does not have to grow in
    // the loop.
    out.reserve(text.size() * 3);
    // The unsigned type matters: a byte above 127 in a signed char would be negative, and the
    // shift below would index outside kHex.
    for (unsigned char c : text) {
        // Explicit ranges keep the result independent of the locale, unlike isalnum.
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
            c == '_' || c == '~') {
            out += static_cast<char>(c);
        } else if (c == ' ') {
            out += '+';
        } else {
            out += '%';
            // High half first, then low: '/' is 0x2F, so it gives kHex[2] and kHex[15], "%2F". The
            // text "a b/" becomes "a+b%2F".
            out += kHex[c >> 4];
            out += kHex[c & 0x0F];
        }
    }
    return out;
}

// Fills the record field by field, so one member of the wrong type does not spoil the others. An
// early return hands back the untouched defaults, which include code 0, the value
// onOppoInfoResponse lets pass.
HttpRequestHelper::_ApiResponse HttpRequestHelper::parseApiResponseData(const qv::HttpResponse& response) {
    _ApiResponse out;
    if (!response.succeeded) return out;
    rapidjson::Document doc;
    doc.Parse<kParseFlags>(response.body.data(), response.body.size());
    if (doc.HasParseError() || !doc.IsObject()) return out;

    // Gives null for an absent member, where operator[] on a missing name would assert. The
    // pointer leads into doc, so what is kept has to be copied into the record before doc goes.
    auto member = [](const rapidjson::Value& object, const char* name) -> const rapidjson::Value* {
        const auto it = object.FindMember(name);
        return it == object.MemberEnd() ? nullptr : &it->value;
    };
    // The type must match exactly: a code sent as the string "1" is ignored and leaves 0.
    if (const auto* v = member(doc, "code"); v && v->IsInt()) out.code = v->GetInt();
    if (const auto* v = member(doc, "msg"); v && v->IsString()) out.msg.assign(v->GetString(), v->GetStringLength());
    if (const auto* v = member(doc, "data")) {
        // An object is kept as its compact JSON text; other types, such as an array or null, leave
        // the field empty.
        if (v->IsString()) out.data.assign(v->GetString(), v->GetStringLength());
        else if (v->IsObject()) out.data = compactText(*v);
    }
    // Runs after the "data" member on purpose or not, it wins: a "conf" object replaces any text
    // taken above.
    if (const auto* conf = member(doc, "conf"); conf && conf->IsObject()) {
        out.data = compactText(*conf);
        // The two settings are expected as strings holding numbers. "1" enables native ads; "0" or
        // text without leading digits disables them, and a JSON number is passed over.
        if (const auto* v = member(*conf, "no_native_ad_limit"); v && v->IsString())
            out.nativeAdEnabled = decimalValue(v->GetString()) > 0;
        if (const auto* v = member(*conf, "native_ad_interval"); v && v->IsString())
            out.nativeAdInterval = decimalValue(v->GetString());
    }
    if (const auto* v = member(doc, "is_sz"); v && v->IsInt()) out.isSz = v->GetInt() > 0;
    return out;
}

void HttpRequestHelper::makeHttpRequestOnOppoInfo(const std::string& token, const std::string& ssoid) {
    // Each variable value is encoded, because a raw '&' or '=' in the token would split the form
    // into wrong fields. The fields this login type has no value for are still sent, empty.
    std::string body = std::string("game_id=") + kLoginGameId;
    body += "&code=" + UrlEncode("");
    body += "&login_type=" + UrlEncode("oppo");
    body += "&ssoid=" + UrlEncode(ssoid);
    body += "&token=" + UrlEncode(token);
    body += "&mi_uid=" + UrlEncode("");
    body += "&mi_session=" + UrlEncode("");
    body += "&vivo_open_id=" + UrlEncode("");
    body += "&vivo_auth_token=" + UrlEncode("");
    send(qv::HttpRequest::Type::Post, PlatformSettings::active().login_endpoint, "/login.php", "OnOppoInfo",
         std::move(body), &HttpRequestHelper::onOppoInfoResponse);
}

void HttpRequestHelper::makeHttpRequestOnNativeAdCfg() {
    const std::string& endpoint = PlatformSettings::active().config_endpoint;
    // Applies the same test as send, so the address is logged only when the request will go out.
    // The body may be logged here because it is a fixed text; the log shows it after a question
    // mark although it is posted.
    if (!endpoint.empty() && isAllowedEndpoint(endpoint)) {
        QV_LOG("======请求http=====http====request===========tag:%s url:%s?%s", "checkNativeAdCfg",
               joinUrl(endpoint, "/conf.php").c_str(), kConfigBody);
    }
    send(qv::HttpRequest::Type::Post, endpoint, "/conf.php", "checkNativeAdCfg", kConfigBody,
         &HttpRequestHelper::onNativeAdCfgResponse);
}

void HttpRequestHelper::makeHttpRequestOnNetInfo() {
    const std::string& endpoint = PlatformSettings::active().netinfo_endpoint;
    if (!endpoint.empty() && isAllowedEndpoint(endpoint)) {
        QV_LOG("======请求http=====http====request===========tag:%s url:%s%s", "getkNetIp",
               joinUrl(endpoint, "/get_info.php").c_str(), "");
    }
    send(qv::HttpRequest::Type::Get, endpoint, "/get_info.php", "getkNetIp", "",
         &HttpRequestHelper::onNetInfoResponse);
}

void HttpRequestHelper::onOppoInfoResponse(const qv::HttpResponse& response) {
    const _ApiResponse answer = parseApiResponseData(response);
    qv::Director* director = qv::Director::peekInstance();
    // Any non-zero code ends the game. A failed or unreadable answer keeps the default 0 and so
    // takes the path below, where loading goes on.
    if (answer.code != 0) {
        QV_LOG("login answered code %d: the game ends", answer.code);
        if (director) director->end();
        return;
    }
    if (director) director->getEventDispatcher()->dispatchCustomEvent("EVN_LOADWAIT_OVER");
}

void HttpRequestHelper::onNativeAdCfgResponse(const qv::HttpResponse& response) {
    const _ApiResponse answer = parseApiResponseData(response);
    int interval = answer.nativeAdInterval;
    // Zero, negative and non-numeric intervals all land here: "abc" reads as 0 and becomes 60. A
    // missing interval is already 60 by default.
    if (interval < 1) {
        // A timer of no period would show a native ad every frame.
        QV_LOG("native ad interval %d is not a period; using 60", interval);
        interval = 60;
    }
    CrossSDK::_nativeAdIntervalForVivoNative = interval;
    // A failed answer carries the default false, so it switches native ads off although CrossSDK
    // starts with them on.
    CrossSDK::_enableNativeAdForVivoNative = answer.nativeAdEnabled;
    QV_LOG("=============getVivoNativeAdCfg==========values:%d,%d", CrossSDK::_nativeAdIntervalForVivoNative,
           CrossSDK::_enableNativeAdForVivoNative ? 1 : 0);
}

void HttpRequestHelper::onNetInfoResponse(const qv::HttpResponse& response) {
    // Assigned on failure too: an answer without a usable "is_sz" puts the flag back to false.
    CrossSDK::_isShenzhenIp = parseApiResponseData(response).isSz;
    QV_LOG("=============getkNetIp==========values:%d", CrossSDK::_isShenzhenIp ? 1 : 0);
}
