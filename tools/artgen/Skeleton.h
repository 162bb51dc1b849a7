// Skeleton data sets for the engine's flip-book animations: armatures of named animations
// whose keys show positioned pictures. The manifest describes an animation as tracks (a
// picture moving, turning, scaling and fading between a few key frames); they are sampled
// here into the engine's keys. A data set's pictures are packed into one "<set>_tex.png".
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "tools/artgen/Canvas.h"
#include "tools/artgen/Manifest.h"
#include "tools/artgen/Recipes.h"

namespace art {

struct SkelPose {
    std::string picture;
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, opacity = 255;
};

struct SkelKey {
    int frame = 0;
    std::vector<SkelPose> poses;
};

struct SkelAnimation {
    std::string name;
    int frames = 1;
    int playCount = 0;
    std::vector<SkelKey> keys;
};

struct SkelArmature {
    std::string name;
    std::vector<SkelAnimation> animations;
};

struct SkelPicture {
    std::string name;
    int w = 0, h = 0;
    std::function<void(Canvas&)> draw;
};

struct SkelSet {
    std::string path;  // "dragon/zxjl_Project": files are path + "_ske.json", "_tex.json", "_tex.png"
    std::string dataName;
    float fps = 24;
    std::vector<SkelArmature> armatures;
    std::vector<SkelPicture> pictures;
};

// Builds a data set from its manifest entry: "generator" entries are made in code (the cats),
// the others from "pictures" and "armatures" with tracks. Problems go to the warnings.
SkelSet buildSkeleton(const EntrySpec& entry, const Context& ctx);

// Writes the three files under outDir; false with a message when a file cannot be written.
bool writeSkeleton(const SkelSet& set, const std::string& outDir, std::vector<std::string>& written);

// The cat head and tail sets of a range of skins (CatSkeletons.cpp).
void buildCatHeads(SkelSet& set, int firstSkin, int lastSkin, const Context& ctx);
void buildCatTails(SkelSet& set, int firstSkin, int lastSkin, const Context& ctx);

}  // namespace art
