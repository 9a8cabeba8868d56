#pragma once
// Sound in the browser, through Web Audio.
//
// Each clip becomes an AudioBuffer (its 16-bit samples as floats, the browser's format) the first
// time it plays and stays cached (the clip is kept
// alive with it, so its address cannot name another clip); each voice is a buffer source through
// its own gain node. The page's audio context stays suspended until the player first touches,
// clicks or types (the browsers' autoplay rule): until then only looping sounds start (they are
// heard from that first touch on), and one-shot sounds are not played at all, so nothing that was
// meant for a moment long past bursts out at the first touch.

#include <memory>
#include <unordered_map>

#include "platform/audio/audio.h"

namespace fb {

class WebAudioBackend final : public AudioBackend {
  public:
    WebAudioBackend();
    ~WebAudioBackend() override;

    VoiceId start(const AudioClipRef& clip, bool loop, float volume, bool mute) override;
    void stop(VoiceId voice) override;
    bool isPlaying(VoiceId voice) const override;
    void setVolume(VoiceId voice, float volume) override;
    void setMute(VoiceId voice, bool mute) override;
    // Forgets the voices that ended by themselves.
    void update() override;

  private:
    struct Voice {
        float volume = 1;
        bool mute = false;
    };
    std::unordered_map<const AudioClip*, AudioClipRef> cached_;
    std::unordered_map<VoiceId, Voice> voices_;
    VoiceId next_ = 1;
};

}  // namespace fb
