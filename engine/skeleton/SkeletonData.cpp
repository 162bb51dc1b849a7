/*
 * Turns the JSON text of a skeleton or atlas file into plain structs and answers lookups by name
 * and frame. Both parsers reset their output, have parseDocument check that the text is a JSON
 * object, test the required members, then walk the entries. An unusable entry is dropped and the
 * rest are kept, while a wrong optional number falls back to its default. readAnimation leaves the
 * keys in strictly ascending frame order, which keyAt depends on.
 */
#include "engine/skeleton/SkeletonData.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include <cmath>

#include "engine/core/Log.h"

namespace qv {

namespace {
constexpr int kMaxFrames = 100000;
constexpr double kMaxFrameRate = 240.0;

using Value = rapidjson::Value;

// On success doc is known to be an object, which FindMember requires; the callers look up members
// without checking again.
bool parseDocument(const std::string& text, const std::string& fileName, rapidjson::Document& doc) {
    // The iterative flag makes RapidJSON keep its nesting state on its own heap stack, so deeply
    // nested text cannot exhaust the call stack through recursion.
    doc.Parse<rapidjson::kParseIterativeFlag>(text.c_str(), text.size());
    if (doc.HasParseError()) {
        QV_LOG("Skeleton: \"%s\" is not JSON (offset %zu: %s)", fileName.c_str(),
               doc.GetErrorOffset(), rapidjson::GetParseError_En(doc.GetParseError()));
        return false;
    }
    if (!doc.IsObject()) {
        QV_LOG("Skeleton: \"%s\" is not a JSON object", fileName.c_str());
        return false;
    }
    return true;
}

// Absent and non-string members both come back empty, so callers need a single empty() test for a
// required name. v must already be known to be an object.
std::string stringMember(const Value& v, const char* key) {
    auto it = v.FindMember(key);
    return it != v.MemberEnd() && it->value.IsString() ? it->value.GetString() : std::string{};
}

// A number member within [lo, hi]; fallback when absent, wrong or out of range.
double numberMember(const Value& v, const char* key, double fallback, double lo, double hi) {
    auto it = v.FindMember(key);
    if (it == v.MemberEnd() || !it->value.IsNumber()) return fallback;
    const double d = it->value.GetDouble();
    // Out-of-range values are replaced, not clamped: an opacity of 300 or of -5 both give the
    // fallback 255.
    return (d >= lo && d <= hi) ? d : fallback;
}

// Only the picture name is required. False tells readAnimation to leave the pose out, so a
// half-filled pose is never stored.
bool readPose(const Value& v, SkeletonPose& pose) {
    if (!v.IsObject()) return false;
    pose.picture = stringMember(v, "picture");
    if (pose.picture.empty()) return false;
    constexpr double big = 1e6;
    pose.offset = Vec2(static_cast<float>(numberMember(v, "x", 0, -big, big)),
                       static_cast<float>(numberMember(v, "y", 0, -big, big)));
    pose.rotation = static_cast<float>(numberMember(v, "rotation", 0, -big, big));
    auto s = v.FindMember("scale");
    // One number scales both axes, a pair scales x and y separately, and anything else leaves both
    // at 1. A pair with one bad entry is ignored whole. The limit is on the absolute value, so
    // negative factors pass and mirror the picture.
    if (s != v.MemberEnd()) {
        if (s->value.IsNumber() && std::fabs(s->value.GetDouble()) <= big) {
            pose.scaleX = pose.scaleY = static_cast<float>(s->value.GetDouble());
        } else if (s->value.IsArray() && s->value.Size() == 2 && s->value[0].IsNumber() &&
                   s->value[1].IsNumber() && std::fabs(s->value[0].GetDouble()) <= big &&
                   std::fabs(s->value[1].GetDouble()) <= big) {
            pose.scaleX = static_cast<float>(s->value[0].GetDouble());
            pose.scaleY = static_cast<float>(s->value[1].GetDouble());
        }
    }
    // The range check comes before the cast, so the value fits uint8_t; a fraction is cut off,
    // 127.6 becoming 127.
    pose.opacity = static_cast<uint8_t>(numberMember(v, "opacity", 255, 0, 255));
    return true;
}

bool readAnimation(const Value& v, const std::string& fileName, SkeletonAnimation& anim) {
    if (!v.IsObject()) return false;
    anim.name = stringMember(v, "name");
    if (anim.name.empty()) return false;
    // The fallback 0 lies outside the accepted range, so an absent, wrong or oversized count ends
    // in the skip below. Later code divides by frameCount and clamps to frameCount - 1, so it must
    // be at least 1.
    anim.frameCount = static_cast<int>(numberMember(v, "frames", 0, 1, kMaxFrames));
    if (anim.frameCount < 1) {
        QV_LOG("Skeleton: \"%s\": animation \"%s\" needs \"frames\" from 1 to %d, skipped",
               fileName.c_str(), anim.name.c_str(), kMaxFrames);
        return false;
    }
    anim.playCount = static_cast<int>(numberMember(v, "playCount", 0, 0, 1e6));
    auto keys = v.FindMember("keys");
    if (keys == v.MemberEnd() || !keys->value.IsArray()) return true;  // shows nothing
    for (const auto& k : keys->value.GetArray()) {
        if (!k.IsObject()) continue;
        SkeletonKey key;
        // With 12 frames the values 0 to 11 are accepted and 12 becomes -1, which the next test
        // rejects. A fraction is cut off, 3.7 becoming 3.
        key.frame = static_cast<int>(numberMember(k, "frame", -1, 0, anim.frameCount - 1));
        // A frame equal to the previous kept key's is refused as well. The comparison is with the
        // last key kept, not the last one read.
        if (key.frame < 0 || (!anim.keys.empty() && key.frame <= anim.keys.back().frame)) {
            QV_LOG("Skeleton: \"%s\": animation \"%s\": a key without an ascending frame inside "
                   "the animation, skipped", fileName.c_str(), anim.name.c_str());
            continue;
        }
        auto show = k.FindMember("show");
        if (show != k.MemberEnd() && show->value.IsArray()) {
            for (const auto& p : show->value.GetArray()) {
                SkeletonPose pose;
                if (readPose(p, pose)) key.poses.push_back(std::move(pose));
            }
        }
        // A key is kept even with no usable pose: it blanks the display from its frame until the
        // next key.
        anim.keys.push_back(std::move(key));
    }
    return true;
}
}  // namespace

// Walks the ascending keys and remembers the last one not past the frame. With keys at 0, 5 and 9,
// frame 7 gives the key at 5. A frame before the first key gives null.
const SkeletonKey* SkeletonAnimation::keyAt(int frame) const {
    const SkeletonKey* found = nullptr;
    for (const auto& k : keys) {
        if (k.frame > frame) break;
        found = &k;
    }
    return found;
}

// With duplicate names the first one wins. The pointer refers into the animations vector and holds
// only while that vector is unchanged.
const SkeletonAnimation* SkeletonArmature::findAnimation(const std::string& animName) const {
    for (const auto& a : animations)
        if (a.name == animName) return &a;
    return nullptr;
}

const SkeletonArmature* SkeletonData::findArmature(const std::string& armatureName) const {
    for (const auto& a : armatures)
        if (a.name == armatureName) return &a;
    return nullptr;
}

bool parseSkeletonData(const std::string& text, const std::string& fileName, SkeletonData& out) {
    // Clears what an earlier parse left. After a false return the struct may be partly filled and
    // is not meant for use.
    out = SkeletonData{};
    rapidjson::Document doc;
    if (!parseDocument(text, fileName, doc)) return false;
    out.name = stringMember(doc, "name");
    const Value& root = doc;
    auto arms = root.FindMember("armatures");
    if (out.name.empty() || arms == root.MemberEnd() || !arms->value.IsArray()) {
        QV_LOG("Skeleton: \"%s\" is no skeleton file (wants a \"name\" and an \"armatures\" list)",
               fileName.c_str());
        return false;
    }
    // The lower limit keeps the rate above zero; an fps of 0 or 500 gives 24.
    out.frameRate = static_cast<float>(numberMember(doc, "fps", 24, 1e-3, kMaxFrameRate));
    for (const auto& a : arms->value.GetArray()) {
        SkeletonArmature arm;
        // A non-object entry leaves the name empty and is skipped below, so the FindMember on it
        // further down only sees objects.
        if (a.IsObject()) arm.name = stringMember(a, "name");
        if (arm.name.empty()) {
            QV_LOG("Skeleton: \"%s\": an armature without a name, skipped", fileName.c_str());
            continue;
        }
        auto anims = a.FindMember("animations");
        if (anims != a.MemberEnd() && anims->value.IsArray()) {
            for (const auto& an : anims->value.GetArray()) {
                SkeletonAnimation anim;
                if (readAnimation(an, fileName, anim)) arm.animations.push_back(std::move(anim));
            }
        }
        // An armature without usable animations is still registered, so it can be found although
        // findAnimation gives null on it.
        out.armatures.push_back(std::move(arm));
    }
    return true;
}

bool parseSkeletonAtlas(const std::string& text, const std::string& fileName, SkeletonAtlas& out) {
    out = SkeletonAtlas{};
    rapidjson::Document doc;
    if (!parseDocument(text, fileName, doc)) return false;
    out.name = stringMember(doc, "name");
    const std::string image = stringMember(doc, "image");
    const Value& root = doc;
    auto pics = root.FindMember("pictures");
    if (out.name.empty() || image.empty() || pics == root.MemberEnd() || !pics->value.IsObject()) {
        QV_LOG("Skeleton: \"%s\" is no texture file (wants \"name\", \"image\" and a \"pictures\" "
               "object)", fileName.c_str());
        return false;
    }
    const auto slash = fileName.rfind('/');
    // The image path is taken relative to the atlas file: "a/b_tex.json" with image "b.png" gives
    // "a/b.png", and a file name without a slash leaves the image as written.
    out.image = (slash == std::string::npos ? std::string{} : fileName.substr(0, slash + 1)) + image;
    const Value& pictures = pics->value;
    for (auto it = pictures.MemberBegin(); it != pictures.MemberEnd(); ++it) {
        const auto& r = it->value;
        bool ok = r.IsArray() && r.Size() == 4;
        float n[4] = {};
        // Stops at the first bad number. x and y may be 0, but the test below wants w and h above
        // 0, so [0, 0, 64, 0] is skipped.
        for (rapidjson::SizeType i = 0; ok && i < 4; ++i) {
            ok = r[i].IsNumber() && r[i].GetDouble() >= 0 && r[i].GetDouble() <= 1e5;
            if (ok) n[i] = static_cast<float>(r[i].GetDouble());
        }
        if (!ok || n[2] <= 0.f || n[3] <= 0.f) {
            QV_LOG("Skeleton: \"%s\": picture \"%s\" is not [x, y, w, h] with a positive size, "
                   "skipped", fileName.c_str(), it->name.GetString());
            continue;
        }
        // Assigning through the index means a picture name that appears twice keeps its last
        // rectangle.
        out.regions[it->name.GetString()] = Rect(n[0], n[1], n[2], n[3]);
    }
    return true;
}

}  // namespace qv
