/*
 * Plays sources by pairing each with one backend voice in the system's table. A source's calls go
 * through the engine to AudioSystem, which starts or stops the voice, and update then drops ended
 * voices and forwards changed volume and mute. The silent backend keeps its own list and decides
 * by the unscaled clock alone when a voice has ended.
 */
#include "platform/audio/audio.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/time.h"

namespace fb {

// --- silent backend

VoiceId SilentAudioBackend::start(const AudioClipRef& clip, bool loop, float, bool) {
    if (!clip) return 0;
    VoiceId id = next_++;
    voices_.push_back({id, time_.unscaledTime, double(clip->length()), loop});
    return id;
}

void SilentAudioBackend::stop(VoiceId voice) {
    std::erase_if(voices_, [voice](const Voice& v) { return v.id == voice; });
}

const SilentAudioBackend::Voice* SilentAudioBackend::find(VoiceId id) const {
    for (const Voice& v : voices_)
        if (v.id == id) return &v;
    return nullptr;
}

bool SilentAudioBackend::isPlaying(VoiceId voice) const {
    const Voice* v = find(voice);
    // A 2 second clip started at 10.0 plays at 11.9 and has ended at 12.0.
    return v && (v->loop || time_.unscaledTime - v->start < v->length);
}

void SilentAudioBackend::update() {
    std::erase_if(voices_,
                  [this](const Voice& v) { return !v.loop && time_.unscaledTime - v.start >= v.length; });
}

// --- sources

void AudioSource::play() {
    engine().audio().play(*this);
}

void AudioSource::stop() {
    engine().audio().stop(*this);
}

bool AudioSource::isPlaying() const {
    return engine().audio().isPlaying(*this);
}

void AudioSource::onEnable() {
    if (playOnAwake) play();
}

void AudioSource::onDisable() {
    stop();
}

// --- system

AudioSystem::AudioSystem(Engine& engine)
    : engine_(engine), backend_(std::make_unique<SilentAudioBackend>(engine.time())) {
    voices_.reserve(kVoicesReserved);
}

AudioSystem::~AudioSystem() {
    for (const Voice& v : voices_) backend_->stop(v.id);
}

AudioSystem::Voice* AudioSystem::find(const AudioSource& source) {
    for (Voice& v : voices_)
        if (v.source == &source) return &v;
    return nullptr;
}

const AudioSystem::Voice* AudioSystem::find(const AudioSource& source) const {
    for (const Voice& v : voices_)
        if (v.source == &source) return &v;
    return nullptr;
}

float AudioSystem::volumeOf(const AudioSource& source) const {
    // A volume that is not finite becomes 0; a NaN would differ from itself and be sent to the
    // backend again every frame.
    return std::isfinite(source.volume) ? clamp01(source.volume) : 0.0f;
}

void AudioSystem::setBackend(std::unique_ptr<AudioBackend> backend) {
    if (!backend) backend = std::make_unique<SilentAudioBackend>(engine_.time());
    std::vector<Voice> old;
    // The table is emptied first, because the old ids mean nothing to the new backend and play()
    // below adds fresh entries.
    old.swap(voices_);
    voices_.reserve(kVoicesReserved);
    // This must come before the assignment below, which destroys the backend that issued these
    // ids.
    for (const Voice& v : old) backend_->stop(v.id);
    backend_ = std::move(backend);
    for (const Voice& v : old) {
        AudioSource* s = v.source.get();
        if (s && v.loop && s->isActiveAndEnabled()) play(*s);
    }
}

void AudioSystem::setMuted(bool muted) {
    if (muted_ == muted) return;
    muted_ = muted;
    // Applied at once rather than at the next update; recording v.mute keeps update() from sending
    // it again.
    for (Voice& v : voices_)
        if (AudioSource* s = v.source.get()) {
            v.mute = muteOf(*s);
            backend_->setMute(v.id, v.mute);
        }
}

void AudioSystem::play(AudioSource& source) {
    // Stopping first keeps one voice per source, and means that playing a source whose clip was
    // removed still ends its old sound.
    stop(source);
    if (!source.isActiveAndEnabled() || !source.clip) return;
    float volume = volumeOf(source);
    bool mute = muteOf(source);
    VoiceId id = backend_->start(source.clip, source.loop, volume, mute);
    if (id != 0) voices_.push_back({&source, id, volume, mute, source.loop});
}

void AudioSystem::stop(AudioSource& source) {
    for (size_t i = 0; i < voices_.size(); ++i)
        if (voices_[i].source == &source) {
            backend_->stop(voices_[i].id);
            voices_.erase(voices_.begin() + long(i));
            return;
        }
}

bool AudioSystem::isPlaying(const AudioSource& source) const {
    const Voice* v = find(source);
    return v && backend_->isPlaying(v->id);
}

void AudioSystem::update() {
    backend_->update();
    std::erase_if(voices_, [this](Voice& v) {
        AudioSource* s = v.source.get();
        if (!s || !s->isActiveAndEnabled()) {
            backend_->stop(v.id);
            return true;
        }
        // The voice ended by itself, so only the table entry goes.
        if (!backend_->isPlaying(v.id)) return true;
        float volume = volumeOf(*s);
        bool mute = muteOf(*s);
        if (volume != v.volume) backend_->setVolume(v.id, v.volume = volume);
        if (mute != v.mute) backend_->setMute(v.id, v.mute = mute);
        return false;
    });
}

}  // namespace fb
