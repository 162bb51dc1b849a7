// Checks the art the build generated (target qv_assets, into <build>/assets-gen): every picture
// of the manifest is a sound PNG of its declared size, the atlases and skeleton data sets read
// with the engine's own readers and stay inside their pictures, the three sounds are valid
// waves with headroom (alone and where two start together), and the pictures and animations the game asks for by name are there.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstdint>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "engine/scene/SpriteFrameCache.h"
#include "engine/skeleton/SkeletonData.h"

namespace {

// Reads the finished output of the art build and holds it against what the engine and the screens
// need. The index and report are parsed once and shared, and each test stops first if that failed.
// From the index the tests go on to the files: a PNG walker checks pictures and gives their real
// sizes, against which atlas frames and skeleton regions are measured, and wave bytes are decoded
// for length and peak. The names the game uses are listed by hand here, so a new name in the game
// has to be added to be covered.
const std::string kGen = std::string(QV_BINARY_DIR) + "/assets-gen/";

// A file that can't be opened reads as an empty string. The checks built on it then fail in their
// own terms: no PNG signature, a JSON parse error, or a wave without samples.
std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Reads four bytes, high byte first, with no bounds check: the caller has to make sure that at + 4
// lies within s. Going through unsigned char keeps bytes above 0x7F from being sign-extended into
// the higher ones.
uint32_t be32(const std::string& s, size_t at) {
    const auto* p = reinterpret_cast<const unsigned char*>(s.data() + at);
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}

// The CRC-32 that PNG stores with each chunk, one table lookup per byte. The start value and the
// final XOR are part of the result; for n = 0 they cancel out to 0.
uint32_t crc32(const unsigned char* data, size_t n) {
    // Built on the first call and kept, since this runs over every byte of several hundred
    // pictures.
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = i;
            // Handles one bit per step, lowest first, so the polynomial is in its bit-reversed
            // form and the shifts go right. A left-shifting version would need another constant
            // and another lookup below.
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    uint32_t c = 0xFFFFFFFFu;
    for (size_t i = 0; i < n; ++i) c = table[(c ^ data[i]) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

// Walks the chunks of a PNG file: signature, IHDR first, every CRC right, image data, IEND
// last. Returns an empty text when sound, else what is wrong.
std::string checkPng(const std::string& bytes, int& w, int& h) {
    // Holds no zero byte, so building the string from the literal keeps all 8 characters.
    static const std::string sig = "\x89PNG\r\n\x1a\n";
    if (bytes.size() < 8 || bytes.compare(0, 8, sig) != 0) return "no PNG signature";
    size_t at = 8;
    bool idat = false, iend = false, first = true;
    // 12 bytes is the smallest chunk: length, type and CRC with no data. A file cut off inside
    // those leaves the loop and is reported as lacking IEND. Bytes after IEND are not looked at.
    while (at + 12 <= bytes.size() && !iend) {
        const uint32_t len = be32(bytes, at);
        // Must come before the CRC is computed, since len is read from the file and would
        // otherwise lead crc32 and be32 past the end of the string.
        if (at + 12 + len > bytes.size()) return "a chunk runs past the end";
        const std::string type = bytes.substr(at + 4, 4);
        // Points at the type, not the data, because the CRC covers both but not the length field.
        // That is why len + 4 bytes are summed and the stored CRC is found at at + 8 + len. An
        // IEND with len 0 still has its 4 type bytes summed.
        const auto* body = reinterpret_cast<const unsigned char*>(bytes.data() + at + 4);
        if (crc32(body, len + 4) != be32(bytes, at + 8 + len)) return "bad CRC in chunk " + type;
        if (first) {
            if (type != "IHDR" || len != 13) return "IHDR is not the first chunk";
            // In the first chunk at is 8, so width is read from byte 16 and height from byte 20. w
            // and h are set only here: after an earlier error they keep the caller's values, which
            // is why callers start them at 0.
            w = static_cast<int>(be32(bytes, at + 8));
            h = static_cast<int>(be32(bytes, at + 12));
            first = false;
        }
        idat = idat || type == "IDAT";
        iend = type == "IEND";
        // Steps over the length, type and CRC as well as the data: IHDR with 13 bytes takes 25, so
        // the second chunk starts at 33.
        at += 12 + len;
    }
    if (!idat) return "no image data";
    if (!iend) return "no IEND chunk";
    return "";
}

// For tests that need only the size; the reason for a failure is dropped. The whole file is
// checked, not just its header, so a false result can also come from a bad CRC near the end.
bool pngSize(const std::string& path, int& w, int& h) { return checkPng(slurp(path), w, h).empty(); }

struct Generated {
    rapidjson::Document index, report;
    bool ok = false;
};

// The static is filled on the first call and serves all later tests of the process, so art
// generated after that is not seen. Document can't be copied, hence the reference.
const Generated& generated() {
    static const Generated g = [] {
        Generated out;
        out.index.Parse(slurp(kGen + "artgen-index.json").c_str());
        out.report.Parse(slurp(kGen + "artgen-report.json").c_str());
        // A missing file parses as empty text, which is a parse error, so ok covers missing and
        // broken files alike.
        out.ok = !out.index.HasParseError() && out.index.IsObject() && !out.report.HasParseError() &&
                 out.report.IsObject();
        return out;
    }();
    return g;
}

// Has to be a macro: ASSERT_TRUE returns from the function it stands in, and from a helper that
// would leave the test running on into a document that is not an object. Missing art is a failure
// here, not a skip.
#define REQUIRE_GENERATED()                                                                            \
    ASSERT_TRUE(generated().ok) << "no generated art in " << kGen << " (build the qv_assets target first)"

std::set<std::string> pictureNames() {
    std::set<std::string> names;
    for (const auto& p : generated().index["pictures"].GetArray()) names.insert(p["name"].GetString());
    return names;
}

TEST(ArtAssets, GenerationReportsNoProblems) {
    REQUIRE_GENERATED();
    const auto& r = generated().report;
    // Each entry becomes a failure of its own with its text, so one run shows every problem.
    // Warnings count as much as errors here, although artgen itself still exits with 0 for them.
    for (const char* key : {"errors", "warnings"})
        for (const auto& e : r[key].GetArray()) ADD_FAILURE() << key << ": " << e.GetString();
    // Without a lower bound an empty manifest would pass, having nothing to report.
    EXPECT_GT(r["pictures"].GetInt(), 300);
}

TEST(ArtAssets, EveryPictureIsASoundPngOfItsDeclaredSize) {
    REQUIRE_GENERATED();
    for (const auto& p : generated().index["pictures"].GetArray()) {
        const std::string name = p["name"].GetString();
        int w = 0, h = 0;
        const std::string problem = checkPng(slurp(kGen + name), w, h);
        // An unreadable picture leaves w and h at 0, so the size checks fail along with this one.
        // Nothing asserts, so the loop goes on to the remaining pictures.
        EXPECT_EQ(problem, "") << name;
        EXPECT_EQ(w, p["size"][0].GetInt()) << name;
        EXPECT_EQ(h, p["size"][1].GetInt()) << name;
    }
}

TEST(ArtAssets, AtlasFramesAreTheirPicturesInsideTheAtlasWithoutOverlap) {
    REQUIRE_GENERATED();
    // These three maps are filled from the index first, then every atlas file is compared with
    // them in both directions: each frame must be a declared picture, and each declared picture
    // must have a frame.
    std::map<std::string, std::pair<int, int>> declared;  // atlas member -> its frame's pixels
    std::map<std::string, qv::Size> designed;             // members with fewer pixels -> design size
    std::map<std::string, std::string> atlasOf;
    for (const auto& p : generated().index["pictures"].GetArray())
        if (p.HasMember("atlas")) {
            // "pixels" is present only for a picture stored smaller than designed. One with size
            // 135 x 60 and pixels 68 x 30 must have a 68 x 30 frame, and goes into designed with
            // 135 x 60.
            const auto& px = p.HasMember("pixels") ? p["pixels"] : p["size"];
            declared[p["name"].GetString()] = {px[0].GetInt(), px[1].GetInt()};
            if (p.HasMember("pixels"))
                designed[p["name"].GetString()] = qv::Size(static_cast<float>(p["size"][0].GetInt()),
                                                           static_cast<float>(p["size"][1].GetInt()));
            atlasOf[p["name"].GetString()] = p["atlas"].GetString();
        }
    for (const auto& a : generated().index["atlases"].GetArray()) {
        // An atlas has two names: "file" is the data file to read, while "name" is what pictures
        // give as their "atlas", and is compared with atlasOf below.
        const std::string file = a["file"].GetString();
        qv::AtlasDesc desc;
        ASSERT_TRUE(qv::parseAtlas(slurp(kGen + file), file, desc)) << file;
        int w = 0, h = 0;
        // The texture path is taken from the generated folder, not from the atlas's own folder.
        ASSERT_TRUE(pngSize(kGen + desc.texture, w, h)) << desc.texture;
        EXPECT_EQ(desc.declaredSize.width, static_cast<float>(w)) << file;
        EXPECT_EQ(desc.declaredSize.height, static_cast<float>(h)) << file;
        std::vector<qv::Rect> placed;
        std::set<std::string> inAtlas;
        for (const auto& [name, r] : desc.frames) {
            inAtlas.insert(name);
            EXPECT_LE(r.maxX(), static_cast<float>(w)) << name;
            EXPECT_LE(r.maxY(), static_cast<float>(h)) << name;
            // Stops before declared[name] is used, because operator[] would add a missing name
            // with size 0 x 0 and hide the real problem behind a size mismatch.
            ASSERT_TRUE(declared.count(name)) << name << " is in " << file << " but no atlas picture";
            EXPECT_EQ(r.size.width, static_cast<float>(declared[name].first)) << name;
            EXPECT_EQ(r.size.height, static_cast<float>(declared[name].second)) << name;
            // Compares the frame with those placed before it, so each pair is tested once. The
            // comparisons are strict, so frames may touch: one ending at x = 10 and one starting
            // at 10 do not overlap.
            for (const auto& q : placed)
                EXPECT_FALSE(r.origin.x < q.maxX() && q.origin.x < r.maxX() && r.origin.y < q.maxY() &&
                             q.origin.y < r.maxY())
                    << name << " overlaps another frame of " << file;
            // Added after the comparison; earlier, the frame would be found to overlap itself.
            placed.push_back(r);
        }
        // Frames stored smaller lay out at their design size.
        std::map<std::string, qv::Size> sized(desc.sizes.begin(), desc.sizes.end());
        // designed holds members of all atlases, so those of other atlases are passed over.
        for (const auto& [name, size] : designed)
            if (atlasOf[name] == a["name"].GetString()) {
                ASSERT_TRUE(sized.count(name)) << name << " has fewer pixels but no size in " << file;
                EXPECT_EQ(sized[name], size) << name;
            }
        // Equal counts, on top of the loop above, mean that the atlas lists a design size for
        // exactly its reduced members and for no frame stored at full size.
        EXPECT_EQ(sized.size(), static_cast<size_t>(std::count_if(designed.begin(), designed.end(), [&](const auto& d) {
                      return atlasOf[d.first] == a["name"].GetString();
                  }))) << file;
        // The other direction: a picture that was declared for this atlas but never packed would
        // not show up in the loop over frames.
        for (const auto& [name, atlas] : atlasOf) {
            if (atlas == a["name"].GetString()) {
                EXPECT_TRUE(inAtlas.count(name)) << name << " missing from " << file;
            }
        }
    }
}

TEST(ArtAssets, SkeletonSetsReadAndShowOnlyPicturesInsideTheirTexture) {
    REQUIRE_GENERATED();
    for (const auto& s : generated().index["skeletons"].GetArray()) {
        const std::string base = s.GetString();
        qv::SkeletonData data;
        qv::SkeletonAtlas atlas;
        ASSERT_TRUE(qv::parseSkeletonData(slurp(kGen + base + "_ske.json"), base + "_ske.json", data)) << base;
        ASSERT_TRUE(qv::parseSkeletonAtlas(slurp(kGen + base + "_tex.json"), base + "_tex.json", atlas)) << base;
        // The skeleton and its texture data come from two files, and have to agree on the name of
        // the set.
        EXPECT_EQ(data.name, atlas.name) << base;
        int w = 0, h = 0;
        ASSERT_TRUE(pngSize(kGen + atlas.image, w, h)) << atlas.image;
        for (const auto& [name, r] : atlas.regions) {
            EXPECT_LE(r.maxX(), static_cast<float>(w)) << base << ": " << name;
            EXPECT_LE(r.maxY(), static_cast<float>(h)) << base << ": " << name;
        }
        ASSERT_FALSE(data.armatures.empty()) << base;
        for (const auto& arm : data.armatures)
            for (const auto& anim : arm.animations) {
                // An animation without keys would pass the loop below, which has nothing to look
                // at then, so it is refused here.
                EXPECT_FALSE(anim.keys.empty()) << base << ": " << anim.name;
                for (const auto& k : anim.keys)
                    for (const auto& pose : k.poses)
                        EXPECT_TRUE(atlas.regions.count(pose.picture)) << base << ": " << anim.name << " shows " << pose.picture;
            }
    }
}

// The data sets, armatures and animations the screens play by name (with the least frame
// count when a screen seeks into the animation).
TEST(ArtAssets, TheAnimationsTheGamePlaysExist) {
    REQUIRE_GENERATED();
    // An empty animation list asks only for the set and its armature. minFrames applies to every
    // animation of the entry: with 201, an animation of 200 frames fails.
    struct Need {
        std::string set, armature;
        std::vector<std::string> animations;
        int minFrames = 1;
    };
    std::vector<Need> needs = {
        {"zxjl_Project", "Armature", {"zxjl1", "zxjl2"}},
        {"pifu_Project", "Armature", {"newAnimation"}},
        {"jxlb_Project", "Armature", {"libao1", "libao2"}},
        {"jiesuan_libao", "Armature", {"libao1", "libao2"}},
        {"daojishi_S", "Armature", {"newAnimation"}, 201},
        {"daojishiguang", "Armature", {}},
        {"guanqiaqipao", "Armature", {}},
        {"purrloop_shouyebg", "Armature", {}},
        {"purrloop_logo", "Armature", {"newAnimation"}},
        {"battleicon", "Armature", {"newAnimation_1", "newAnimation_2", "newAnimation_3"}},
        {"longgu_jiesuanguang", "Armature", {"newAnimation"}},
        {"longgu_jiesuanSSS", "Armature", {"S", "SS", "SSS"}, 61},
        {"longgu_kaibaoxiang", "Armature1", {"newAnimation", "newAnimation_2"}},
    };
    // The head and tail sets are split into groups of ten with a last one of five, and the group's
    // text is part of the set name. Together they cover 1 to 45 without a gap.
    for (const auto& [group, first, last] : std::vector<std::tuple<std::string, int, int>>{
             {"1-10", 1, 10}, {"11-20", 11, 20}, {"21-30", 21, 30}, {"31-40", 31, 40}, {"41-45", 41, 45}}) {
        // Group 1-10 asks for the sets m1-10tou and m1-10wei.
        Need head{"m" + group + "tou", "Armature", {}}, tail{"m" + group + "wei", "Armature", {}};
        for (int k = first; k <= last; ++k) {
            char nn[8];
            // Two digits with a leading zero: k = 1 gives m01, and so m01_idle, m01_move and
            // m01_meow in the head set, m01_wei and m01_wei2 in the tail set. The first group thus
            // needs 30 head and 20 tail animations.
            std::snprintf(nn, sizeof nn, "m%02d", k);
            for (const char* a : {"_idle", "_move", "_meow"}) head.animations.push_back(std::string(nn) + a);
            for (const char* a : {"_wei", "_wei2"}) tail.animations.push_back(std::string(nn) + a);
        }
        needs.push_back(head);
        needs.push_back(tail);
    }
    for (const auto& n : needs) {
        const std::string file = "dragon/" + n.set + "_ske.json";
        qv::SkeletonData data;
        ASSERT_TRUE(qv::parseSkeletonData(slurp(kGen + file), file, data)) << file;
        EXPECT_EQ(data.name, n.set);
        const qv::SkeletonArmature* arm = data.findArmature(n.armature);
        // Asserts, since arm is used right below; the same holds for anim. The first missing name
        // therefore ends the test, and others show only after it is there.
        ASSERT_NE(arm, nullptr) << n.set << " has no armature " << n.armature;
        for (const auto& a : n.animations) {
            const qv::SkeletonAnimation* anim = arm->findAnimation(a);
            ASSERT_NE(anim, nullptr) << n.set << " has no animation " << a;
            EXPECT_GE(anim->frameCount, n.minFrames) << n.set << ": " << a;
        }
    }
}

// Pictures the game code names itself (sprite frames and files); layouts add more later.
TEST(ArtAssets, ThePicturesTheGameNamesExist) {
    REQUIRE_GENERATED();
    // Names are compared exactly, including upper and lower case: "Level/btn_03.png" and
    // "main/btn_lv.png" are both meant as written. Numbered series are added by the loops below.
    std::vector<std::string> names = {
        "game/bg_01.png", "game/bg_02.png", "game/bg_03.png", "game/bg_04.png", "game/bg_10.png", "game/bg_11.png",
        "game/progress_01.png", "game/progress_02.png", "game/tip_00.png", "res/skin/body.png", "res/skin/gap.png",
        "res/cell32.png", "com/new_comer.png", "com/tp.png", "com/bg_02.png", "com/bg_cat.png", "com/ico_cat.png",
        "com/ico_split_01.png", "com/ico_sub.png", "com/ico_video.png", "res/bg_home_01.png", "res/bg_home_02.png",
        "res/bg_home_03.png", "res/bg_home_04.png", "res/bg_home_11.png", "res/bg_home_12.png", "res/bg_home_13.png",
        "res/bg_home_14.png", "res/bg_main_01.png", "res/bg_loading.png", "res/bg_loading_fangchemi.png",
        "res/match_in.png", "res/match_img_vs.png", "res/match_img_vs_0.png", "res/match_img_vs_1.png",
        "res/more_icon.png", "res/about_game.png", "load/bg.png", "load/body.png", "main/btn_game.png",
        "main/btn_lv.png", "main/btn_skin.png", "main/btn_v0.png", "main/btn_v1.png", "main/txt_02.png",
        "main/txt_03.png", "mmain/btn_01.png", "Level/btn_03.png", "Level/btn_04.png", "Level/btn_05.png",
        "Level/btn_txt_01.png", "Level/btn_txt_02.png", "Level/ico_01.png", "end/btn_home.png", "end/btn_next.png",
        "dialog/bg.png", "dialog/bg_0.png", "dialog/txt_01.png", "dialog/txt_02.png", "skin/btn_01.png",
        "fonts/num_01.png", "fonts/num_02.png", "fonts/num_05.png", "mcom/star_0.png", "mcom/star_2.png",
        "mcom/star_3.png", "mcom/sub_x.png", "mgame/pic_01.png", "mgame/pic_02.png", "mgame/pic_03.png",
        "mgame/pic_04.png", "mgame/pic_05.png", "mgame/pic_06.png", "mgame/pic_07.png", "mgame/pic_08.png",
        "match/img_01.png", "match/img_02.png", "match/img_03.png", "match/img_04.png", "match/txt_01.png",
        "match/txt_02.png", "mover/txt_05.png", "mover/txt_06.png", "machieve/bg_0.png", "machieve/bg_1.png",
        "machieve/bg_2.png", "machieve/get_over.png", "machieve/lt_bg.png", "machieve/com_pk.png",
        "machieve/tip.png", "mflag/AD.png", "mflag/CN.png", "mflag/US.png", "mflag/ZZ.png"};
    char buf[32];
    // Gives load/tou_00.png to load/tou_03.png and the matching wei pictures. The buffer can be
    // used again at once because push_back makes a string of its own.
    for (int i = 0; i < 4; ++i) {
        std::snprintf(buf, sizeof buf, "load/tou_%02d.png", i);
        names.push_back(buf);
        std::snprintf(buf, sizeof buf, "load/wei_%02d.png", i);
        names.push_back(buf);
    }
    // The zero is part of the text here, which yields two digits only while i stays below 10.
    for (int i = 0; i < 3; ++i) names.push_back("skin/move_0" + std::to_string(i) + ".png");
    for (int i = 1; i <= 19; ++i) {
        std::snprintf(buf, sizeof buf, "ani/%02d.png", i);
        names.push_back(buf);
    }
    for (int i = 0; i <= 9; ++i) names.push_back("mcom/sub_" + std::to_string(i) + ".png");
    for (int i = 0; i <= 6; ++i) {
        names.push_back("mcom/lv_" + std::to_string(i) + ".png");
        names.push_back("mcom/rank_" + std::to_string(i) + ".png");
    }
    for (const char* e : {"001", "002", "003", "101", "102", "103", "201", "202", "203", "301", "302", "303"})
        names.push_back(std::string("env/") + e + ".png");

    // This looks in the index only. That the listed files exist and are sound is proved by
    // EveryPictureIsASoundPngOfItsDeclaredSize.
    const auto have = pictureNames();
    for (const auto& n : names) EXPECT_TRUE(have.count(n)) << n;
    // The board's pieces are the sizes the board code lays out with.
    for (const char* n : {"game/bg_01.png", "game/bg_10.png", "game/bg_11.png", "res/skin/body.png"}) {
        int w = 0, h = 0;
        ASSERT_TRUE(pngSize(kGen + n, w, h)) << n;
        EXPECT_EQ(w, 135) << n;
        EXPECT_EQ(h, 135) << n;
    }
    // Character maps: at least ten characters of the size the text atlases ask for.
    for (const auto& [n, cw, ch] : std::vector<std::tuple<std::string, int, int>>{
             {"fonts/num_01.png", 21, 26}, {"fonts/num_02.png", 24, 37}, {"fonts/num_05.png", 26, 40}}) {
        int w = 0, h = 0;
        ASSERT_TRUE(pngSize(kGen + n, w, h)) << n;
        // For fonts/num_01.png the width must be at least 210 and a multiple of 21, and the height
        // exactly 26, so the characters stand in a single row with no part of a cell left over.
        EXPECT_GE(w / cw, 10) << n;
        EXPECT_EQ(w % cw, 0) << n;
        EXPECT_EQ(h, ch) << n;
    }
}

TEST(ArtAssets, SoundsAreShortAudibleMonoPcmWaves) {
    REQUIRE_GENERATED();
    std::set<std::string> sounds;
    for (const auto& s : generated().index["sounds"].GetArray()) sounds.insert(s.GetString());
    for (const char* name : {"sound/1002.wav", "sound/1003.wav", "sound/1004.wav"}) {
        ASSERT_TRUE(sounds.count(name)) << name;
        const std::string b = slurp(kGen + name);
        // The fixed header offsets below reach up to byte 43, so anything shorter has to stop
        // here.
        ASSERT_GE(b.size(), 44u) << name;
        // Wave files store the low byte first, the opposite of PNG, so be32 can't be used on them.
        auto le32 = [&](size_t at) {
            const auto* p = reinterpret_cast<const unsigned char*>(b.data() + at);
            return uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) | (uint32_t{p[3]} << 24);
        };
        auto le16 = [&](size_t at) {
            const auto* p = reinterpret_cast<const unsigned char*>(b.data() + at);
            return static_cast<uint16_t>(p[0] | (p[1] << 8));
        };
        EXPECT_EQ(b.substr(0, 4), "RIFF") << name;
        // The RIFF size leaves out the first 8 bytes, its own tag and the size field.
        EXPECT_EQ(le32(4), b.size() - 8) << name;
        // Compares the WAVE tag and the "fmt " tag in one go; the space belongs to the second.
        EXPECT_EQ(b.substr(8, 8), "WAVEfmt ") << name;
        EXPECT_EQ(le16(20), 1) << name;  // PCM
        EXPECT_EQ(le16(22), 1) << name;  // mono
        EXPECT_EQ(le16(34), 16) << name;
        const uint32_t rate = le32(24);
        EXPECT_EQ(b.substr(36, 4), "data") << name;
        const uint32_t bytes = le32(40);
        // The samples must fill the rest of the file, with no chunk after them. waveSamples relies
        // on this when it reads from byte 44 to the end.
        ASSERT_EQ(bytes, b.size() - 44) << name;
        // Two bytes per sample: at a rate of 44100, 4410 bytes are 2205 samples and last 0.05
        // seconds. A rate of 0 gives infinity or NaN, which fails the upper bound.
        const double seconds = static_cast<double>(bytes) / 2.0 / rate;
        EXPECT_GT(seconds, 0.02) << name;
        EXPECT_LT(seconds, 1.5) << name;
        int peak = 0;
        // le16 returns an unsigned value, so it is cast back to a signed sample before abs;
        // otherwise a quiet -1 would count as 65535.
        for (size_t i = 44; i + 1 < b.size(); i += 2) peak = std::max(peak, std::abs(static_cast<int16_t>(le16(i))));
        EXPECT_GT(peak, 8000) << name << " is nearly silent";
    }
}

// The 16-bit samples of a generated wave (its header was checked above).
std::vector<int> waveSamples(const std::string& name) {
    const std::string b = slurp(kGen + name);
    std::vector<int> out;
    for (size_t i = 44; i + 1 < b.size(); i += 2) {
        const auto* p = reinterpret_cast<const unsigned char*>(b.data() + i);
        out.push_back(static_cast<int16_t>(p[0] | (p[1] << 8)));
    }
    return out;
}

// About -1 dBFS: room for resampling and for the mixer's sums.
constexpr int kHeadroomPeak = 29163;  // 0.89 of full scale

// Goes through every sound in the index, not just the three checked by name, so a newly added one
// is covered as well.
TEST(ArtAssets, EverySoundLeavesHeadroomBelowFullScale) {
    REQUIRE_GENERATED();
    for (const auto& s : generated().index["sounds"].GetArray()) {
        const auto samples = waveSamples(s.GetString());
        ASSERT_FALSE(samples.empty()) << s.GetString();
        int peak = 0;
        for (int v : samples) peak = std::max(peak, std::abs(v));
        EXPECT_LE(peak, kHeadroomPeak) << s.GetString();
    }
}

TEST(ArtAssets, TheWinAndTheLastCellsPopTogetherStayBelowFullScale) {
    REQUIRE_GENERATED();
    // The step that completes the path plays the pop and the win in one frame; a later frame's
    // pop can follow the win's start by a few milliseconds.
    const auto win = waveSamples("sound/1003.wav"), pop = waveSamples("sound/1004.wav");
    ASSERT_FALSE(win.empty());
    ASSERT_FALSE(pop.empty());
    int peak = 0;
    // Tries 210 starts of the pop after the win, 0 to 4389 samples in steps of 21, as the loudest
    // sum depends on how the two waves line up.
    for (size_t offset = 0; offset < 4410; offset += 21) {
        // Only the overlap is summed. Where the pop outlasts the win it plays alone, and that is
        // covered by the test before this one.
        for (size_t i = 0; i < pop.size() && offset + i < win.size(); ++i)
            peak = std::max(peak, std::abs(win[offset + i] + pop[i]));
    }
    // Both sounds are added at their full stored level, and the sum has to meet the limit set for
    // a single sound. Raising the volume of either in the manifest can break this even while each
    // one passes alone.
    EXPECT_LE(peak, kHeadroomPeak);
}

}  // namespace
