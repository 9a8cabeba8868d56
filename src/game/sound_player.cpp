/*
 * Routes sound cues to one audio source per sound and lets the free functions reach the run's
 * player through a shared static reference. A sound whose source is not set is skipped without an
 * error.
 */
#include "game/sound_player.h"

#include "game/caption_line.h"

#include "platform/core/engine.h"

namespace fixbench {

fb::Ref<SoundPlayer> SoundPlayer::instance;

// Relies on the enum's order: Click is 1 and Completion 14. A sound inserted between them becomes
// muted by the switch.
bool mutedBySoundSwitch(Sound sound) {
    return sound >= Sound::Click && sound <= Sound::Completion;
}

void SoundPlayer::awake() {
    engine().dontDestroyOnLoad(object());
    instance = this;
}

void SoundPlayer::onDestroy() {
    // A player that has already been replaced must not clear the newer one's reference.
    if (instance.get() == this) instance.reset();
}

void SoundPlayer::play(Sound sound) {
    if (fb::AudioSource* s = source(sound).get()) s->play();
}

void SoundPlayer::stop(Sound sound) {
    if (fb::AudioSource* s = source(sound).get()) s->stop();
}

void SoundPlayer::playIfIdle(Sound sound) {
    if (fb::AudioSource* s = source(sound).get(); s && !s->isPlaying()) s->play();
}

bool SoundPlayer::isPlaying(Sound sound) const {
    const fb::AudioSource* s = source(sound).get();
    return s && s->isPlaying();
}

void SoundPlayer::muteMusic(bool muted) {
    if (fb::AudioSource* s = source(Sound::Music).get()) s->mute = muted;
}

void SoundPlayer::muteEffects(bool muted) {
    for (int i = 0; i < kSoundCount; ++i)
        if (mutedBySoundSwitch(Sound(i)))
            if (fb::AudioSource* s = sources_[size_t(i)].get()) s->mute = muted;
}

void playSound(Sound sound) {
    if (SoundPlayer* player = SoundPlayer::instance.get()) player->play(sound);
    // The caption is cued even when there is no player.
    CaptionLine::cue(sound);
}

void playSoundIfIdle(Sound sound) {
    if (SoundPlayer* player = SoundPlayer::instance.get()) player->playIfIdle(sound);
    // Cued on each call, also when the sound is already playing.
    CaptionLine::cue(sound);
}

void stopSound(Sound sound) {
    if (SoundPlayer* player = SoundPlayer::instance.get()) player->stop(sound);
}

}  // namespace fixbench
