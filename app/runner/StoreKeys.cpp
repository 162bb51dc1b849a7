/*
 * Turns one KEY=VALUE text into a typed write to the key-value store. The key is looked up in the
 * game's catalogue first, and the type on its row picks both the check and the setter. A value is
 * checked before its setter runs, so a refused assignment writes nothing to the store and leaves
 * its reason in the error text.
 */
#include "app/runner/StoreKeys.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "engine/system/UserDefault.h"
#include "game/data/ConfigDataKeys.h"

namespace runner {

namespace {

using ConfigDataKeys::KeyType;

bool parseInt(const std::string& text, int& out) {
    if (text.empty()) return false;
    // strtoll would skip a leading blank and take a plus sign by itself, so both are refused
    // before it runs.
    if (text[0] == ' ' || text[0] == '\t' || text[0] == '+') return false;
    errno = 0;
    char* end = nullptr;
    const long long v = std::strtoll(text.c_str(), &end, 10);
    // The end pointer must reach the end of the text, which refuses "12x" and a lone "-".
    // 3000000000 parses as a long long but is above INT_MAX, so it fails here instead of being cut
    // by the cast.
    if (errno != 0 || end != text.c_str() + text.size() || v < INT_MIN || v > INT_MAX) return false;
    out = static_cast<int>(v);
    return true;
}

}  // namespace

bool applyStoreSetting(qv::UserDefault& store, const std::string& assignment, std::string& error) {
    // The first "=" splits, so "a=b=c" gives key "a" and value "b=c". "KEY=" passes with an empty
    // value, which a text key stores and an int key refuses.
    const size_t eq = assignment.find('=');
    if (eq == std::string::npos || eq == 0) {
        error = "--set wants KEY=VALUE, got \"" + assignment + "\"";
        return false;
    }
    const std::string key = assignment.substr(0, eq);
    const std::string value = assignment.substr(eq + 1);
    const ConfigDataKeys::StoreKey* row = ConfigDataKeys::findKey(key);
    if (!row) {
        error = "--set: \"" + key + "\" is not a key the game keeps";
        return false;
    }
    switch (row->type) {
        case KeyType::Int: {
            int v = 0;
            if (!parseInt(value, v)) {
                error = "--set: \"" + key + "\" holds a whole number, not \"" + value + "\"";
                return false;
            }
            store.setIntegerForKey(key, v);
            return true;
        }
        case KeyType::Bool: {
            if (value == "true" || value == "1") store.setBoolForKey(key, true);
            else if (value == "false" || value == "0") store.setBoolForKey(key, false);
            else {
                error = "--set: \"" + key + "\" holds true or false, not \"" + value + "\"";
                return false;
            }
            return true;
        }
        case KeyType::Time: {
            long long seconds = 0;
            if (!ConfigDataKeys::parseTime(value, seconds)) {
                error = "--set: \"" + key + "\" holds seconds since the epoch, not \"" + value + "\"";
                return false;
            }
            ConfigDataKeys::writeTime(store, key.c_str(), seconds);
            return true;
        }
        case KeyType::Text:
            store.setStringForKey(key, value);
            return true;
    }
    return false;
}

}  // namespace runner
