/*
 * Keeps the index of the worn skin and derives animation names, data set names and the body colour
 * from it. The first getInstance() call reads the stored index and loads the animation data, so it
 * costs more than later ones. Getters for the worn skin first bring the index into range and then
 * pass it to their ByIndex counterparts, which do their own check for indexes given by callers.
 * After destroyInstance() the next call builds and loads everything again.
 */
#include "game/play/SkinUtils.h"

#include <cstdio>

#include "engine/core/Log.h"
#include "engine/skeleton/SkeletonFactory.h"
#include "engine/system/UserDefault.h"

namespace {
SkinUtils* g_instance = nullptr;

bool inRange(int k) { return k >= 1 && k <= SkinUtils::kSkinCount; }

// Pads the index to two digits: 7 with "_idle" gives "m07_idle". An index out of range gives the
// name of skin 1.
std::string skinName(int k, const char* suffix) {
    if (!inRange(k)) k = 1;
    char buf[32];
    std::snprintf(buf, sizeof buf, "m%02d%s", k, suffix);
    return buf;
}

// Body colours by skin index (index 0 unused).
constexpr qv::Color3B kBodyColours[SkinUtils::kSkinCount + 1] = {
    {0, 0, 0},
    {234, 165, 56}, {129, 132, 134}, {47, 47, 47},    {236, 217, 200}, {251, 250, 248},
    {251, 250, 248}, {79, 84, 87},   {184, 175, 137}, {54, 128, 197},  {214, 135, 60},
    {35, 35, 35},    {47, 47, 47},   {153, 185, 218}, {250, 200, 47},  {246, 218, 193},
    {222, 229, 252}, {252, 208, 152}, {82, 221, 210}, {255, 128, 158}, {93, 80, 83},
    {236, 230, 208}, {249, 164, 55}, {255, 225, 134}, {51, 44, 44},    {221, 154, 67},
    {78, 98, 96},    {236, 230, 208}, {224, 196, 120}, {212, 163, 86}, {201, 154, 82},
    {134, 153, 167}, {171, 79, 34},  {43, 45, 78},    {248, 217, 73},  {190, 156, 76},
    {206, 206, 200}, {190, 42, 63},  {58, 52, 63},    {47, 47, 47},    {244, 173, 72},
    {49, 47, 47},    {49, 48, 48},   {189, 73, 86},   {218, 106, 80},  {248, 188, 73},
};

// The order of both lists must match the set numbers of getSkinRouceIdx, which are used as
// positions here after subtracting 1.
constexpr const char* kHeadSets[] = {"m1-10tou", "m11-20tou", "m21-30tou", "m31-40tou", "m41-45tou"};
constexpr const char* kTailSets[] = {"m1-10wei", "m11-20wei", "m21-30wei", "m31-40wei", "m41-45wei"};
}  // namespace

SkinUtils* SkinUtils::getInstance() {
    if (!g_instance) {
        g_instance = new SkinUtils();
        g_instance->init();
    }
    return g_instance;
}

void SkinUtils::destroyInstance() {
    delete g_instance;
    g_instance = nullptr;
}

// The list is built at the first call and lives until the program ends, so the returned reference
// stays valid.
const std::vector<std::string>& SkinUtils::dataFiles() {
    static const std::vector<std::string> files = [] {
        std::vector<std::string> f{"dragon/zxjl_Project"};
        for (const char* s : kHeadSets) f.push_back(std::string("dragon/") + s);
        for (const char* s : kTailSets) f.push_back(std::string("dragon/") + s);
        for (const char* s : {"pifu_Project", "jxlb_Project", "daojishi_S", "daojishiguang", "jiesuan_libao",
                              "guanqiaqipao", "purrloop_shouyebg", "purrloop_logo", "battleicon",
                              "longgu_jiesuanguang", "longgu_jiesuanSSS", "longgu_kaibaoxiang"})
            f.push_back(std::string("dragon/") + s);
        return f;
    }();
    return files;
}

