/*
 * Turns raw store entries into values the game can use, and finished key names back into catalogue
 * rows. readTime looks at the stored type first and sends text through parseTime, so damaged text
 * ends as the caller's default rather than a half-read number. Range repairs happen on reading
 * only: the store keeps the odd value until someone writes the key.
 */
#include "game/data/ConfigDataKeys.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/core/Log.h"
#include "engine/system/UserDefault.h"

namespace ConfigDataKeys {
namespace {

// key is pattern with its "%d" replaced by a decimal number.
bool matchesPattern(const std::string& key, const char* pattern) {
    const char* mark = std::strstr(pattern, "%d");
    if (!mark) return false;
    const std::string prefix(pattern, mark);
    const std::string suffix(mark + 2);
    // Demands at least one character for the number, which also keeps the unsigned subtraction
    // below from wrapping.
    if (key.size() <= prefix.size() + suffix.size()) return false;
    if (key.compare(0, prefix.size(), prefix) != 0) return false;
    if (key.compare(key.size() - suffix.size(), suffix.size(), suffix) != 0) return false;
    for (size_t i = prefix.size(); i < key.size() - suffix.size(); ++i)
        if (key[i] < '0' || key[i] > '9') return false;
    return true;
}

}  // namespace

const StoreKey* findKey(const std::string& key) {
    for (const StoreKey& k : kCatalogue) {
        if (k.perChapter ? matchesPattern(key, k.name) : key == k.name) return &k;
    }
    return nullptr;
}

bool parseTime(const std::string& text, long long& out) {
    // strtoll would skip leading spaces and accept a plus sign, so the first character is checked
    // here.
    if (text.empty() || !(text[0] == '-' || (text[0] >= '0' && text[0] <= '9'))) return false;
    // strtoll sets errno on overflow but does not clear it on success; an old error would reject a
    // good number.
    errno = 0;
    char* end = nullptr;
    const long long v = std::strtoll(text.c_str(), &end, 10);
    // Rejects trailing text such as "12x" and a lone "-". out is untouched on failure.
    if (errno != 0 || end != text.c_str() + text.size()) return false;
    out = v;
    return true;
}

long long readTime(qv::UserDefault& store, const char* key, long long defaultValue) {
    const auto type = store.typeOfKey(key);
    if (!type) return defaultValue;
    // The int form of older stores reads as it is.
    if (*type == qv::UserDefault::Type::Int) return store.getIntegerForKey(key, 0);
    const std::string text = store.getStringForKey(key, "");
    long long seconds = 0;
    if (parseTime(text, seconds)) return seconds;
    if (*type == qv::UserDefault::Type::String)
        QV_LOG("store key '%s' holds no time (\"%s\"); using %lld", key, text.c_str(), defaultValue);
    return defaultValue;
}

int readInt(qv::UserDefault& store, const std::string& key, int defaultValue, int lo, int hi) {
    const int v = store.getIntegerForKey(key, defaultValue);
    // The default is clamped too, so it should lie within lo..hi; lo must not exceed hi.
    const int used = std::clamp(v, lo, hi);
    if (used == v) return v;
    if (store.firstReportOf(key))
        QV_LOG("store key '%s' holds %d, outside %d..%d; using %d", key.c_str(), v, lo, hi, used);
    return used;
}

void writeTime(qv::UserDefault& store, const char* key, long long seconds) {
    store.setStringForKey(key, std::to_string(seconds));
}

int addClamped(int a, int b) {
    // Widened before adding, so INT_MAX plus 1 stays INT_MAX instead of overflowing.
    const long long sum = static_cast<long long>(a) + b;
    return static_cast<int>(std::clamp<long long>(sum, INT_MIN, INT_MAX));
}

// The format needs exactly one "%d"; a key longer than 63 characters would be cut.
std::string perChapter(const char* format, int chapter) {
    char buf[64];
    std::snprintf(buf, sizeof buf, format, chapter);
    return buf;
}

}  // namespace ConfigDataKeys
