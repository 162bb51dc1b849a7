// Named sprite frames from atlas files. The game names atlases by their ".plist" names
// ("res/drawline.plist"); we store each as JSON in "res/drawline.atlas.json" (or, failing that,
// in the file of the given name itself). docs/ASSETS.md describes the format.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "engine/scene/SpriteFrame.h"

namespace qv {

// An atlas file as read, before its picture is looked at.
struct AtlasDesc {
    std::string texture;  // picture path, already resolved against the atlas's folder
    Size declaredSize;    // the "size" the file declares, or zero
    std::vector<std::pair<std::string, Rect>> frames;
    // "sizes": the design size of frames whose pixels are fewer than the units they lay out at.
    std::vector<std::pair<std::string, Size>> sizes;
};

// Parses atlas JSON. fileName only names the file in log lines and resolves the picture path.
// False (with a log line) when the text is no atlas; bad single frames are skipped with a line.
bool parseAtlas(const std::string& text, const std::string& fileName, AtlasDesc& out);

class SpriteFrameCache {
public:
    static SpriteFrameCache& getInstance();

    // Loads an atlas once; later calls with the same name do nothing and return true.
    bool addSpriteFramesWithFile(const std::string& name);
    bool isSpriteFramesWithFileLoaded(const std::string& name) const;
    void addSpriteFrame(std::shared_ptr<const SpriteFrame> frame);

    // Null when no atlas holds the name (callers log and draw a placeholder).
    std::shared_ptr<const SpriteFrame> getSpriteFrameByName(const std::string& name) const;

    // The frame, or (logged once per name) a placeholder frame of fallbackSize (64 x 64 when
    // empty) so a screen with a missing picture still lays out and shows where it is.
    std::shared_ptr<const SpriteFrame> getSpriteFrameOrPlaceholder(const std::string& name,
                                                                   Size fallbackSize = {});

    void removeSpriteFrames();

    // The JSON file an atlas name is stored in: "a/b.plist" -> "a/b.atlas.json".
    static std::string storedAtlasName(const std::string& name);

private:
    SpriteFrameCache() = default;
    std::unordered_map<std::string, std::shared_ptr<const SpriteFrame>> frames_;
    std::unordered_set<std::string> loaded_;
    std::unordered_set<std::string> reportedMissing_;
};

}  // namespace qv
