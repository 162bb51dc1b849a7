/*
 * Turns one JSON text into a GameSettings on top of the values already in out, and holds the one
 * copy the game reads as active. loadFile reads a file and hands its text to fromText, which
 * checks the member names, lets PlatformSettings take its part and then reads the rest. Once the
 * text has proved to be a JSON object, problems are collected instead of ending the work, so good
 * members are taken even when the result is false. Loading activates nothing: that takes a
 * separate setActive.
 */
#include "game/shell/GameSettings.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>

namespace {

GameSettings& activeSettings() {
    static GameSettings settings;
    return settings;
}

bool startsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

// The directory part of a path, with its '/', or "" for a bare file name.
std::string directoryOf(const std::string& path) {
    // "conf/settings.json" gives "conf/" and "settings.json" gives "", so a directory can be
    // appended to the result as it is.
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// A relative directory in the settings file is taken from where the file is.
std::string resolveDir(const std::string& dir, const std::string& fileName) {
    // An empty dir stays empty, so it can still mean "not set". Otherwise "data" named in
    // "/etc/game/settings.json" becomes "/etc/game/data".
    if (dir.empty() || dir[0] == '/') return dir;
    return directoryOf(fileName) + dir;
}

// Holds the platform's member names as well as those read here. A new top-level member must be
// added too, or fromText reports it as unknown even though it is read.
const std::set<std::string>& knownMembers() {
    static const std::set<std::string> names = {
        "login_endpoint", "config_endpoint", "netinfo_endpoint", "platform",  "country",
        "network",        "oppo_token",      "oppo_ssoid",       "vivo_user", "video_result",
        "pages",          "data_dir",        "assets_dir",       "language",
        "renderer"};
    return names;
}

}  // namespace

bool isRendererName(const std::string& name) {
    return name == "auto" || name == "software" || name == "accelerated";
}

bool isAllowedPageUrl(const std::string& url) {
    if (url.empty()) return true;
    // Unsigned, because where char is signed a byte above 0x7f would be negative and be refused as
    // a control character.
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7f) return false;
    return startsWith(url, "https://") || startsWith(url, "http://");
}

const GameSettings& GameSettings::active() { return activeSettings(); }

void GameSettings::setActive(const GameSettings& settings) {
    // Assigns into the one static object, so a reference obtained earlier from active() shows the
    // new values.
    activeSettings() = settings;
    PlatformSettings::setActive(settings.platform);
}

