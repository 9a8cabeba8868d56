#pragma once
// The one sound player of the run: an audio source per sound, cues by name, and the two switches.
// It lives on an object made once per run from a template and kept across scene loads, so both
// scenes play through the same instance (`SoundPlayer::instance`).
//
// The sound switch mutes exactly the effects marked below; the others (the emoji pop, the passcode
// keys and countdown, and the disassembly scene's sounds) are never muted by it. The music switch
// mutes the background music only.

#include <array>

#include "platform/audio/audio.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace fixbench {

// In the player's order; the content's cue table fills one source per sound.
enum class Sound {
    Music,            // the background loop: the music switch
    Click,            // muted by the sound switch
    ComponentAttach,  // muted
    ComponentRemove,  // muted
    Cover,            // muted
    Screw,            // muted
    ProtectorLay,     // muted
    ProtectorPeel,    // muted
    Laser,            // muted
    Spray,            // muted
    Star,             // muted
    AdhesiveSheet,    // muted
    HeatGun,          // muted
    ClothWipe,        // muted
    Completion,       // muted
    KeyDial,          // the passcode keys
    CountdownTick,    // the passcode countdown
    EmojiPop,         // a finished tool's emoji burst
    MusicAlt,         // a second music loop, not started by the game
    ItemAttach,       // the disassembly scene's sounds, from here on
    ItemDrop,
    ItemPick,
    DevicePick,
    DeviceDrop,
    ScrewIntoDevice,
    ScrewdriverOnScrew,
    ScrewdriverDrop,
    ScrewdriverPick,
    ScrewIntoBowl,
    ScrewTurn,
    ScrewPick,
    LevelComplete,
};
inline constexpr int kSoundCount = int(Sound::LevelComplete) + 1;

// True for the fourteen effects the sound switch mutes.
bool mutedBySoundSwitch(Sound sound);

class SoundPlayer : public fb::Component {
  public:
    static fb::Ref<SoundPlayer> instance;

    void awake() override;
    void onDestroy() override;

    fb::Ref<fb::AudioSource>& source(Sound sound) { return sources_[size_t(sound)]; }
    const fb::Ref<fb::AudioSource>& source(Sound sound) const { return sources_[size_t(sound)]; }

    // Plays the sound from its start (a sound already playing starts again).
    void play(Sound sound);
    void stop(Sound sound);
    // Plays the sound unless it is playing already (a held tool's loop).
    void playIfIdle(Sound sound);
    bool isPlaying(Sound sound) const;
    // The new-music cue of the disassembly scene (it plays the item-attach sound).
    void playNewMusic() { play(Sound::ItemAttach); }

    // `muted` true silences. Music: the background source only. Effects: exactly the fourteen
    // sources `mutedBySoundSwitch` names.
    void muteMusic(bool muted);
    void muteEffects(bool muted);

  private:
    std::array<fb::Ref<fb::AudioSource>, kSoundCount> sources_;
};

// The run's sound player, if there is one: the cues of code that may run without it (tests, a
// scene started on its own) go through these and do nothing then.
void playSound(Sound sound);
void playSoundIfIdle(Sound sound);
void stopSound(Sound sound);

}  // namespace fixbench
