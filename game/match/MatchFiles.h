// Reading the match configuration files "config/<name>.json" ("match", "matchLv", "matchAI")
// into a JSON document, with the log lines every reader of them shares. The values are taken
// from the document by MatchFileReader, the reader the level tool checks the files with.
#pragma once

#include <rapidjson/document.h>

#include <string>

#include "game/match/MatchFileReader.h"

namespace MatchFiles {

// False, with the log line of the failure, when the file is missing, unreadable, no JSON or
// not an object; `doc` then holds nothing to read.
bool read(const std::string& name, rapidjson::Document& doc);

// The log line of a refused value: the file, the key, the value and why, and what is refused.
void logRefused(const MatchFileReader::Problem& problem, const char* refused);

}  // namespace MatchFiles
