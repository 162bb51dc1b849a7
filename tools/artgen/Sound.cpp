/*
 * Turns a manifest entry's recipe into a WAV file on disk. writeSound hands the recipe to
 * synthesize, where one of three generators fills a float buffer that is then scaled to the asked
 * volume and faded at its end; encodeWav packs those floats into bytes. The generators need not
 * mind their own loudness, since synthesize settles the level for the whole buffer afterwards.
 * These functions hold no state between calls.
 */
#include "tools/artgen/Sound.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>

namespace art {

namespace {

constexpr float kTau = 6.2831853f;

// A negative length counts as zero and gives an empty buffer; 0.06 s gives about 2646 samples.
std::vector<float> silence(float seconds) {
    return std::vector<float>(static_cast<size_t>(std::max(0.f, seconds) * kSampleRate), 0.f);
}

// A short wooden tick: a high sine blip with a fast decay and a touch of noise at the attack.
std::vector<float> click(const Params& p) {
    const float freq = std::clamp(p.f("freq", 1250), 20.f, 20000.f), dur = std::clamp(p.f("duration", 0.06f), 0.005f, 5.f);
    auto out = silence(dur);
    // The fixed seed makes the same recipe yield the same noise on each run.
    uint32_t noise = 22222;
    for (size_t i = 0; i < out.size(); ++i) {
        const float t = static_cast<float>(i) / kSampleRate;
        // Relies on unsigned arithmetic wrapping at 32 bits.
        noise = noise * 1664525u + 1013904223u;
        // The shift leaves 24 bits, which a float holds exactly, so n runs from -1 to just under
        // 1.
        const float n = static_cast<float>(noise >> 8) / 8388608.f - 1.f;
        // The noise dies far sooner than the tone: after 5 ms its factor is about 0.01, while the
        // main sine still has about 0.7.
        out[i] = std::sin(kTau * freq * t) * std::exp(-t * 70.f) * 0.8f + std::sin(kTau * freq * 0.5f * t) * std::exp(-t * 50.f) * 0.3f +
                 n * std::exp(-t * 900.f) * 0.25f;
    }
    return out;
}

// Notes rising by a major chord, each a bell-like tone, the last one held.
std::vector<float> arpeggio(const Params& p) {
    std::vector<float> notes = p.numbers("notes");
    if (notes.empty()) notes = {523.25f, 659.25f, 783.99f, 1046.5f};
    // With the clamps below, 32 notes bound the sound to 32 x 1 s + 5 s = 37 s.
    if (notes.size() > 32) notes.resize(32);
    for (float& n : notes) n = std::clamp(n, 20.f, 20000.f);
    const float gap = std::clamp(p.f("gap", 0.1f), 0.f, 1.f), last = std::clamp(p.f("hold", 0.45f), 0.f, 5.f);
    // Each note gets a gap, the last one too, so it rings for gap + hold. The defaults give 4 x
    // 0.1 + 0.45 = 0.85 s.
    auto out = silence(gap * static_cast<float>(notes.size()) + last);
    for (size_t k = 0; k < notes.size(); ++k) {
        const size_t start = static_cast<size_t>(gap * static_cast<float>(k) * kSampleRate);
        const float decay = k + 1 == notes.size() ? 5.f : 12.f;
        // Each note runs on to the end of the buffer and is added to those before it, so the sum
        // can pass 1 until synthesize scales it.
        for (size_t i = start; i < out.size(); ++i) {
            const float t = static_cast<float>(i - start) / kSampleRate;
            // The linear attack reaches full level after 2.5 ms; starting at zero avoids a jump
            // where a note enters over the others.
            const float env = std::min(1.f, t * 400.f) * std::exp(-t * decay);
            const float f = notes[k];
            out[i] += env * (0.6f * std::sin(kTau * f * t) + 0.25f * std::sin(kTau * f * 2.f * t) +
                             0.1f * std::sin(kTau * f * 3.f * t)) * 0.5f;
        }
    }
    return out;
}

// A soft bubble pop: a sine gliding down in pitch with a quick swell and decay.
std::vector<float> pop(const Params& p) {
    const float from = std::clamp(p.f("from", 820), 20.f, 20000.f), to = std::clamp(p.f("to", 360), 20.f, 20000.f);
    const float dur = std::clamp(p.f("duration", 0.09f), 0.005f, 5.f);
    auto out = silence(dur);
    float phase = 0.f;
    for (size_t i = 0; i < out.size(); ++i) {
        const float t = static_cast<float>(i) / kSampleRate;
        const float u = t / dur;
        const float f = from + (to - from) * std::sqrt(u);
        // The phase is summed step by step because the frequency changes: sin(kTau * f * t) with a
        // moving f would sound at a different pitch than f. The square root makes the glide
        // fastest at the start, so 820 to 360 is already at 590 after a quarter of the time.
        phase += kTau * f / kSampleRate;
        const float env = std::min(1.f, t * 600.f) * std::pow(1.f - u, 2.f);
        out[i] = std::sin(phase) * env;
    }
    return out;
}

}  // namespace

std::vector<float> synthesize(const Params& recipe) {
    const std::string kind = recipe.str("kind", "");
    std::vector<float> s;
    if (kind == "click")
        s = click(recipe);
    else if (kind == "arpeggio")
        s = arpeggio(recipe);
    else if (kind == "pop")
        s = pop(recipe);
    else {
        recipe.warn("unknown sound kind \"" + kind + "\"");
        return s;
    }
    // Normalise to the asked loudness and fade the last milliseconds so nothing clicks.
    float peak = 0.f;
    for (float v : s) peak = std::max(peak, std::fabs(v));
    const float target = std::clamp(recipe.f("volume", 0.7f), 0.f, kMaxPeak);
    // An all-zero buffer has no peak to divide by and stays silent.
    const float gain = peak > 0.f ? target / peak : 0.f;
    // 176 samples at 44100 Hz, or the whole sound when it is shorter.
    const size_t fade = std::min(s.size(), static_cast<size_t>(0.004f * kSampleRate));
    for (size_t i = 0; i < s.size(); ++i) {
        float v = s[i] * gain;
        // With fade = 176 the factor falls from 176/177 to 1/177 on the last sample.
        if (i + fade >= s.size()) v *= static_cast<float>(s.size() - i) / static_cast<float>(fade + 1);
        s[i] = std::clamp(v, -kMaxPeak, kMaxPeak);
    }
    return s;
}

// Bytes are pushed lowest first, as WAV requires, so the result doesn't depend on the host's byte
// order.
std::vector<uint8_t> encodeWav(const std::vector<float>& samples) {
    std::vector<uint8_t> out;
    // The header takes 12 bytes for RIFF/WAVE, 24 for the fmt chunk and 8 for the data chunk's
    // head.
    out.reserve(44 + samples.size() * 2);
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    auto u16 = [&](uint16_t v) {
        out.push_back(static_cast<uint8_t>(v));
        out.push_back(static_cast<uint8_t>(v >> 8));
    };
    auto tag = [&](const char* t) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(t[i]));
    };
    const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
    tag("RIFF");
    // The RIFF size leaves out its own tag and size field, hence 44 - 8 = 36 plus the samples.
    u32(36 + dataBytes);
    tag("WAVE");
    tag("fmt ");
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(kSampleRate);
    u32(kSampleRate * 2);  // bytes per second
    u16(2);                // block align
    u16(16);               // bits per sample
    tag("data");
    u32(dataBytes);
    for (float v : samples) {
        // Scaling by 32767 keeps +1 within int16_t; a peak of 0.89 becomes 29163.
        const auto s = static_cast<int16_t>(std::lround(std::clamp(v, -1.f, 1.f) * 32767.f));
        u16(static_cast<uint16_t>(s));
    }
    return out;
}

bool writeSound(const EntrySpec& entry, const std::string& outDir) {
    const Params p(entry.recipe.get(), entry.origin + " (" + entry.name + ")");
    const auto samples = synthesize(p);
    if (samples.empty()) return true;  // reported as a warning already
    const auto bytes = encodeWav(samples);
    const std::filesystem::path path = std::filesystem::path(outDir) / entry.name;
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    // The temporary file lies in the target's own directory, so the rename stays within one file
    // system and the final name doesn't appear before the data is written. The inner scope closes
    // the stream before that rename.
    const auto tmp = path.string() + ".part";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!out) {
            std::fprintf(stderr, "artgen: cannot write %s\n", path.c_str());
            return false;
        }
    }
    std::filesystem::rename(tmp, path, ec);
    return !ec;
}

}  // namespace art
