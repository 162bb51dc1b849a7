// The skeletal-animation factory: holds every loaded data set (skeleton data plus its texture
// atlas, registered under the data set's name) and builds displays by armature and data name.
// Displays share the data they were built from, so clearing the factory never breaks one.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>

#include "engine/skeleton/SkeletonData.h"
#include "engine/skeleton/SkeletonNode.h"

namespace qv {

class SkeletonFactory {
public:
    static SkeletonFactory& getInstance();

    // Reads a "_ske.json" / "_tex.json" file and registers it under name, or under the name the
    // file gives itself when name is empty. A set loaded again is replaced. False with a log line
    // when the file is missing or malformed.
    bool loadSkeletonData(const std::string& file, const std::string& name = "");
    bool loadTextureAtlasData(const std::string& file, const std::string& name = "");

    // A new autoreleased display, or null with a log line when the data set or the armature is
    // unknown. An empty dataName searches every set for the armature.
    SkeletonNode* buildArmatureDisplay(const std::string& armatureName, const std::string& dataName = "");

    bool hasSkeletonData(const std::string& name) const { return skeletons_.count(name) > 0; }
    bool hasTextureAtlasData(const std::string& name) const { return atlases_.count(name) > 0; }
    std::shared_ptr<const SkeletonData> getSkeletonData(const std::string& name) const;
    std::shared_ptr<const SkeletonAtlas> getTextureAtlasData(const std::string& name) const;

    void clear();

private:
    SkeletonFactory() = default;
    std::unordered_map<std::string, std::shared_ptr<const SkeletonData>> skeletons_;
    std::unordered_map<std::string, std::shared_ptr<const SkeletonAtlas>> atlases_;
};

}  // namespace qv
