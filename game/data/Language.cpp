/*
 * Reduces a locale name to one of two language codes by its leading characters; a setting and a
 * system locale go through the same test.
 */
#include "game/data/Language.h"

#include <cstdlib>

#include "game/data/Strings.h"

namespace Language {

std::string fromLocale(const std::string& locale) {
    // Longer names need a separator after the two letters, so "zho" gives English.
    const bool zh = locale.size() >= 2 && (locale[0] == 'z' || locale[0] == 'Z') && (locale[1] == 'h' || locale[1] == 'H') &&
                    (locale.size() == 2 || locale[2] == '_' || locale[2] == '-' || locale[2] == '.' || locale[2] == '@');
    return zh ? Strings::kChinese : Strings::kEnglish;
}

std::string desktopLocale() {
    // POSIX order: LC_ALL overrides LC_MESSAGES, which overrides LANG; an empty one is unset.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value && *value) return value;
    }
    return "";
}

std::string choose(const std::string& setting, const std::string& systemLocale) {
    // Any non-empty setting wins: "fr" gives English even on a "zh_CN" system.
    return fromLocale(setting.empty() ? systemLocale : setting);
}

}  // namespace Language
