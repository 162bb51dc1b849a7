/*
 * Turns an entry's recipe into pictures and sampled animations, then writes them as a texture
 * atlas and two JSON files. buildSkeleton either lets a cat generator fill the SkelSet or reads
 * the pictures and armatures itself; there readAnimation plays eased tracks and bakes them into
 * keys that hold complete poses. Pictures stay undrawn callbacks until writeSkeleton packs the
 * atlas and draws them into it. The set therefore depends on the recipe and the context for as
 * long as it may be drawn.
 */
#include "tools/artgen/Skeleton.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include "tools/artgen/Packer.h"
#include "tools/artgen/Png.h"

namespace art {

namespace {

// One fully resolved key: readTrack copies whatever the recipe's key omits from the key before, so
// sample never has to look further back.
struct TrackKey {
    int f = 0;
    std::string picture;  // empty: keeps the previous one
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, opacity = 255;
};

// After readTrack, keys holds at least one key and never falls in f, though equal frames are
// allowed. sample relies on both.
struct Track {
    std::vector<TrackKey> keys;
    std::string ease = "linear";
    // Both ends are inclusive. The default end lies far beyond the 10000 frames an animation may
    // have, so the track never runs out.
    int visibleFrom = 0, visibleTo = 1 << 30;
};

// Maps progress t, 0 to 1, between two keys. "step" stays at 0, which holds the earlier key until
// the next one is reached. At t = 0.25, "smooth" gives about 0.16, "out" 0.44 and "in" 0.06. Any
// other name is linear.
float ease(float t, const std::string& kind) {
    if (kind == "step") return 0.f;
    if (kind == "smooth") return t * t * (3.f - 2.f * t);
    if (kind == "out") return 1.f - (1.f - t) * (1.f - t);
    if (kind == "in") return t * t;
    return t;
}

Track readTrack(const Params& p) {
    Track t;
    t.ease = p.str("ease", "linear");
    if (const auto v = p.numbers("visible"); v.size() == 2) {
        t.visibleFrom = static_cast<int>(v[0]);
        t.visibleTo = static_cast<int>(v[1]);
    }
    TrackKey prev;
    // The track's own picture serves its keys until one of them names another.
    prev.picture = p.str("picture", "");
    for (const auto& k : p.list("keys")) {
        TrackKey key = prev;
        key.picture = k.str("picture", prev.picture);
        key.f = k.i("f", prev.f);
        key.x = k.f("x", prev.x);
        key.y = k.f("y", prev.y);
        key.rotation = k.f("rotation", prev.rotation);
        // "scale" sets both axes first so that scaleX or scaleY can override one: scale 2 with
        // scaleY 1 gives 2 by 1. With none of them, the key keeps the scale copied from prev.
        if (k.has("scale")) key.scaleX = key.scaleY = k.f("scale", 1);
        key.scaleX = k.f("scaleX", key.scaleX);
        key.scaleY = k.f("scaleY", key.scaleY);
        key.opacity = k.f("opacity", prev.opacity);
        // A skipped key leaves prev alone, so the next one inherits from the last key accepted.
        if (!t.keys.empty() && key.f < t.keys.back().f) {
            k.warn("track keys must come in ascending frames; this key is skipped");
            continue;
        }
        t.keys.push_back(key);
        prev = key;
    }
    // A track without keys still shows its picture, held in the default pose from frame 0.
    if (t.keys.empty()) {
        prev.f = 0;
        t.keys.push_back(prev);
    }
    return t;
}

// The pose a track gives at a frame; false when it shows nothing there.
bool sample(const Track& t, int frame, SkelPose& out) {
    if (frame < t.visibleFrom || frame > t.visibleTo) return false;
    // The loop finds the keys around the frame: with keys at 0, 10 and 20, frame 14 gives a = 10,
    // b = 20 and a linear u of 0.4. On a key, before the first or after the last, a and b are the
    // same key and u stays 0. Two keys on frame 10 make a jump: frame 10 uses the first, frame 11
    // starts from the second.
    const TrackKey* a = &t.keys.front();
    const TrackKey* b = a;
    for (const auto& k : t.keys) {
        if (k.f <= frame) a = &k;
        if (k.f >= frame) {
            b = &k;
            break;
        }
        b = &k;
    }
    float u = 0.f;
    if (b->f > a->f) u = ease(static_cast<float>(frame - a->f) / static_cast<float>(b->f - a->f), t.ease);
    auto lerp = [&](float p, float q) { return p + (q - p) * u; };
    // Pictures can't be blended, so the earlier key's picture stays until the next key's frame.
    out.picture = a->picture;
    out.x = lerp(a->x, b->x);
    out.y = lerp(a->y, b->y);
    out.rotation = lerp(a->rotation, b->rotation);
    out.scaleX = lerp(a->scaleX, b->scaleX);
    out.scaleY = lerp(a->scaleY, b->scaleY);
    out.opacity = lerp(a->opacity, b->opacity);
    // Opacity runs to 255, so 0.5 or less counts as invisible and the pose is dropped.
    return !out.picture.empty() && out.opacity > 0.5f;
}

// Order counts, since poses are drawn in list order. readAnimation compares with the last key it
// kept, not the last frame sampled, so slow drift is not lost: x moving 0.03 a frame is skipped
// once, then kept at 0.06.
bool samePoses(const std::vector<SkelPose>& a, const std::vector<SkelPose>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        const auto& p = a[i];
        const auto& q = b[i];
        if (p.picture != q.picture || std::fabs(p.x - q.x) > 0.05f || std::fabs(p.y - q.y) > 0.05f ||
            std::fabs(p.rotation - q.rotation) > 0.05f || std::fabs(p.scaleX - q.scaleX) > 0.001f ||
            std::fabs(p.scaleY - q.scaleY) > 0.001f || std::fabs(p.opacity - q.opacity) > 0.5f)
            return false;
    }
    return true;
}

// Bakes the tracks into keys, so whoever reads the result needs no easing or visibility rules. A
// key lists its poses in track order, which puts later tracks on top.
SkelAnimation readAnimation(const Params& p) {
    SkelAnimation a;
    a.name = p.str("name", "");
    a.frames = std::clamp(p.i("frames", 24), 1, 10000);
    a.playCount = std::max(0, p.i("playCount", 0));
    const int step = std::clamp(p.i("step", 1), 1, 10000);
    std::vector<Track> tracks;
    for (const auto& t : p.list("tracks")) tracks.push_back(readTrack(t));
    // Sample every step frames and at every key, so picture switches land exactly.
    std::set<int> frames;
    for (int f = 0; f < a.frames; f += step) frames.insert(f);
    for (const auto& t : tracks) {
        for (const auto& k : t.keys)
            if (k.f < a.frames) frames.insert(k.f);
        // Samples the first visible frame and the first hidden one: visible [5, 8] adds 5 and 9,
        // whatever the step.
        if (t.visibleFrom > 0 && t.visibleFrom < a.frames) frames.insert(t.visibleFrom);
        if (t.visibleTo + 1 < a.frames) frames.insert(t.visibleTo + 1);
    }
    for (int f : frames) {
        SkelKey key;
        key.frame = f;
        for (const auto& t : tracks) {
            SkelPose pose;
            // When no track shows anything, the key is kept with no poses; that is how a picture
            // gets cleared.
            if (sample(t, f, pose)) key.poses.push_back(pose);
        }
        // A key equal to the one before adds nothing.
        if (!a.keys.empty() && samePoses(a.keys.back().poses, key.poses)) continue;
        a.keys.push_back(std::move(key));
    }
    return a;
}

}  // namespace

