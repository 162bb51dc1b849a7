// What a deployment decides, read from one JSON settings file: the web-service endpoints and
// the host's answers (PlatformSettings), the addresses of the legal web pages the about dialog
// opens, and the data and asset directories. Nothing of it is built into code: with no file the
// game runs on the defaults below (no endpoints, so the web requests fail and loading goes on;
// no pages; data under the user's data directory). settings.example.json documents every member.
#pragma once

#include <string>
#include <vector>

#include "game/platform/PlatformSettings.h"

struct GameSettings {
    PlatformSettings platform;
    // The about dialog's pages; empty means the button opens nothing.
    std::string eulaUrl;
    std::string privacyUrl;
    std::string childrenPrivacyUrl;
    std::string permissionsUrl;
    // Where the store and the path files live; empty: defaultDataDir().
    std::string dataDir;
    // Searched before the shipped assets, so its files override theirs; may be empty.
    std::string assetsDir;
    // The player's language ("zh", "en", or a locale such as "zh_CN"); empty follows the system.
    std::string language;
    // How the desktop window draws: "auto" (the accelerated renderer unless its OpenGL is a
    // software rasteriser, then SDL's software one), "software" or "accelerated".
    std::string renderer = "auto";

    // The settings the game uses now (main thread). setActive also makes the platform part active.
    static const GameSettings& active();
    static void setActive(const GameSettings& settings);

    // Fills `out` from settings text. Members that are absent keep their value; a wrong one
    // keeps it too and adds an error naming fileName and the member. True when there was none.
    static bool fromText(const std::string& text, const std::string& fileName, GameSettings& out,
                         std::vector<std::string>& errors);
    // The same from a file; a file that cannot be read is an error.
    static bool loadFile(const std::string& path, GameSettings& out, std::vector<std::string>& errors);

    // $XDG_DATA_HOME/quorvel, else $HOME/.local/share/quorvel, else "./quorvel-data".
    static std::string defaultDataDir();
};

// Whether name is a value the renderer setting takes.
bool isRendererName(const std::string& name);

// Whether url may be opened as a web page: empty (none) or http(s).
bool isAllowedPageUrl(const std::string& url);
