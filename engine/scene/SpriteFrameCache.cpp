/*
 * Turns atlas JSON into named frames that share one texture, and hands them out by name.
 * addSpriteFramesWithFile finds the stored file, parseAtlas reads it into an AtlasDesc without
 * touching the picture, and then each rectangle is checked against the texture's size before it
 * enters frames_. A lookup that fails gives null or a placeholder frame; the placeholder frame is
 * not stored in frames_, so an atlas loaded later can still supply the real one.
 */
#include "engine/scene/SpriteFrameCache.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/MissingAssets.h"
#include "engine/system/FileUtils.h"

namespace qv {

namespace {
// Keeps the slash so that a file name can be appended directly: "res/a.json" gives "res/", and a
// bare name gives an empty string.
std::string folderOf(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string{} : path.substr(0, slash + 1);
}

// out is written only after all four numbers pass, so a rejected entry leaves it as it was.
bool readRect(const rapidjson::Value& v, Rect& out) {
    if (!v.IsArray() || v.Size() != 4) return false;
    float n[4];
    for (rapidjson::SizeType i = 0; i < 4; ++i) {
        if (!v[i].IsNumber()) return false;
        n[i] = static_cast<float>(v[i].GetDouble());
    }
    if (n[0] < 0.f || n[1] < 0.f || n[2] <= 0.f || n[3] <= 0.f) return false;
    out = Rect(n[0], n[1], n[2], n[3]);
    return true;
}
}  // namespace

std::shared_ptr<const SpriteFrame> SpriteFrame::fromFile(const std::string& path, Size fallbackSize) {
    auto frame = std::make_shared<SpriteFrame>();
    frame->name = path;
    // addImage returns a placeholder when the file cannot be read, never null, so its size can be
    // used at once.
    frame->texture = TextureCache::getInstance().addImage(path, fallbackSize);
    frame->rect = Rect(Vec2(), frame->texture->size);
    return frame;
}

bool parseAtlas(const std::string& text, const std::string& fileName, AtlasDesc& out) {
    out = AtlasDesc{};
    rapidjson::Document doc;
    // The iterative parser keeps its state on the heap, so deeply nested text cannot exhaust the
    // call stack.
    doc.Parse<rapidjson::kParseIterativeFlag>(text.c_str(), text.size());
    if (doc.HasParseError()) {
        QV_LOG("SpriteFrameCache: \"%s\" is not JSON (offset %zu: %s)", fileName.c_str(),
               doc.GetErrorOffset(), rapidjson::GetParseError_En(doc.GetParseError()));
        return false;
    }
    // Each HasMember must come before the matching doc[...], because RapidJSON asserts on a member
    // that is absent.
    if (!doc.IsObject() || !doc.HasMember("texture") || !doc["texture"].IsString() ||
        doc["texture"].GetStringLength() == 0 || !doc.HasMember("frames") ||
        !doc["frames"].IsObject()) {
        QV_LOG("SpriteFrameCache: \"%s\" is no atlas (wants an object with a \"texture\" name "
               "and a \"frames\" object)", fileName.c_str());
        return false;
    }
    out.texture = folderOf(fileName) + doc["texture"].GetString();
    if (doc.HasMember("size")) {
        const auto& s = doc["size"];
        if (s.IsArray() && s.Size() == 2 && s[0].IsNumber() && s[1].IsNumber() &&
            s[0].GetDouble() > 0 && s[1].GetDouble() > 0)
            out.declaredSize = Size(static_cast<float>(s[0].GetDouble()), static_cast<float>(s[1].GetDouble()));
        else
            QV_LOG("SpriteFrameCache: \"%s\": \"size\" is not two positive numbers, ignored",
                   fileName.c_str());
    }
    const rapidjson::Value& frames = doc["frames"];
    for (auto it = frames.MemberBegin(); it != frames.MemberEnd(); ++it) {
        Rect r;
        if (!readRect(it->value, r)) {
            QV_LOG("SpriteFrameCache: \"%s\": frame \"%s\" is not [x, y, w, h] with a positive size, "
                   "skipped", fileName.c_str(), it->name.GetString());
            continue;
        }
        // Duplicate names are kept in file order; on loading, the last one that fits the picture
        // wins.
        out.frames.emplace_back(it->name.GetString(), r);
    }
    // A frame with no accepted entry here keeps a zero size, which getOriginalSize takes as one
    // pixel per unit.
    if (doc.HasMember("sizes") && doc["sizes"].IsObject()) {
        for (auto it = doc["sizes"].MemberBegin(); it != doc["sizes"].MemberEnd(); ++it) {
            const auto& s = it->value;
            if (s.IsArray() && s.Size() == 2 && s[0].IsNumber() && s[1].IsNumber() && s[0].GetDouble() > 0 &&
                s[1].GetDouble() > 0 && s[0].GetDouble() < 1e5 && s[1].GetDouble() < 1e5)
                out.sizes.emplace_back(it->name.GetString(),
                                       Size(static_cast<float>(s[0].GetDouble()), static_cast<float>(s[1].GetDouble())));
            else
                QV_LOG("SpriteFrameCache: \"%s\": size of \"%s\" is not two positive numbers, ignored",
                       fileName.c_str(), it->name.GetString());
        }
    }
    return true;
}

SpriteFrameCache& SpriteFrameCache::getInstance() {
    static SpriteFrameCache instance;
    return instance;
}

std::string SpriteFrameCache::storedAtlasName(const std::string& name) {
    constexpr std::string_view ext = ".plist";
    // The length test comes first so that the subtraction cannot wrap around. A name that is just
    // ".plist" comes back unchanged.
    if (name.size() > ext.size() && name.compare(name.size() - ext.size(), ext.size(), ext) == 0)
        return name.substr(0, name.size() - ext.size()) + ".atlas.json";
    return name;
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& name) {
    // The key is the name as asked for, not the stored file, so two names for one file load it
    // twice.
    if (loaded_.count(name)) return true;
    auto& files = FileUtils::getInstance();
    std::string stored = storedAtlasName(name);
    if (!files.isFileExist(stored)) stored = name;
    if (!files.isFileExist(stored)) {
        QV_LOG("SpriteFrameCache: atlas \"%s\" not found (looked for \"%s\")", name.c_str(),
               storedAtlasName(name).c_str());
        missing::note("atlas", name);
        return false;
    }
    std::string text;
    AtlasDesc desc;
    // A failed load is not entered in loaded_, so the next call tries the file again.
    if (!files.readFile(stored, text) || !parseAtlas(text, stored, desc)) {
        missing::note("atlas", name);
        return false;
    }

    // Should the picture be missing, a placeholder as large as the atlas keeps frame rects valid.
    Size fallback = desc.declaredSize;
    // Without a declared size, the far edges of the frames give one: [0, 0, 10, 20] and [10, 0,
    // 30, 15] make 40 x 20.
    if (fallback.width <= 0.f) {
        for (const auto& [frameName, r] : desc.frames) {
            fallback.width = std::max(fallback.width, r.maxX());
            fallback.height = std::max(fallback.height, r.maxY());
        }
    }
    auto texture = TextureCache::getInstance().addImage(desc.texture, fallback);
    const Rect bounds(Vec2(), texture->size);
    for (auto& [frameName, r] : desc.frames) {
        // Touching the edge is allowed: x 40 with width 24 fits a picture 64 wide.
        if (r.maxX() > bounds.maxX() || r.maxY() > bounds.maxY()) {
            QV_LOG("SpriteFrameCache: \"%s\": frame \"%s\" reaches outside its %gx%g picture, skipped",
                   stored.c_str(), frameName.c_str(), static_cast<double>(bounds.size.width),
                   static_cast<double>(bounds.size.height));
            continue;
        }
        auto frame = std::make_shared<SpriteFrame>();
        frame->name = frameName;
        frame->texture = texture;
        frame->rect = r;
        for (const auto& [sizedName, size] : desc.sizes)
            if (sizedName == frameName) frame->size = size;
        // Replaces a frame of the same name from an earlier atlas. Sprites already showing the old
        // frame keep it through their shared pointer.
        frames_[frameName] = std::move(frame);
    }
    // The atlas counts as loaded even when its picture is a placeholder or some frames were
    // skipped, so it is not read again until removeSpriteFrames.
    loaded_.insert(name);
    return true;
}

bool SpriteFrameCache::isSpriteFramesWithFileLoaded(const std::string& name) const {
    return loaded_.count(name) > 0;
}

void SpriteFrameCache::addSpriteFrame(std::shared_ptr<const SpriteFrame> frame) {
    // std::move is only a cast here; frame->name is still readable when the key is looked up, as
    // ownership passes in the assignment itself.
    if (frame && frame->texture) frames_[frame->name] = std::move(frame);
}

std::shared_ptr<const SpriteFrame> SpriteFrameCache::getSpriteFrameByName(const std::string& name) const {
    auto it = frames_.find(name);
    return it == frames_.end() ? nullptr : it->second;
}

std::shared_ptr<const SpriteFrame> SpriteFrameCache::getSpriteFrameOrPlaceholder(const std::string& name,
                                                                                 Size fallbackSize) {
    if (auto found = getSpriteFrameByName(name)) return found;
    // The texture is cached by name, so the size from the first ask also holds for later asks with
    // another fallbackSize.
    auto texture = TextureCache::getInstance().placeholder(name, fallbackSize);
    // insert reports true only the first time a name is added, which limits the log to one line
    // per name.
    if (reportedMissing_.insert(name).second)
        QV_LOG("SpriteFrameCache: no sprite frame \"%s\" in the loaded atlases; drawing a %gx%g "
               "placeholder", name.c_str(), static_cast<double>(texture->size.width),
               static_cast<double>(texture->size.height));
    missing::note("frame", name);  // on every ask: the log says it once, the list always hears
    auto frame = std::make_shared<SpriteFrame>();
    frame->name = name;
    frame->texture = std::move(texture);
    frame->rect = Rect(Vec2(), frame->texture->size);
    return frame;
}

void SpriteFrameCache::removeSpriteFrames() {
    // Drops the cache's own references only: sprites keep their frames, and the textures stay in
    // TextureCache. Clearing loaded_ as well lets the atlases be read again.
    frames_.clear();
    loaded_.clear();
    reportedMissing_.clear();
}

}  // namespace qv