bool SkinUtils::init() {
    // A player with no stored choice wears skin 1. The stored value is taken as it is and brought
    // into range by the getters.
    iskinUse = qv::UserDefault::getInstance().getIntegerForKey(kSkinIndexKey, 1);
    dragonFactory = &qv::SkeletonFactory::getInstance();
    bool all = true;
    for (const auto& file : dataFiles()) {
        // The data set is registered under the file's own name, which the displays are built by.
        const std::string name = file.substr(file.find('/') + 1);
        // The load stands to the left of && so that it still runs after an earlier failure. For
        // "dragon/m1-10tou" the files are dragon/m1-10tou_ske.json and dragon/m1-10tou_tex.json,
        // both registered as "m1-10tou".
        all = dragonFactory->loadSkeletonData(file + "_ske.json", name) && all;
        all = dragonFactory->loadTextureAtlasData(file + "_tex.json", name) && all;
    }
    if (!all) QV_LOG("SkinUtils: some animation data could not be loaded");
    // Missing animation data is logged but does not make the setup fail.
    return true;
}

// Stores k without a range check, so the new choice is kept for the next start as given.
void SkinUtils::changeSkin(const int& k) {
    iskinUse = k;
    qv::UserDefault::getInstance().setIntegerForKey(kSkinIndexKey, k);
}

// Set numbers start at 1: skin 27 gives 3, which selects "m21-30tou" and "m21-30wei". An index
// outside 1 to 45 gives the first set.
int SkinUtils::getSkinRouceIdx(const int& k) {
    if (k >= 1 && k <= 10) return 1;
    if (k >= 11 && k <= 20) return 2;
    if (k >= 21 && k <= 30) return 3;
    if (k >= 31 && k <= 40) return 4;
    if (k >= 41 && k <= 45) return 5;
    return 1;
}

std::string SkinUtils::getDragonHeadDataName(const int& k) { return kHeadSets[getSkinRouceIdx(k) - 1]; }
std::string SkinUtils::getDragonTailDataName(const int& k) { return kTailSets[getSkinRouceIdx(k) - 1]; }

qv::SkeletonNode* SkinUtils::builDragonInfo(const std::string& dataName) {
    return builDragonInfoEx("Armature", dataName);
}

qv::SkeletonNode* SkinUtils::builDragonInfoEx(const std::string& armatureName, const std::string& dataName) {
    // Lets displays be built even on an object whose init() has not run.
    if (!dragonFactory) dragonFactory = &qv::SkeletonFactory::getInstance();
    return dragonFactory->buildArmatureDisplay(armatureName, dataName);
}

void SkinUtils::wornInRange() {
    // Corrects the index in memory only; the stored setting keeps its value until changeSkin
    // writes a new one.
    if (!inRange(iskinUse)) iskinUse = 1;
}

std::string SkinUtils::getDragonHeadIdleName() {
    wornInRange();
    return getDragonHeadIdleNameByIndex(iskinUse);
}
std::string SkinUtils::getDragonHeadMoveName() {
    wornInRange();
    return getDragonHeadMoveNameByIndex(iskinUse);
}
std::string SkinUtils::getDragonHeadAniName() {
    wornInRange();
    return getDragonHeadAniNameByIndex(iskinUse);
}
std::string SkinUtils::getDragonTailIdleName() {
    wornInRange();
    return getDragonTailIdleNameByIndex(iskinUse);
}
qv::Color3B SkinUtils::getLowFloorColor() {
    wornInRange();
    return getLowFloorColorByIndex(iskinUse);
}

std::string SkinUtils::getDragonHeadIdleNameByIndex(const int& k) { return skinName(k, "_idle"); }
std::string SkinUtils::getDragonHeadMoveNameByIndex(const int& k) { return skinName(k, "_move"); }
std::string SkinUtils::getDragonHeadAniNameByIndex(const int& k) { return skinName(k, "_meow"); }
std::string SkinUtils::getDragonTailIdleNameByIndex(const int& k) { return skinName(k, "_wei"); }
std::string SkinUtils::getDragonTailRunNameByIndex(const int& k) { return skinName(k, "_wei2"); }

// The fallback to 1 keeps the lookup inside the table and away from the unused entry 0.
qv::Color3B SkinUtils::getLowFloorColorByIndex(const int& k) { return kBodyColours[inRange(k) ? k : 1]; }

std::vector<std::string> SkinUtils::createRateAni() {
    return {"skin/move_00.png", "skin/move_01.png", "skin/move_02.png"};
}
