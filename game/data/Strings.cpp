/*
 * Serves player texts from one catalogue shared by the whole program. Lookups load the file on
 * first use and then pick the inner entry for the current language, so changing the language needs
 * no reload. A successful load replaces the whole map, and a static initializer hooks the same
 * lookup into layout loading. References handed out point into this shared state, so they should
 * not be kept across a load or a reset.
 */
#include "game/data/Strings.h"

#include <rapidjson/document.h>

#include <set>

#include "engine/core/Log.h"
#include "engine/system/FileUtils.h"
#include "engine/ui/LayoutReader.h"

namespace Strings {
namespace {

// Iterative parsing keeps deep nesting off the call stack.
constexpr unsigned kParseFlags = rapidjson::kParseIterativeFlag;

struct Catalogue {
    std::map<std::string, std::map<std::string, std::string>> entries;
    std::string language = kEnglish;
    bool loaded = false;
    std::set<std::string> reported;
};

// Built on first call, so it is ready even when another static initializer asks for a text.
Catalogue& catalogue() {
    static Catalogue c;
    return c;
}

// Layouts name catalogue keys; anything else in a "text" (a number, a clock) stays as written.
const bool kLayoutTextsInstalled = [] {
    qv::ui::LayoutReader::setTextResolver([](const std::string& t) { return has(t) ? text(t) : t; });
    return true;
}();

void ensureLoaded() {
    Catalogue& c = catalogue();
    if (c.loaded) return;
    // Set before reading, so a missing or broken file is tried once and not again at each lookup.
    c.loaded = true;
    std::string json;
    if (qv::FileUtils::getInstance().readFile(kFile, json)) loadFromText(json, kFile);
}

}  // namespace

const std::string& language() { return catalogue().language; }

// Any code but "zh" selects English: "fr" gives "en".
void setLanguage(const std::string& code) { catalogue().language = code == kChinese ? kChinese : kEnglish; }

const std::string& text(const std::string& key) {
    ensureLoaded();
    Catalogue& c = catalogue();
    if (auto it = c.entries.find(key); it != c.entries.end()) {
        if (auto t = it->second.find(c.language); t != it->second.end()) return t->second;
        // A key without a text in the current language falls back to English before it counts as
        // missing.
        if (auto t = it->second.find(kEnglish); t != it->second.end()) return t->second;
    }
    // insert succeeds only the first time, which keeps the log to one line per key. The set also
    // owns the string returned below, as the caller's key may be a temporary.
    if (c.reported.insert(key).second) QV_LOG("Strings: no text for \"%s\" in \"%s\"", key.c_str(), c.language.c_str());
    return *c.reported.find(key);
}

std::string format(const std::string& key, std::initializer_list<std::string> args) {
    std::string out = text(key);
    size_t index = 0;
    for (const std::string& arg : args) {
        const std::string mark = "{" + std::to_string(index++) + "}";
        // The search resumes behind the inserted text; otherwise an argument that contains its own
        // mark would be replaced forever.
        for (size_t at = out.find(mark); at != std::string::npos; at = out.find(mark, at + arg.size()))
            out.replace(at, mark.size(), arg);
    }
    return out;
}

bool has(const std::string& key) {
    ensureLoaded();
    return catalogue().entries.count(key) > 0;
}

const std::map<std::string, std::map<std::string, std::string>>& entries() {
    ensureLoaded();
    return catalogue().entries;
}

bool loadFromText(const std::string& json, const std::string& fileName) {
    rapidjson::Document doc;
    doc.Parse<kParseFlags>(json.c_str(), json.size());
    if (doc.HasParseError() || !doc.IsObject() || !doc.HasMember("strings") || !doc["strings"].IsObject()) {
        QV_LOG("Strings: \"%s\" is no catalogue (wants an object with a \"strings\" object)", fileName.c_str());
        return false;
    }
    std::map<std::string, std::map<std::string, std::string>> read;
    for (const auto& entry : doc["strings"].GetObject()) {
        const std::string key(entry.name.GetString(), entry.name.GetStringLength());
        if (!entry.value.IsObject()) {
            QV_LOG("Strings: \"%s\": \"%s\" is no object of texts, skipped", fileName.c_str(), key.c_str());
            continue;
        }
        for (const auto& lang : entry.value.GetObject()) {
            // The key is created only with its first string, so an entry without one stays unknown
            // to has().
            if (!lang.value.IsString()) continue;
            read[key][std::string(lang.name.GetString(), lang.name.GetStringLength())] =
                std::string(lang.value.GetString(), lang.value.GetStringLength());
        }
    }
    Catalogue& c = catalogue();
    c.entries = std::move(read);
    c.loaded = true;
    c.reported.clear();
    return true;
}

// The chosen language survives a reset.
void reset() {
    Catalogue& c = catalogue();
    c.entries.clear();
    c.loaded = false;
    c.reported.clear();
}

}  // namespace Strings
