// What actually makes sound. AudioEngine resolves names, hands out ids and checks its inputs;
// a device only loads and plays files it is given. The default device is silent; tests put a
// RecordingAudioDevice in its place and the desktop backend an SDL_mixer one.
#pragma once

#include <mutex>
#include <string>
#include <vector>

namespace qv {

// A sound as the game named it ("sound/1002.wav") and the file it was found at.
struct SoundFile {
    std::string name;
    std::string path;
};

struct PlayParams {
    bool loop = false;
    float pitch = 1.f;  // playback rate, > 0
    float pan = 0.f;    // -1 left .. 1 right
    float gain = 1.f;   // 0 silent .. 1 full
};

class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    // Loads the file ahead of its first play; false when the file cannot be used.
    virtual bool preload(const SoundFile& sound) = 0;
    // Starts the sound under id (chosen by the engine, > 0); false when it cannot play.
    virtual bool play(int id, const SoundFile& sound, const PlayParams& params) = 0;
    // Stops one sound; an id that has ended or never played is ignored.
    virtual void stop(int id) = 0;
    virtual void stopAll() = 0;
};

class NullAudioDevice final : public AudioDevice {
public:
    bool preload(const SoundFile&) override { return true; }
    bool play(int, const SoundFile&, const PlayParams&) override { return true; }
    void stop(int) override {}
    void stopAll() override {}
};

// Remembers every call, in order, so tests can see what the game asked to hear.
class RecordingAudioDevice final : public AudioDevice {
public:
    enum class Kind { Preload, Play, Stop, StopAll };
    struct Call {
        Kind kind;
        int id = 0;        // Play and Stop
        SoundFile sound;   // Preload and Play
        PlayParams params; // Play
    };

    bool preload(const SoundFile& sound) override { return record({Kind::Preload, 0, sound, {}}); }
    bool play(int id, const SoundFile& sound, const PlayParams& params) override {
        return record({Kind::Play, id, sound, params});
    }
    void stop(int id) override { record({Kind::Stop, id, {}, {}}); }
    void stopAll() override { record({Kind::StopAll, 0, {}, {}}); }

    std::vector<Call> calls() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return calls_;
    }
    // Only the Play calls: what was heard.
    std::vector<Call> plays() const {
        std::lock_guard<std::mutex> lock(mutex_);
        std::vector<Call> out;
        for (const auto& c : calls_)
            if (c.kind == Kind::Play) out.push_back(c);
        return out;
    }
    void clear() {
        std::lock_guard<std::mutex> lock(mutex_);
        calls_.clear();
    }

private:
    bool record(Call c) {
        std::lock_guard<std::mutex> lock(mutex_);
        calls_.push_back(std::move(c));
        return true;
    }
    mutable std::mutex mutex_;
    std::vector<Call> calls_;
};

}  // namespace qv
