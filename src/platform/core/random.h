#pragma once
// The game's seeded random generator (PCG32). The same seed gives the same sequence on every
// platform: no standard-library distributions are involved.

#include <cstdint>

namespace fb {

class Random {
  public:
    explicit Random(uint64_t seed = 1) { reseed(seed); }
    void reseed(uint64_t seed);
    uint32_t next();
    // An integer in the half-open range [min, max); `min` when the range is empty.
    int range(int min, int max);
    // A float in the closed range [min, max].
    float rangeFloat(float min, float max);
    // A float in [0, 1].
    float value();

  private:
    uint64_t state_ = 0;
    uint64_t inc_ = 0;
};

}  // namespace fb
