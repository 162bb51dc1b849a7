// "--set KEY=VALUE": writes a value the game will find, typed by the game's own key catalogue
// (game/data/ConfigDataKeys.h): an int key gets an int, a flag a bool, a list a text, a time
// its decimal text. Keys with a chapter number ("UnlockLeve3_Grade", "evalue_chapter_2") are
// matched by their row's pattern.
#pragma once

#include <string>

namespace qv {
class UserDefault;
}

namespace runner {

// Parses "KEY=VALUE" and writes it typed. False with a reason (naming the key) when the text
// has no "=", the key is unknown or the value does not fit the key's type. Ints are whole
// decimal numbers in the int range; bools are true/false or 1/0; times are whole decimal
// seconds; texts are taken as they are.
bool applyStoreSetting(qv::UserDefault& store, const std::string& assignment, std::string& error);

}  // namespace runner
