// A small seeded generator with its own arithmetic, so a seed gives the same levels on every
// compiler and standard library (std distributions are not specified bit for bit).
#pragma once

#include <cstdint>

namespace qv::levels {

class Rng {
public:
    explicit Rng(uint64_t seed) : state_(seed) {}

    // SplitMix64.
    uint64_t next() {
        uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }

    // Uniform in [0, n); 0 when n is 0.
    uint32_t below(uint32_t n) {
        if (n == 0) return 0;
        return static_cast<uint32_t>(((next() >> 32) * n) >> 32);
    }

    // Uniform in [lo, hi].
    int range(int lo, int hi) {
        if (hi <= lo) return lo;
        return lo + static_cast<int>(below(static_cast<uint32_t>(hi - lo + 1)));
    }

    // True with probability num / den.
    bool chance(uint32_t num, uint32_t den) { return below(den) < num; }

private:
    uint64_t state_;
};

}  // namespace qv::levels
