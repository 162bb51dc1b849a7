// The art manifest: every picture the game loads with its size and recipe, the atlases that
// gather pictures into one texture, the skeleton data sets and the sounds. It may be split over
// several JSON files of one folder (read in name order), so that each screen can keep its own
// entries; docs/ASSETS.md describes the format.
#pragma once

#include <rapidjson/document.h>

#include <memory>
#include <string>
#include <vector>

#include "tools/artgen/Canvas.h"

namespace art {

// Read access to one JSON object of recipe parameters, with defaults for what is absent. A
// value of the wrong type is reported once through the warning sink and the default is used.
class Params {
public:
    Params(const rapidjson::Value* v, std::string where) : v_(v), where_(std::move(where)) {}

    bool has(const char* key) const;
    double num(const char* key, double def) const;
    float f(const char* key, float def) const { return static_cast<float>(num(key, def)); }
    int i(const char* key, int def) const { return static_cast<int>(num(key, def)); }
    bool flag(const char* key, bool def) const;
    std::string str(const char* key, const std::string& def) const;
    Color color(const char* key, Color def) const;
    // [x, y, w, h]; def when absent.
    Box box(const char* key, Box def) const;
    // [x, y]
    bool point(const char* key, float& x, float& y) const;
    std::vector<float> numbers(const char* key) const;
    Params child(const char* key) const;
    // Array of objects (layers of a picture, tracks of an animation ...).
    std::vector<Params> list(const char* key) const;
    const rapidjson::Value* raw() const { return v_; }
    const std::string& where() const { return where_; }

    void warn(const std::string& what) const;

private:
    const rapidjson::Value* find(const char* key) const;
    const rapidjson::Value* v_;
    std::string where_;
};

// Parses "#rgb", "#rrggbb", "#rrggbbaa" or [r, g, b(, a)] with 0..255 channels.
bool parseColor(const rapidjson::Value& v, Color& out);

struct PictureSpec {
    std::string name;   // asset path, e.g. "game/bg_01.png"
    int w = 0, h = 0;   // design units: what the recipe draws in and what the game lays out
    std::string atlas;  // atlas (".plist" name) it also goes into; empty for a plain file
    // The largest scale the game shows it at ("drawnAt", at most 1): its atlas frame holds that
    // many pixels a unit, pw x ph, and the atlas file keeps its design size.
    float drawnAt = 1.f;
    int pw = 0, ph = 0;
    std::shared_ptr<rapidjson::Document> recipe;
    std::string origin;  // "file.json: pictures[3]" for messages
};

struct AtlasSpec {
    std::string name;    // as the game names it, e.g. "res/drawline.plist"
    std::string image;   // picture file of the packed atlas, e.g. "res/drawline.png"
    int maxWidth = 2048;
    int padding = 2;
};

struct EntrySpec {  // a skeleton data set or a sound: a name and its recipe
    std::string name;
    std::shared_ptr<rapidjson::Document> recipe;
    std::string origin;
};

struct Manifest {
    std::vector<PictureSpec> pictures;
    std::vector<AtlasSpec> atlases;
    std::vector<EntrySpec> skeletons;
    std::vector<EntrySpec> sounds;
    std::vector<Color> skinColors;  // body colour of skin k at index k - 1
    std::vector<std::string> files;  // the manifest files read
};

// Reads every *.json file in folder (or the one file when a file is given). Problems are
// appended to errors; an unreadable file or a file that is not JSON is an error, a malformed
// entry is skipped with an error naming it. Entries with "each" are expanded here.
bool loadManifest(const std::string& path, Manifest& out, std::vector<std::string>& errors);

// Warnings raised while drawing (wrong parameter types, unknown kinds); thread-safe.
void addWarning(const std::string& text);
std::vector<std::string> takeWarnings();

}  // namespace art
