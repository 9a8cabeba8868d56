#pragma once
// Audio sources over a mixer backend.
//
// An `AudioSource` is a component that holds one clip and its settings. Playing it asks the
// engine's `AudioSystem` for a voice on the backend; the system keeps the only table of voices and
// which source owns each, by handle, so a voice can never outlive its source: deactivating or
// disabling a source's object stops its voice at once, and the system's step (step 6 of the frame)
// also stops any voice whose source has gone without saying so. The same step pushes changes of a
// playing source's `mute` and `volume` (and of the global mute) to the backend.
//
// Backends: `SilentAudioBackend` (headless, and until the window backend installs its mixer) plays
// nothing but reports a voice as playing for its clip's length in real (unscaled) time, which is
// what a player hears whatever the game's time scale; a looping voice plays until it is stopped.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace fb {

class Engine;
struct Time;

// Voices playing at once that the lists have room for from the start, so that starting a sound
// while the game runs allocates nothing (more still play; the list then grows once).
inline constexpr size_t kVoicesReserved = 64;

// A playing sound on the backend. 0 is never a voice.
using VoiceId = uint64_t;

class AudioBackend {
  public:
    virtual ~AudioBackend() = default;
    // Starts `clip` from its beginning. Returns 0 when it cannot be played (no clip, no free
    // channel); the source then reads as not playing.
    virtual VoiceId start(const AudioClipRef& clip, bool loop, float volume, bool mute) = 0;
    // Stopping a voice that has ended or never was is harmless.
    virtual void stop(VoiceId voice) = 0;
    virtual bool isPlaying(VoiceId voice) const = 0;
    virtual void setVolume(VoiceId voice, float volume) = 0;
    virtual void setMute(VoiceId voice, bool mute) = 0;
    // Once per frame, before the system looks at its voices.
    virtual void update() {}
};

class SilentAudioBackend : public AudioBackend {
  public:
    explicit SilentAudioBackend(const Time& time) : time_(time) { voices_.reserve(kVoicesReserved); }
    VoiceId start(const AudioClipRef& clip, bool loop, float volume, bool mute) override;
    void stop(VoiceId voice) override;
    bool isPlaying(VoiceId voice) const override;
    void setVolume(VoiceId, float) override {}
    void setMute(VoiceId, bool) override {}
    void update() override;
    size_t voiceCount() const { return voices_.size(); }

  private:
    struct Voice {
        VoiceId id;
        double start;  // real time of the frame that started it
        double length;
        bool loop;
    };
    const Voice* find(VoiceId id) const;
    const Time& time_;
    std::vector<Voice> voices_;
    VoiceId next_ = 1;
};

// One sound of the scene: `play` plays the clip from the start (a playing source restarts), `stop`
// ends it. Only a source that is active and enabled plays.
class AudioSource final : public Component {
  public:
    AudioClipRef clip;
    bool loop = false;
    bool mute = false;
    float volume = 1.0f;  // 0 to 1
    // Plays each time the source becomes active and enabled.
    bool playOnAwake = false;

    void play();
    void stop();
    bool isPlaying() const;

    void onEnable() override;
    void onDisable() override;
};

class AudioSystem {
  public:
    explicit AudioSystem(Engine& engine);
    ~AudioSystem();
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    // Replaces the backend (null: the silent one). Voices of the old backend stop; looping ones
    // start again from their beginning on the new backend, the others end.
    void setBackend(std::unique_ptr<AudioBackend> backend);
    AudioBackend& backend() { return *backend_; }

    // Mutes every voice without touching the sources' own `mute` flags.
    void setMuted(bool muted);
    bool muted() const { return muted_; }

    void play(AudioSource& source);
    void stop(AudioSource& source);
    bool isPlaying(const AudioSource& source) const;
    // Voices started and not yet seen to end.
    size_t voiceCount() const { return voices_.size(); }

    // Step 6 of the frame.
    void update();

  private:
    struct Voice {
        Ref<AudioSource> source;
        VoiceId id;
        float volume;  // as last given to the backend
        bool mute;
        bool loop;
    };
    Voice* find(const AudioSource& source);
    const Voice* find(const AudioSource& source) const;
    float volumeOf(const AudioSource& source) const;
    bool muteOf(const AudioSource& source) const { return source.mute || muted_; }

    Engine& engine_;
    std::unique_ptr<AudioBackend> backend_;
    std::vector<Voice> voices_;
    bool muted_ = false;
};

}  // namespace fb
