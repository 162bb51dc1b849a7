/*
 * Registers parsed skeletons and atlases in two maps and joins them into displays. The two halves
 * of a set meet only through an equal name: buildArmatureDisplay finds the skeleton first, then
 * asks for the atlas under that skeleton's name. Failed loads and lookups are also passed to
 * missing::note.
 */
#include "engine/skeleton/SkeletonFactory.h"

#include "engine/core/Log.h"
#include "engine/core/MissingAssets.h"
#include "engine/system/FileUtils.h"

namespace qv {

SkeletonFactory& SkeletonFactory::getInstance() {
    static SkeletonFactory instance;
    return instance;
}

bool SkeletonFactory::loadSkeletonData(const std::string& file, const std::string& name) {
    std::string text;
    if (!FileUtils::getInstance().readFile(file, text)) {
        QV_LOG("Skeleton: cannot read skeleton file \"%s\"", file.c_str());
        missing::note("skeleton", file);
        return false;
    }
    auto data = std::make_shared<SkeletonData>();
    // Parsed into a fresh object, so a malformed file leaves a set already registered under that
    // name in place.
    if (!parseSkeletonData(text, file, *data)) {
        missing::note("skeleton", file);
        return false;
    }
    // The stored name is changed along with the key; buildArmatureDisplay uses data->name to find
    // the atlas, so both must agree.
    if (!name.empty()) data->name = name;
    // std::move is only a cast here, so data->name is still readable for the key. Displays built
    // from a replaced set keep the old one through their own shared pointer.
    skeletons_[data->name] = std::move(data);
    return true;
}

bool SkeletonFactory::loadTextureAtlasData(const std::string& file, const std::string& name) {
    std::string text;
    if (!FileUtils::getInstance().readFile(file, text)) {
        QV_LOG("Skeleton: cannot read texture file \"%s\"", file.c_str());
        missing::note("skeleton", file);
        return false;
    }
    auto atlas = std::make_shared<SkeletonAtlas>();
    if (!parseSkeletonAtlas(text, file, *atlas)) {
        missing::note("skeleton", file);
        return false;
    }
    // An atlas registered under another name than its skeleton is not found when a display is
    // built.
    if (!name.empty()) atlas->name = name;
    atlases_[atlas->name] = std::move(atlas);
    return true;
}

SkeletonNode* SkeletonFactory::buildArmatureDisplay(const std::string& armatureName,
                                                    const std::string& dataName) {
    std::shared_ptr<const SkeletonData> data;
    const SkeletonArmature* armature = nullptr;
    if (dataName.empty()) {
        // The map has no defined order, so if several sets hold an armature of this name, which
        // one is used is unspecified.
        for (const auto& [setName, set] : skeletons_) {
            if ((armature = set->findArmature(armatureName))) {
                data = set;
                break;
            }
        }
    } else if (auto it = skeletons_.find(dataName); it != skeletons_.end()) {
        // data is set even if the armature is then not found, which lets the log line tell an
        // unknown armature from an unloaded set.
        data = it->second;
        armature = data->findArmature(armatureName);
    }
    if (!armature) {
        QV_LOG("Skeleton: no armature \"%s\" in data set \"%s\"%s", armatureName.c_str(), dataName.c_str(),
               data || dataName.empty() ? "" : " (the data set is not loaded)");
        missing::note("armature", dataName + "/" + armatureName);
        return nullptr;
    }
    auto atlas = getTextureAtlasData(data->name);
    // A missing atlas does not stop the build. The display keeps the null it was given, so an
    // atlas loaded later reaches only displays built after it.
    if (!atlas) {
        QV_LOG("Skeleton: data set \"%s\" has no texture file loaded; its pictures show as placeholders",
               data->name.c_str());
        missing::note("skeleton", data->name + " texture");
    }
    return SkeletonNode::create(data, armature, atlas);
}

std::shared_ptr<const SkeletonData> SkeletonFactory::getSkeletonData(const std::string& name) const {
    auto it = skeletons_.find(name);
    return it == skeletons_.end() ? nullptr : it->second;
}

std::shared_ptr<const SkeletonAtlas> SkeletonFactory::getTextureAtlasData(const std::string& name) const {
    auto it = atlases_.find(name);
    return it == atlases_.end() ? nullptr : it->second;
}

void SkeletonFactory::clear() {
    skeletons_.clear();
    atlases_.clear();
}

}  // namespace qv
