#include "platform/audio/audio_clip.h"

#include <algorithm>
#include <cmath>

namespace fb {

std::shared_ptr<AudioClip> makeClip(std::string name, std::span<const float> samples, int sampleRate) {
    auto clip = std::make_shared<AudioClip>();
    clip->name = std::move(name);
    clip->sampleRate = sampleRate;
    clip->samples.resize(samples.size());
    for (size_t i = 0; i < samples.size(); ++i) {
        // As SDL converts for the device: clipped to [-1, 1], scaled by 32767, rounded to nearest.
        const float s = std::isfinite(samples[i]) ? std::clamp(samples[i], -1.0f, 1.0f) : 0.0f;
        clip->samples[i] = int16_t(std::lrint(s * 32767.0f));
    }
    return clip;
}

}  // namespace fb
