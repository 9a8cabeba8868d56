#pragma once
// The audio backend that plays through SDL2_mixer.
//
// Each voice is one mixer channel. Clips are converted once to the device's format and kept as
// long as a clip is held by the game or one of its voices still plays; a channel that finished is
// free for the next voice, and a voice id never names a later voice on the same channel.
//
// Opening needs an audio device; without one `open` fails and the caller keeps the silent backend.

#include <SDL_mixer.h>

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/audio/audio.h"

namespace fb {

class MixerAudioBackend final : public AudioBackend {
  public:
    // Opens the audio device. Null with `error` set when there is none.
    static std::unique_ptr<MixerAudioBackend> open(std::string& error);
    ~MixerAudioBackend() override;

    VoiceId start(const AudioClipRef& clip, bool loop, float volume, bool mute) override;
    void stop(VoiceId voice) override;
    bool isPlaying(VoiceId voice) const override;
    void setVolume(VoiceId voice, float volume) override;
    void setMute(VoiceId voice, bool mute) override;
    void update() override;

    int deviceRate() const { return rate_; }
    // The mixer's volume of a voice's channel (0 to 128), or -1 when the voice is not playing.
    int mixVolume(VoiceId voice) const;
    size_t cachedClips() const { return chunks_.size(); }

  private:
    MixerAudioBackend() = default;
    struct Chunk {
        AudioClipRef clip;  // kept while cached, so the key cannot be reused by another clip
        std::vector<Uint8> pcm;
        Mix_Chunk* chunk = nullptr;
    };
    struct Channel {
        VoiceId voice = 0;
        const AudioClip* clip = nullptr;
        float volume = 1;
        bool mute = false;
    };
    Mix_Chunk* chunkFor(const AudioClipRef& clip);
    int channelOf(VoiceId voice) const;
    void applyVolume(int channel);

    int rate_ = 44100;
    Uint16 format_ = AUDIO_S16SYS;
    int channels_ = 2;
    std::unordered_map<const AudioClip*, Chunk> chunks_;
    std::vector<Channel> mixChannels_;
    VoiceId next_ = 1;
};

}  // namespace fb
