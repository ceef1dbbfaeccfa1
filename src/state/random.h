#pragma once
// The game's one random generator: 15-bit values 0..32767 from a linear congruential
// generator. An evaluation seeds it from the clock; a fixed seed makes a run repeatable.

#include <cstdint>

#include "state/coord.h"

namespace torvinel {

class Random {
public:
    static constexpr int kMax = 32767;

    explicit Random(std::uint32_t seed = 1) : state_(seed) {}

    void seed(std::uint32_t seed) { state_ = seed; }
    // Seeds from the current time in seconds.
    void seedFromClock();

    // The next value, 0..32767.
    int next() {
        state_ = state_ * 214013u + 2531011u;
        return static_cast<int>((state_ >> 16) & 0x7FFF);
    }
    // A random integer 0..n: trunc(n × r / 32767); n itself only for the highest r.
    int upTo(int n) { return static_cast<int>(static_cast<long long>(n) * next() / kMax); }

    // A random field of a width × height map: x = upTo(width) + 1, y = upTo(height) + 1,
    // kept on the map (the draw alone can give width + 1 or height + 1).
    FieldXY field(int width, int height);

private:
    std::uint32_t state_;
};

}  // namespace torvinel
