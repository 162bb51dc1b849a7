// Reading the match configuration files "config/<name>.json" ("match", "matchLv", "matchAI")
// into a JSON document, with the log lines every reader of them shares, and the small typed
// look-ups the readers make. Single integers go through the level index's generic reader
// (MgrChapter::readMatchConfigKeyValue) instead.
#pragma once

#include <rapidjson/document.h>

#include <optional>
#include <string>
#include <vector>

namespace MatchFiles {

// False, with the log line of the failure, when the file is missing, unreadable, no JSON or
// not an object; `doc` then holds nothing to read.
bool read(const std::string& name, rapidjson::Document& doc);

// The member `name` of `obj` when it is an object; null otherwise.
const rapidjson::Value* object(const rapidjson::Value& obj, const char* name);
// The first `count` elements of the array member `name` as integers; nothing unless the member
// is an array of at least `count` integers.
std::optional<std::vector<int>> ints(const rapidjson::Value& obj, const std::string& name, size_t count);
// A canonical positive decimal member name ("1", "17"; not "01", "+1" or "1a") as its number.
std::optional<int> decimalName(const rapidjson::Value& name);

}  // namespace MatchFiles
