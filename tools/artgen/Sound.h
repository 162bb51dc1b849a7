// The game's three sound effects, synthesised: a button click, a short happy arpeggio for a
// won level and a soft pop when the path takes a cell. Written as 16-bit mono PCM WAV files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/artgen/Manifest.h"

namespace art {

constexpr int kSampleRate = 44100;
// The loudest sample a sound may reach, about -1 dBFS: a "volume" above it is taken as this, so
// resampling and the mixer's sums keep clear of full scale.
constexpr float kMaxPeak = 0.89f;

// Samples of a sound recipe ("kind": "click", "arpeggio" or "pop", with optional tuning),
// normalised to a peak of the recipe's "volume" (at most kMaxPeak); empty (with a warning) for an
// unknown kind.
std::vector<float> synthesize(const Params& recipe);

// A RIFF/WAVE file of 16-bit mono PCM at kSampleRate.
std::vector<uint8_t> encodeWav(const std::vector<float>& samples);

bool writeSound(const EntrySpec& entry, const std::string& outDir);

}  // namespace art
