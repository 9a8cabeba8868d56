#pragma once
// Sound data: mono float samples at a sample rate. Made by code at start-up and shared.

#include <memory>
#include <string>
#include <vector>

namespace fb {

struct AudioClip {
    std::string name;
    int sampleRate = 44100;
    std::vector<float> samples;  // mono, in [-1, 1]
    float length() const { return sampleRate > 0 ? float(samples.size()) / float(sampleRate) : 0.0f; }
};
using AudioClipRef = std::shared_ptr<const AudioClip>;

}  // namespace fb
