// The cat-skin registry: turns a skin index (1 to 45) into the names of its head and tail
// animations, its data sets and its body colour, loads every skeletal-animation data set the game
// plays once at first use, builds animation displays by data name, and keeps the worn skin in
// memory and in the store under "skin_index".
//
// Skins come in five animation groups (1-10, 11-20, 21-30, 31-40, 41-45); a group shares one head
// and one tail data set, and each skin has its own animations inside them ("m07_idle" ...).
#pragma once

#include <string>
#include <vector>

#include "engine/core/Types.h"
#include "game/data/ConfigDataKeys.h"

namespace qv {
class SkeletonFactory;
class SkeletonNode;
}  // namespace qv

class SkinUtils {
public:
    static constexpr int kSkinCount = 45;
    static constexpr const char* kSkinIndexKey = ConfigDataKeys::kSkinIndex;

    // Created on first use; init() runs once then.
    static SkinUtils* getInstance();
    // Drops the registry so the next getInstance() reads the store again (tests, restarts).
    static void destroyInstance();

    // Reads the worn skin and loads every data set (a missing file logs and is skipped).
    bool init();

    // Wear skin k: kept in memory and written under "skin_index".
    void changeSkin(const int& k);
    int getSkinIndex() const { return iskinUse; }

    // Animation group of a skin: 1 for 1-10 ... 5 for 41-45, and 1 for anything else.
    static int getSkinRouceIdx(const int& k);
    // Data sets of a skin's group: "m1-10tou" / "m1-10wei" ...
    static std::string getDragonHeadDataName(const int& k);
    static std::string getDragonTailDataName(const int& k);

    // A new display of the armature "Armature" (or the one named) of a loaded data set; null
    // (logged by the factory) when the set or the armature is unknown.
    qv::SkeletonNode* builDragonInfo(const std::string& dataName);
    qv::SkeletonNode* builDragonInfoEx(const std::string& armatureName, const std::string& dataName);

    // Names for the worn skin; a worn index outside 1-45 first falls back to 1 (in memory only).
    std::string getDragonHeadIdleName();
    std::string getDragonHeadMoveName();
    std::string getDragonHeadAniName();
    std::string getDragonTailIdleName();
    qv::Color3B getLowFloorColor();

    // Names by index; an index outside 1-45 gives the names of skin 1.
    static std::string getDragonHeadIdleNameByIndex(const int& k);
    static std::string getDragonHeadMoveNameByIndex(const int& k);
    static std::string getDragonHeadAniNameByIndex(const int& k);
    static std::string getDragonTailIdleNameByIndex(const int& k);
    static std::string getDragonTailRunNameByIndex(const int& k);
    static qv::Color3B getLowFloorColorByIndex(const int& k);

    // The body picture every skin shares (tinted with the skin's colour), the gap picture, and
    // the upper floor (none).
    static std::string getLowFloorRectNormalName() { return "res/skin/body.png"; }
    static std::string getLowFloorGapNormalName() { return "res/skin/gap.png"; }
    static std::string getUpFloorName() { return ""; }

    // The three selection frames "skin/move_00.png" .. "skin/move_02.png", in order.
    static std::vector<std::string> createRateAni();

    // Every data set init() loads, in load order ("dragon/zxjl_Project" ...).
    static const std::vector<std::string>& dataFiles();

    SkinUtils(const SkinUtils&) = delete;
    SkinUtils& operator=(const SkinUtils&) = delete;

private:
    SkinUtils() = default;
    void wornInRange();

    int iskinUse = 1;
    qv::SkeletonFactory* dragonFactory = nullptr;
};