// Problems in the recipe are reported as warnings and the faulty part is left out, so the caller
// always gets a set, possibly without pictures or armatures.
SkelSet buildSkeleton(const EntrySpec& entry, const Context& ctx) {
    SkelSet set;
    const Params p(entry.recipe.get(), entry.origin + " (" + entry.name + ")");
    set.path = entry.name;
    set.dataName = p.str("dataName", std::filesystem::path(entry.name).filename().string());
    set.fps = p.f("fps", 24);
    const std::string gen = p.str("generator", "");
    // A generator replaces the rest of the recipe: its "pictures" and "armatures" are not read. A
    // bad "skins" range or an unknown generator returns a set with only path, dataName and fps
    // filled in.
    if (!gen.empty()) {
        const auto range = p.numbers("skins");
        if (range.size() != 2) {
            p.warn("a cat generator needs \"skins\": [first, last]");
            return set;
        }
        if (gen == "cat_heads")
            buildCatHeads(set, static_cast<int>(range[0]), static_cast<int>(range[1]), ctx);
        else if (gen == "cat_tails")
            buildCatTails(set, static_cast<int>(range[0]), static_cast<int>(range[1]), ctx);
        else
            p.warn("unknown skeleton generator \"" + gen + "\"");
        return set;
    }
    if (p.raw()->HasMember("pictures") && (*p.raw())["pictures"].IsObject()) {
        const auto& pics = (*p.raw())["pictures"];
        for (auto it = pics.MemberBegin(); it != pics.MemberEnd(); ++it) {
            const Params pic(&it->value, p.where() + ".pictures." + it->name.GetString());
            const auto size = pic.numbers("size");
            // Tested before the cast to int, so 0.5 is refused instead of becoming a zero-wide
            // canvas, while 64.9 is cut to 64.
            if (size.size() != 2 || size[0] < 1 || size[1] < 1 || size[0] > 2048 || size[1] > 2048) {
                pic.warn("\"size\" must be [w, h], 1 to 2048");
                continue;
            }
            SkelPicture sp;
            sp.name = it->name.GetString();
            sp.w = static_cast<int>(size[0]);
            sp.h = static_cast<int>(size[1]);
            const rapidjson::Value* recipe = it->value.IsObject() && it->value.HasMember("recipe") ? &it->value["recipe"] : nullptr;
            const std::string where = pic.where();
            const Context* c = &ctx;
            // Copies where but holds bare pointers to the recipe's JSON and the context, so both
            // must outlive the last call of draw.
            sp.draw = [recipe, where, c](Canvas& canvas) { drawPicture(canvas, Params(recipe, where), *c); };
            set.pictures.push_back(std::move(sp));
        }
    } else {
        p.warn("a skeleton needs a \"pictures\" object");
    }
    std::set<std::string> names;
    for (const auto& pic : set.pictures) names.insert(pic.name);
    for (const auto& a : p.list("armatures")) {
        SkelArmature arm;
        arm.name = a.str("name", "Armature");
        for (const auto& an : a.list("animations")) {
            SkelAnimation anim = readAnimation(an);
            if (anim.name.empty()) {
                an.warn("an animation needs a \"name\"");
                continue;
            }
            for (const auto& k : anim.keys)
                for (const auto& pose : k.poses)
                    if (!names.count(pose.picture)) {
                        // The pose stays in the animation and will be written out. names is shared
                        // by all armatures, so one missing picture warns once for the whole set.
                        an.warn("shows the unknown picture \"" + pose.picture + "\"");
                        names.insert(pose.picture);  // report once
                    }
            arm.animations.push_back(std::move(anim));
        }
        set.armatures.push_back(std::move(arm));
    }
    return set;
}

