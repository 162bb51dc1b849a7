/*
 * Reads a JSON catalogue of texts by key and language, and answers lookups from it. load fills the
 * table that the other methods, except isWord, read. in resolves a key with fallbacks, and differs
 * walks a recipe's JSON and compares what in gives for a language and for English. Until a load
 * succeeds no key is known, so in returns its argument and differs is false.
 */
#include "tools/artgen/Words.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>

namespace art {

namespace {
// differs compares strings only under these member names; a key under another name goes unnoticed.
const char* const kWordKeys[] = {"text", "label", "title"};
constexpr const char* kEnglish = "en";
}  // namespace

bool Words::load(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read the string catalogue " + path;
        return false;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    const std::string text = ss.str();
    rapidjson::Document doc;
    // The iterative parser keeps its state on the heap, so deep nesting cannot exhaust the call
    // stack.
    doc.Parse<rapidjson::kParseIterativeFlag>(text.c_str(), text.size());
    if (doc.HasParseError() || !doc.IsObject() || !doc.HasMember("strings") || !doc["strings"].IsObject()) {
        error = path + " is no string catalogue (wants an object with a \"strings\" object)";
        return false;
    }
    // Cleared only after the checks, so a failed load keeps the earlier entries.
    entries_.clear();
    for (const auto& e : doc["strings"].GetObject()) {
        if (!e.value.IsObject()) continue;
        // The row exists even if it gets no string, so isKey is true for it and in returns the key
        // itself.
        auto& row = entries_[e.name.GetString()];
        for (const auto& l : e.value.GetObject())
            if (l.value.IsString()) row[l.name.GetString()] = l.value.GetString();
    }
    return true;
}

std::string Words::in(const std::string& text, const std::string& language) const {
    auto it = entries_.find(text);
    if (it == entries_.end()) return text;
    if (auto t = it->second.find(language); t != it->second.end()) return t->second;
    if (auto t = it->second.find(kEnglish); t != it->second.end()) return t->second;
    return text;
}

std::vector<std::string> Words::otherLanguages() const {
    // The set drops duplicates and sorts, so the result does not depend on which key names a
    // language.
    std::set<std::string> langs;
    for (const auto& [key, row] : entries_)
        for (const auto& [lang, t] : row)
            if (lang != kEnglish) langs.insert(lang);
    return {langs.begin(), langs.end()};
}

bool Words::differs(const rapidjson::Value& v, const std::string& language) const {
    if (v.IsArray()) {
        for (const auto& e : v.GetArray())
            if (differs(e, language)) return true;
        return false;
    }
    if (!v.IsObject()) return false;
    for (const auto& m : v.GetObject()) {
        const bool wordKey = std::any_of(std::begin(kWordKeys), std::end(kWordKeys),
                                         [&](const char* k) { return std::strcmp(m.name.GetString(), k) == 0; });
        if (wordKey && m.value.IsString()) {
            const std::string t = m.value.GetString();
            // A missing translation falls back to English on the left side as well, so it compares
            // equal and asks for no variant.
            if (isKey(t) && in(t, language) != in(t, kEnglish)) return true;
        } else if (differs(m.value, language)) {
            return true;
        }
    }
    return false;
}

bool Words::isWord(const std::string& text) {
    for (size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) return true;
        // Past ASCII: a letter unless it is a sign (the times sign, the copyright sign ...).
        if (c >= 0xC0) {
            // After a skipped sign the loop meets its second byte, 0x97 or 0xA9, which is below
            // 0xC0 and no ASCII letter, so "×3" is no word.
            if (text.compare(i, 2, "\xC3\x97") == 0 || text.compare(i, 2, "\xC2\xA9") == 0) continue;
            return true;
        }
    }
    return false;
}

}  // namespace art
