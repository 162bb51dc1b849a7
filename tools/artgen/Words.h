// The game's string catalogue (assets/config/strings.json) as the art sees it: a recipe's
// "text", "label" or "title" names a key, drawn in the language being drawn. A picture whose
// words read differently in another language gets a variant of its own for that language.
#pragma once

#include <rapidjson/document.h>

#include <map>
#include <string>
#include <vector>

namespace art {

class Words {
public:
    // Reads the catalogue; false with a message in error when it cannot.
    bool load(const std::string& path, std::string& error);
    bool loaded() const { return !entries_.empty(); }

    bool isKey(const std::string& text) const { return entries_.count(text) > 0; }
    // The key's text in language (English when that one is missing); text itself when no key.
    std::string in(const std::string& text, const std::string& language) const;
    // The languages besides English that some key has.
    std::vector<std::string> otherLanguages() const;
    // Whether a recipe (any depth, "each" already expanded) draws a word that reads differently
    // in language than in English.
    bool differs(const rapidjson::Value& recipe, const std::string& language) const;

    // Letters of any script: a text the player reads as a word, so it must be a key. Digits,
    // signs and punctuation ("0123456789:", "!", "×") are not.
    static bool isWord(const std::string& text);

private:
    std::map<std::string, std::map<std::string, std::string>> entries_;
};

}  // namespace art
