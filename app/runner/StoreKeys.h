// The store's keys and their types, as the game reads them, so that "--set KEY=VALUE" writes a
// value the game will find: an int key gets an int, a flag a bool, a list a text. Keys with a
// chapter number ("UnlockLeve3_Grade", "evalue_chapter_2") are matched by their pattern.
#pragma once

#include <string>

namespace qv {
class UserDefault;
}

namespace runner {

enum class StoreType { Int, Bool, Text };

// False for a key the game does not keep.
bool storeTypeOf(const std::string& key, StoreType& type);

// Parses "KEY=VALUE" and writes it typed. False with a reason (naming the key) when the text
// has no "=", the key is unknown or the value does not fit the key's type. Ints are whole
// decimal numbers in the int range; bools are true/false or 1/0; texts are taken as they are.
bool applyStoreSetting(qv::UserDefault& store, const std::string& assignment, std::string& error);

}  // namespace runner
