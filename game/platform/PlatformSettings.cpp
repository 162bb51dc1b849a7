/*
 * Keeps the process's one active settings object and fills settings objects from parsed JSON.
 * fromJson passes the members one by one through readMember, which checks the type and then lets a
 * small lambda write the field; endpoints must also pass isAllowedEndpoint. A bad member does not
 * stop the ones after it, so the output can be partly updated even when the result is false.
 * Nothing read this way is in use until setActive copies it in.
 */
#include "game/platform/PlatformSettings.h"

#include "engine/system/Url.h"

namespace {

// Built with the defaults on first use, so active() works before any setActive. setActive assigns
// into this same object, so references handed out earlier stay valid and see the new values.
PlatformSettings& activeSettings() {
    static PlatformSettings settings;
    return settings;
}

template <class Check, class Read>
void readMember(const rapidjson::Value& object, const char* name, const char* typeName, Check check, Read read,
                std::vector<std::string>& errors) {
    // An absent member is no error. The type check has to come before read, because rapidjson's
    // getters require a value of the matching type.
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
    // Returns false each time, so a check can refuse and leave in one statement. The reason is
    // written only on refusal; an accepted url leaves *why untouched.
    auto refuse = [why](const char* reason) {
        if (why) *why = reason;
        return false;
    };
    if (url.empty()) return true;
    if (qv::url::hasBlankOrControl(url)) return refuse("it contains blanks or control characters");
    const qv::url::WebScheme scheme = qv::url::webScheme(url);
    if (scheme.length == 0) return refuse("it is not an https address");
    const size_t schemeEnd = scheme.length;
    const size_t authorityEnd = url.find_first_of("/?#", schemeEnd);
    const std::string authority =
        url.substr(schemeEnd, authorityEnd == std::string::npos ? std::string::npos : authorityEnd - schemeEnd);
    if (authority.empty()) return refuse("it names no host");
    // With https any non-empty authority will do; the loopback test below concerns plain http
    // only.
    if (scheme.secure) return true;
    // No user part: "http://127.0.0.1@example.com" goes to example.com.
    if (authority.find('@') != std::string::npos || !qv::url::isLoopbackAuthority(authority))
        return refuse("plain http is allowed only for loopback addresses");
    return true;
}

const PlatformSettings& PlatformSettings::active() { return activeSettings(); }

void PlatformSettings::setActive(const PlatformSettings& settings) { activeSettings() = settings; }

bool PlatformSettings::fromJson(const rapidjson::Value& object, PlatformSettings& out,
                                std::vector<std::string>& errors) {
    // The list may already hold errors from earlier reads, so success means that it did not grow
    // here, not that it is empty.
    const size_t before = errors.size();
    if (!object.IsObject()) {
        errors.push_back("settings: the platform settings are not a JSON object");
        return false;
    }
    auto isString = [](const rapidjson::Value& v) { return v.IsString(); };
    auto isBool = [](const rapidjson::Value& v) { return v.IsBool(); };
    // IsInt holds only for whole numbers that fit an int: 1.5 and 3000000000 are both reported as
    // errors.
    auto isInt = [](const rapidjson::Value& v) { return v.IsInt(); };
    auto text = [](std::string& field) {
        // Passing the length keeps a text with an embedded NUL whole.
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
    readMember(object, "video_result", "an integer", isInt,
               [&](const rapidjson::Value& v) { out.video_result = v.GetInt(); }, errors);
    return errors.size() == before;
}
