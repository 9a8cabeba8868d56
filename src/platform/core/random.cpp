/*
 * Advances a 64-bit linear congruential state and scrambles its old value into 32 bits. Integers
 * and floats draw on the same sequence, so the order of calls decides the results.
 */
#include "platform/core/random.h"

namespace fb {

void Random::reseed(uint64_t seed) {
    state_ = 0;
    inc_ = (seed << 1u) | 1u;
    next();
    state_ += 0x853c49e6748fea9bULL ^ seed;
    next();
}

uint32_t Random::next() {
    uint64_t old = state_;
    state_ = old * 6364136223846793005ULL + inc_;
    auto xorshifted = uint32_t(((old >> 18u) ^ old) >> 27u);
    auto rot = uint32_t(old >> 59u);
    return (xorshifted >> rot) | (xorshifted << ((-rot) & 31));
}

int Random::range(int min, int max) {
    if (max <= min) return min;
    uint32_t span = uint32_t(int64_t(max) - int64_t(min));
    // Rejection sampling keeps every value equally likely.
    uint32_t limit = uint32_t(-span) % span;
    uint32_t r;
    // With a span of 10, limit is 6: draws 0 to 5 are thrown away and the 4294967290 left divide
    // evenly by 10.
    do r = next();
    while (r < limit);
    return int(int64_t(min) + int64_t(r % span));
}

float Random::value() {
    return float(next() >> 8) / float((1u << 24) - 1);
}

float Random::rangeFloat(float min, float max) {
    return min + (max - min) * value();
}

}  // namespace fb
