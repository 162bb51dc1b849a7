// The skeletal-animation data of one data set, as read from its pair of files:
//   "<set>_ske.json": armatures, each with named animations made of keys (from a frame on, which
//                      pictures show and where);
//   "<set>_tex.json": the picture the data set draws from and the named regions in it.
// Our format is a flip-book of positioned pictures, enough for the game's looping cats, lights
// and boxes; docs/ASSETS.md describes it.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Types.h"

namespace qv {

struct SkeletonPose {
    std::string picture;   // region name in the data set's _tex file
    Vec2 offset;           // of the picture's centre from the display's origin, y up
    float rotation = 0.f;  // degrees, clockwise
    float scaleX = 1.f, scaleY = 1.f;
    uint8_t opacity = 255;
};

struct SkeletonKey {
    int frame = 0;  // shown from this frame until the next key
    std::vector<SkeletonPose> poses;
};

struct SkeletonAnimation {
    std::string name;
    int frameCount = 1;
    int playCount = 0;  // the default when play() is given none; 0 loops for ever
    std::vector<SkeletonKey> keys;  // ascending frames, the first at frame 0

    // The key in force at a frame (null when there are no keys).
    const SkeletonKey* keyAt(int frame) const;
};

struct SkeletonArmature {
    std::string name;
    std::vector<SkeletonAnimation> animations;
    const SkeletonAnimation* findAnimation(const std::string& animName) const;
};

struct SkeletonData {
    std::string name;
    float frameRate = 24.f;
    std::vector<SkeletonArmature> armatures;
    const SkeletonArmature* findArmature(const std::string& armatureName) const;
};

struct SkeletonAtlas {
    std::string name;
    std::string image;  // picture path, resolved against the _tex file's folder
    std::unordered_map<std::string, Rect> regions;  // pixels, origin at the picture's top-left
};

// Parse one file each. fileName names the file in log lines (and resolves the atlas picture).
// False with a log line when the text is not a usable file; single bad entries are skipped.
bool parseSkeletonData(const std::string& text, const std::string& fileName, SkeletonData& out);
bool parseSkeletonAtlas(const std::string& text, const std::string& fileName, SkeletonAtlas& out);

}  // namespace qv
