#pragma once
// Sound data: mono 16-bit samples at a sample rate, made by code at start-up and shared.
//
// Clips are kept in the format the window's audio device is opened with (`kClipRate`, one
// channel, signed 16-bit), so that a backend can hand a clip's own storage to the device: nothing
// is converted or copied when a sound starts, and a clip takes half the memory of float samples.
// A clip at another rate still plays; the backend converts it once, at its first play.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace fb {

inline constexpr int kClipRate = 44100;

struct AudioClip {
    std::string name;
    int sampleRate = kClipRate;
    std::vector<int16_t> samples;  // mono
    float length() const { return sampleRate > 0 ? float(samples.size()) / float(sampleRate) : 0.0f; }
    // Sample `i` as a value in [-1, 1).
    float at(size_t i) const { return float(samples[i]) / 32768.0f; }
};
using AudioClipRef = std::shared_ptr<const AudioClip>;

// A clip of float samples in [-1, 1] (beyond it clipped, not finite ones silent), each rounded to
// 16 bits as SDL's converter rounds a float stream for a 16-bit device: a clip made here holds
// what the same floats converted at play gave the device.
std::shared_ptr<AudioClip> makeClip(std::string name, std::span<const float> samples,
                                    int sampleRate = kClipRate);

}  // namespace fb
