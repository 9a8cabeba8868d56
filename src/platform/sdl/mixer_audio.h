#pragma once
// The audio backend that plays through SDL2_mixer.
//
// Each voice is one mixer channel. The device is opened in the clips' own format (`kClipRate`,
// mono, 16-bit; SDL converts the mix for the hardware on its own thread), so a clip in it plays
// straight from its samples: its channel holds a chunk header over them and a reference to the
// clip until the channel is done with it, and starting a sound converts, copies and allocates
// nothing. A clip at another rate is converted once at its first play and the copy kept as long as
// the game or one of its voices holds the clip. A channel that finished is free for the next
// voice, and a voice id never names a later voice on the same channel.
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
    // Converted copies of clips that are not in the device's format.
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
        AudioClipRef clip;  // held while the mixer may read it
        // Over `clip`'s own samples, when they are in the device's format. The mixer reads it
        // while the channel plays: the channel list is sized once, at open, so it never moves.
        Mix_Chunk direct{};
        float volume = 1;
        bool mute = false;
    };
    // Whether the device plays `clip`'s samples as they are.
    bool playsAsIs(const AudioClip& clip) const;
    Mix_Chunk* convertedChunkFor(const AudioClipRef& clip);
    int freeChannel() const;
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