bool GameSettings::fromText(const std::string& text, const std::string& fileName, GameSettings& out,
                            std::vector<std::string>& errors) {
    // The caller's list may already hold errors; only those added from here on decide the result.
    const size_t before = errors.size();
    rapidjson::Document doc;
    // Iterative: a file nested a million "[" deep is an error, not a stack overflow.
    doc.Parse<rapidjson::kParseIterativeFlag>(text.c_str(), text.size());
    // Both early returns come before out is touched, so a text that is no JSON object leaves it
    // unchanged.
    if (doc.HasParseError()) {
        errors.push_back(fileName + ": not JSON (at offset " + std::to_string(doc.GetErrorOffset()) + ": " +
                         rapidjson::GetParseError_En(doc.GetParseError()) + ")");
        return false;
    }
    if (!doc.IsObject()) {
        errors.push_back(fileName + ": the settings must be one JSON object");
        return false;
    }

    // Members beginning with "_" are notes for the reader; anything else unknown is a typo.
    for (auto it = doc.MemberBegin(); it != doc.MemberEnd(); ++it) {
        const std::string name(it->name.GetString(), it->name.GetStringLength());
        if (!name.empty() && name[0] == '_') continue;
        if (!knownMembers().count(name)) errors.push_back(fileName + ": \"" + name + "\" is not a setting");
    }

    std::vector<std::string> platformErrors;
    PlatformSettings::fromJson(doc, out.platform, platformErrors);
    for (std::string& e : platformErrors) {
        // The platform's messages begin with "settings: ", which is 10 characters; that prefix
        // gives way to the file name, so "settings: x" becomes "conf.json: x".
        if (startsWith(e, "settings: ")) e = fileName + ": " + e.substr(10);
        else e = fileName + ": " + e;
        errors.push_back(e);
    }

    // Reads one optional text member. The field is written only after every check has passed,
    // which is what keeps its old value when the member is absent or wrong.
    auto readText = [&](const rapidjson::Value& object, const char* member, const std::string& shownName,
                        std::string& field, bool isPage) {
        auto it = object.FindMember(member);
        if (it == object.MemberEnd()) return;
        if (!it->value.IsString()) {
            errors.push_back(fileName + ": \"" + shownName + "\" must be a text");
            return;
        }
        std::string value(it->value.GetString(), it->value.GetStringLength());
        // An empty text passes this check, so a file can clear a page address set earlier.
        if (isPage && !isAllowedPageUrl(value)) {
            errors.push_back(fileName + ": \"" + shownName + "\" must be an http or https address");
            return;
        }
        field = value;
    };

    if (auto pages = doc.FindMember("pages"); pages != doc.MemberEnd()) {
        if (!pages->value.IsObject()) {
            errors.push_back(fileName + ": \"pages\" must be an object");
        } else {
            const rapidjson::Value& p = pages->value;
            readText(p, "eula", "pages.eula", out.eulaUrl, true);
            readText(p, "privacy", "pages.privacy", out.privacyUrl, true);
            readText(p, "children_privacy", "pages.children_privacy", out.childrenPrivacyUrl, true);
            readText(p, "permissions", "pages.permissions", out.permissionsUrl, true);
            for (auto it = p.MemberBegin(); it != p.MemberEnd(); ++it) {
                const std::string name(it->name.GetString(), it->name.GetStringLength());
                if (name.empty() || name[0] == '_') continue;
                if (name != "eula" && name != "privacy" && name != "children_privacy" && name != "permissions")
                    errors.push_back(fileName + ": \"pages." + name + "\" is not a setting");
            }
        }
    }
    // Read into locals first, so that an empty text leaves the directory in out as it was and a
    // relative one is resolved before it is stored.
    std::string dataDir, assetsDir;
    readText(doc, "data_dir", "data_dir", dataDir, false);
    readText(doc, "assets_dir", "assets_dir", assetsDir, false);
    // Starts from the present value, so an absent member or one that is not a text passes the name
    // check below with what out already had. With "auto" in out and a number in the file, only the
    // type error is added.
    std::string renderer = out.renderer;
    readText(doc, "renderer", "renderer", renderer, false);
    if (isRendererName(renderer)) out.renderer = renderer;
    else errors.push_back(fileName + ": \"renderer\" must be \"auto\", \"software\" or \"accelerated\"");
    if (!dataDir.empty()) out.dataDir = resolveDir(dataDir, fileName);
    if (!assetsDir.empty()) out.assetsDir = resolveDir(assetsDir, fileName);
    readText(doc, "language", "language", out.language, false);
    return errors.size() == before;
}

bool GameSettings::loadFile(const std::string& path, GameSettings& out, std::vector<std::string>& errors) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        errors.push_back(path + ": cannot be read");
        return false;
    }
    std::ostringstream text;
    // An empty file yields an empty text, which fromText then reports as not JSON.
    text << in.rdbuf();
    // The path doubles as the file name, so errors quote it and relative directories are taken
    // from the file's own place.
    return fromText(text.str(), path, out, errors);
}

std::string GameSettings::defaultDataDir() {
    // A relative value is passed over as if it were unset, and HOME is tried next. The last
    // fallback depends on the working directory.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/') return std::string(xdg) + "/quorvel";
    if (const char* home = std::getenv("HOME"); home && home[0] == '/') return std::string(home) + "/.local/share/quorvel";
    return "quorvel-data";
}
