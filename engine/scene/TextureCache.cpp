/*
 * Maps picture paths to shared Texture records that hold a size and an id but no pixels. addImage
 * reads the start of the file and lets readPngSize judge it; on failure it stores a placeholder
 * under the same path, so the file is not tried again until removeAllTextures. placeholder shares
 * the map and the id counter but prefixes its keys.
 */
#include "engine/scene/TextureCache.h"

#include <fstream>

#include "engine/core/Log.h"
#include "engine/core/MissingAssets.h"
#include "engine/system/FileUtils.h"

namespace qv {

namespace {
constexpr unsigned char kPngSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
// Larger than any picture a phone game ships; anything above is a corrupt header.
constexpr uint32_t kMaxSide = 1u << 15;

uint32_t bigEndian32(const unsigned char* p) {
    // Each byte is widened to unsigned before the shift, so a high top byte cannot overflow a
    // signed int. The bytes 0, 0, 1, 0 give 256.
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}
}  // namespace

bool readPngSize(std::string_view bytes, int& width, int& height) {
    // 24 bytes cover the signature (8), chunk length (4), chunk type (4), width (4) and height
    // (4).
    if (bytes.size() < 24) return false;
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    for (int i = 0; i < 8; ++i)
        if (p[i] != kPngSignature[i]) return false;
    // The first chunk must be IHDR with its fixed 13-byte body.
    if (bigEndian32(p + 8) != 13 || bytes.substr(12, 4) != "IHDR") return false;
    const uint32_t w = bigEndian32(p + 16);
    const uint32_t h = bigEndian32(p + 20);
    // The limits are tested while the values are unsigned; after the cast a huge side could turn
    // negative and pass as small.
    if (w == 0 || h == 0 || w > kMaxSide || h > kMaxSide) return false;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

TextureCache& TextureCache::getInstance() {
    static TextureCache instance;
    return instance;
}

std::shared_ptr<const Texture> TextureCache::addImage(const std::string& path, Size fallbackSize) {
    if (auto it = textures_.find(path); it != textures_.end()) {
        // Noted on every ask, so a list cleared after start-up still hears of it.
        if (it->second->placeholder) missing::note("picture", path);
        return it->second;
    }

    auto tex = std::make_shared<Texture>();
    tex->path = path;
    // The counter is not reset by removeAllTextures, so a picture loaded again gets a new id and
    // cannot be mistaken for its old copy.
    tex->id = nextId_++;

    const char* problem = nullptr;
    const std::string full = FileUtils::getInstance().fullPathForFilename(path);
    if (full.empty()) {
        problem = "file not found";
    } else {
        std::ifstream in(full, std::ios::binary);
        char header[24] = {};
        // A short or unopened file simply yields fewer bytes; gcount passes the true length on,
        // and readPngSize refuses anything under 24.
        in.read(header, sizeof header);
        int w = 0, h = 0;
        if (!readPngSize(std::string_view(header, static_cast<size_t>(in.gcount())), w, h))
            problem = "not a readable PNG";
        else
            tex->size = Size(static_cast<float>(w), static_cast<float>(h));
    }
    if (problem) {
        tex->placeholder = true;
        // Both sides must be positive: a fallback of 100 x 0 gives 64 x 64.
        tex->size = (fallbackSize.width > 0.f && fallbackSize.height > 0.f)
                        ? fallbackSize
                        : Size(kPlaceholderSide, kPlaceholderSide);
        QV_LOG("TextureCache: cannot load picture \"%s\" (%s); using a %gx%g placeholder",
               path.c_str(), problem, static_cast<double>(tex->size.width),
               static_cast<double>(tex->size.height));
        missing::note("picture", path);
    }
    textures_.emplace(path, tex);
    return tex;
}

std::shared_ptr<const Texture> TextureCache::placeholder(const std::string& name, Size size) {
    const std::string key = "?" + name;
    if (auto it = textures_.find(key); it != textures_.end()) return it->second;
    auto tex = std::make_shared<Texture>();
    tex->path = name;
    tex->id = nextId_++;
    tex->placeholder = true;
    tex->size = (size.width > 0.f && size.height > 0.f) ? size : Size(kPlaceholderSide, kPlaceholderSide);
    textures_.emplace(key, tex);
    return tex;
}

// Looks up without loading. A placeholder that addImage stored for a failed path is returned too.
std::shared_ptr<const Texture> TextureCache::getTextureForKey(const std::string& path) const {
    auto it = textures_.find(path);
    return it == textures_.end() ? nullptr : it->second;
}

void TextureCache::removeAllTextures() { textures_.clear(); }

}  // namespace qv
