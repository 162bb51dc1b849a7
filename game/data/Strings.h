// The string catalogue: every text a player reads, by key, in each language the game speaks.
// Read once from "config/strings.json" (docs/ASSETS.md); code, layouts and art name keys, never
// the words. A key the catalogue lacks shows as the key itself (logged once), so a slip is seen
// on screen, never a crash.
#pragma once

#include <initializer_list>
#include <map>
#include <string>

namespace Strings {

inline constexpr const char* kFile = "config/strings.json";
inline constexpr const char* kEnglish = "en";
inline constexpr const char* kChinese = "zh";

// "en" or "zh"; English until setLanguage says otherwise.
const std::string& language();
void setLanguage(const std::string& code);

// The key's text in the current language.
const std::string& text(const std::string& key);
// The same with "{0}", "{1}" ... replaced by args in order.
std::string format(const std::string& key, std::initializer_list<std::string> args);
bool has(const std::string& key);

// The catalogue as read: key -> language -> text. Reads the file on first use.
const std::map<std::string, std::map<std::string, std::string>>& entries();
// Reads the catalogue from text (tests, tools); false with a log line when it is not one. Keeps
// the last good catalogue on failure.
bool loadFromText(const std::string& json, const std::string& fileName);
// Forgets the catalogue; the next use reads the file again.
void reset();

}  // namespace Strings