namespace {

// Writes beside the target and renames at the end, so a failed write leaves the previous file at
// path untouched.
bool writeText(const std::string& path, const std::string& text) {
    std::error_code ec;
    // The error is not checked here: if the directory is missing, opening the file below fails and
    // returns false.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    const std::string tmp = path + ".part";
    {
        // The enclosing block closes the stream, and so flushes it, before the rename.
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out) return false;
        out << text;
        if (!out) return false;
    }
    // Resets ec on success, so an error left from creating the directories does not count.
    std::filesystem::rename(tmp, path, ec);
    return !ec;
}

}  // namespace

// Saves the atlas first, then both JSON files. Names go into written relative to outDir and only
// once saved; the two JSON names are added together, after both writes succeed.
bool writeSkeleton(const SkelSet& set, const std::string& outDir, std::vector<std::string>& written) {
    // Pack and draw the pictures.
    std::vector<PackItem> items;
    // items[i] belongs to pictures[i], both when drawing into the atlas and when writing the
    // regions, so the order must not change in between.
    for (const auto& p : set.pictures) items.push_back({p.w, p.h, 0, 0});
    int w = 1, h = 1;
    shelfPack(items, 2048, 2, w, h);
    Canvas atlas(w, h);
    for (size_t i = 0; i < set.pictures.size(); ++i) {
        Canvas c(set.pictures[i].w, set.pictures[i].h);
        // Without a draw callback the picture stays blank but keeps its place in the atlas.
        if (set.pictures[i].draw) set.pictures[i].draw(c);
        atlas.draw(c, items[i].x, items[i].y);
    }
    const std::string base = std::filesystem::path(set.path).filename().string();
    const std::string texPng = set.path + "_tex.png";
    if (!savePng(atlas, outDir + "/" + texPng)) return false;
    written.push_back(texPng);

    rapidjson::StringBuffer tb;
    {
        rapidjson::Writer<rapidjson::StringBuffer> wr(tb);
        wr.StartObject();
        wr.Key("name");
        wr.String(set.dataName.c_str());
        wr.Key("image");
        // The image is named without its directory because both files lie in the same one: for
        // path a/b, a/b_tex.json refers to b_tex.png.
        wr.String((base + "_tex.png").c_str());
        wr.Key("pictures");
        wr.StartObject();
        for (size_t i = 0; i < set.pictures.size(); ++i) {
            wr.Key(set.pictures[i].name.c_str());
            // A region is [x, y, w, h] in atlas pixels.
            wr.StartArray();
            wr.Int(items[i].x);
            wr.Int(items[i].y);
            wr.Int(set.pictures[i].w);
            wr.Int(set.pictures[i].h);
            wr.EndArray();
        }
        wr.EndObject();
        wr.EndObject();
    }
    rapidjson::StringBuffer sb;
    {
        rapidjson::Writer<rapidjson::StringBuffer> wr(sb);
        // Cuts decimals rather than rounding, so 12.3456 is written as 12.34.
        wr.SetMaxDecimalPlaces(2);
        wr.StartObject();
        wr.Key("name");
        wr.String(set.dataName.c_str());
        wr.Key("fps");
        wr.Double(set.fps);
        wr.Key("armatures");
        wr.StartArray();
        for (const auto& arm : set.armatures) {
            wr.StartObject();
            wr.Key("name");
            wr.String(arm.name.c_str());
            wr.Key("animations");
            wr.StartArray();
            for (const auto& an : arm.animations) {
                wr.StartObject();
                wr.Key("name");
                wr.String(an.name.c_str());
                wr.Key("frames");
                wr.Int(an.frames);
                wr.Key("playCount");
                wr.Int(an.playCount);
                wr.Key("keys");
                wr.StartArray();
                for (const auto& k : an.keys) {
                    wr.StartObject();
                    wr.Key("frame");
                    wr.Int(k.frame);
                    wr.Key("show");
                    wr.StartArray();
                    for (const auto& p : k.poses) {
                        wr.StartObject();
                        wr.Key("picture");
                        wr.String(p.picture.c_str());
                        wr.Key("x");
                        wr.Double(p.x);
                        wr.Key("y");
                        wr.Double(p.y);
                        // Values at their default are left out to keep the file small, so a reader
                        // must take missing ones as rotation 0, scale 1 and opacity 255.
                        if (p.rotation != 0.f) {
                            wr.Key("rotation");
                            wr.Double(p.rotation);
                        }
                        // Both axes are written even if only one differs, so the array always has
                        // two numbers.
                        if (p.scaleX != 1.f || p.scaleY != 1.f) {
                            wr.Key("scale");
                            wr.StartArray();
                            wr.Double(p.scaleX);
                            wr.Double(p.scaleY);
                            wr.EndArray();
                        }
                        // From 254.5 up the value would round to 255, the default. 254.4 is
                        // written as 254.
                        if (p.opacity < 254.5f) {
                            wr.Key("opacity");
                            wr.Int(static_cast<int>(std::lround(std::clamp(p.opacity, 0.f, 255.f))));
                        }
                        wr.EndObject();
                    }
                    wr.EndArray();
                    wr.EndObject();
                }
                wr.EndArray();
                wr.EndObject();
            }
            wr.EndArray();
            wr.EndObject();
        }
        wr.EndArray();
        wr.EndObject();
    }
    const std::string ske = set.path + "_ske.json", tex = set.path + "_tex.json";
    if (!writeText(outDir + "/" + tex, tb.GetString()) || !writeText(outDir + "/" + ske, sb.GetString())) {
        std::fprintf(stderr, "artgen: cannot write the files of %s\n", set.path.c_str());
        return false;
    }
    written.push_back(tex);
    written.push_back(ske);
    return true;
}

}  // namespace art
