#include "engine/backend/sdl/MixerAudioDevice.h"

#include <SDL.h>

#include <algorithm>

#include "engine/backend/sdl/SoundLevels.h"
#include "engine/core/Log.h"

namespace qv::sdl {

static_assert(kMixerMaxVolume == MIX_MAX_VOLUME);

std::shared_ptr<MixerAudioDevice> MixerAudioDevice::open() {
    // One line for it, whichever step fails: without a sound card every driver SDL tries has
    // its own complaint, and none of them is news to a player.
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        QV_LOG("%s", kNoSoundDevice);
        return nullptr;
    }
    if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        QV_LOG("%s", kNoSoundDevice);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    Mix_AllocateChannels(kChannels);
    return std::make_shared<MixerAudioDevice>();
}

MixerAudioDevice::~MixerAudioDevice() {
    // Every channel is halted first so none still reads a chunk being freed, and the chunks go
    // before the mixer closes.
    Mix_HaltChannel(-1);
    for (auto& [path, chunk] : chunks_)
        if (chunk) Mix_FreeChunk(chunk);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// Call with mutex_ held. A failed load is stored as null, so a bad file is read and logged once.
Mix_Chunk* MixerAudioDevice::chunkFor(const SoundFile& sound) {
    if (auto it = chunks_.find(sound.path); it != chunks_.end()) return it->second;
    // The file is opened and closed here: SDL_mixer, left to close it, does not on some of its
    // failure paths, and each damaged sound would leak its reader.
    SDL_RWops* file = SDL_RWFromFile(sound.path.c_str(), "rb");
    Mix_Chunk* chunk = file ? Mix_LoadWAV_RW(file, 0) : nullptr;
    if (file) SDL_RWclose(file);
    if (!chunk) QV_LOG("MixerAudioDevice: cannot load sound \"%s\": %s", sound.name.c_str(), Mix_GetError());
    chunks_.emplace(sound.path, chunk);
    return chunk;
}

bool MixerAudioDevice::preload(const SoundFile& sound) {
    std::lock_guard<std::mutex> lock(mutex_);
    return chunkFor(sound) != nullptr;
}

bool MixerAudioDevice::play(int id, const SoundFile& sound, const PlayParams& params) {
    std::lock_guard<std::mutex> lock(mutex_);
    Mix_Chunk* chunk = chunkFor(sound);
    if (!chunk) return false;
    // Volume and panning go on the channel before it starts, so no sample plays unpanned.
    const int channel = Mix_GroupAvailable(-1);
    if (channel < 0 || channel >= kChannels) {
        QV_LOG("MixerAudioDevice: every channel is busy; \"%s\" not played", sound.name.c_str());
        return false;
    }
    uint8_t left = 255, right = 255;
    mixerPanningFor(params.pan, left, right);
    Mix_Volume(channel, mixerVolumeFor(params.gain));
    Mix_SetPanning(channel, left, right);
    // A loop count of -1 repeats until halted; 0 plays the sound once.
    if (Mix_PlayChannel(channel, chunk, params.loop ? -1 : 0) < 0) {
        QV_LOG("MixerAudioDevice: cannot play \"%s\": %s", sound.name.c_str(), Mix_GetError());
        return false;
    }
    // Replaces the id of whatever ended on this channel, so a late stop for that one finds no
    // match.
    channelIds_[static_cast<size_t>(channel)] = id;
    return true;
}

void MixerAudioDevice::stop(int id) {
    std::lock_guard<std::mutex> lock(mutex_);
    for (int c = 0; c < kChannels; ++c) {
        if (channelIds_[static_cast<size_t>(c)] != id) continue;
        // A sound that ended by itself keeps its id here until the channel is reused, so a match
        // may already be silent.
        if (Mix_Playing(c)) Mix_HaltChannel(c);
        channelIds_[static_cast<size_t>(c)] = 0;
    }
}

void MixerAudioDevice::stopAll() {
    std::lock_guard<std::mutex> lock(mutex_);
    Mix_HaltChannel(-1);
    std::fill(channelIds_.begin(), channelIds_.end(), 0);
}

}  // namespace qv::sdl
