// Which language a player gets: Simplified Chinese for a "zh" locale, English for any other.
// A language setting (the settings file, "--set language=...") wins over the system's locale;
// the desktop's locale is the first of LC_ALL, LC_MESSAGES and LANG that is set, the web page's
// the browser's language.
#pragma once

#include <string>

namespace Language {

// "zh" for "zh", "zh_CN.UTF-8", "zh-Hans", "ZH-tw" ...; "en" for everything else, "" included.
std::string fromLocale(const std::string& locale);
// The desktop's message locale from the environment ("" when none is set).
std::string desktopLocale();
// The language to show: the setting's when it names one, else the system locale's.
std::string choose(const std::string& setting, const std::string& systemLocale);

}  // namespace Language
