// Things made for drawing (text pictures) kept while frames keep asking for them and dropped once
// none has for a while, so a clock that changes its text every second does not pile up textures.
// Frames are counted by the owner calling endFrame(); no wall time is involved.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <utility>

namespace qv::sdl {

template <class Value>
class FrameCache {
public:
    using Release = std::function<void(Value&)>;

    // An entry survives keepFrames frames without use; release frees what a value holds.
    explicit FrameCache(uint64_t keepFrames, Release release = {})
        : keepFrames_(keepFrames), release_(std::move(release)) {}
    ~FrameCache() { clear(); }
    FrameCache(const FrameCache&) = delete;
    FrameCache& operator=(const FrameCache&) = delete;

    // The value under key, marked as used this frame; null when absent.
    Value* find(const std::string& key) {
        auto it = entries_.find(key);
        if (it == entries_.end()) return nullptr;
        it->second.lastUsed = frame_;
        return &it->second.value;
    }

    // Stores value under key (releasing what was there) and returns it.
    Value& insert(const std::string& key, Value value) {
        auto it = entries_.find(key);
        if (it != entries_.end()) {
            if (release_) release_(it->second.value);
            it->second.value = std::move(value);
            it->second.lastUsed = frame_;
            return it->second.value;
        }
        return entries_.emplace(key, Entry{std::move(value), frame_}).first->second.value;
    }

    // Closes a frame: everything unused for more than keepFrames frames goes.
    void endFrame() {
        ++frame_;
        for (auto it = entries_.begin(); it != entries_.end();) {
            if (frame_ - it->second.lastUsed > keepFrames_) {
                if (release_) release_(it->second.value);
                it = entries_.erase(it);
            } else {
                ++it;
            }
        }
    }

    void clear() {
        if (release_)
            for (auto& [key, entry] : entries_) release_(entry.value);
        entries_.clear();
    }

    size_t size() const { return entries_.size(); }

private:
    struct Entry {
        Value value;
        uint64_t lastUsed;
    };
    std::unordered_map<std::string, Entry> entries_;
    uint64_t keepFrames_;
    uint64_t frame_ = 0;
    Release release_;
};

}  // namespace qv::sdl
