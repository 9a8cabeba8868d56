#include "platform/sdl/mixer_audio.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace fb {

namespace {
constexpr int kMixChannels = 32;
}

std::unique_ptr<MixerAudioBackend> MixerAudioBackend::open(std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = SDL_GetError();
        return nullptr;
    }
    // No change of rate, format or channels allowed: SDL converts the mix for the hardware, and the
    // mix is in the clips' own format.
    if (Mix_OpenAudioDevice(kClipRate, AUDIO_S16SYS, 1, 1024, nullptr, 0) != 0) {
        error = Mix_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    std::unique_ptr<MixerAudioBackend> b(new MixerAudioBackend());
    int rate = 0, channels = 0;
    Uint16 format = 0;
    if (Mix_QuerySpec(&rate, &format, &channels) == 0) {
        error = Mix_GetError();
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    b->rate_ = rate;
    b->format_ = format;
    b->channels_ = channels;
    b->mixChannels_.resize(size_t(Mix_AllocateChannels(kMixChannels)));
    return b;
}

MixerAudioBackend::~MixerAudioBackend() {
    // Channels stop before their chunks go; the device closes last.
    Mix_HaltChannel(-1);
    for (auto& [k, c] : chunks_) Mix_FreeChunk(c.chunk);
    chunks_.clear();
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool MixerAudioBackend::playsAsIs(const AudioClip& clip) const {
    return clip.sampleRate == rate_ && format_ == AUDIO_S16SYS && channels_ == 1;
}

Mix_Chunk* MixerAudioBackend::convertedChunkFor(const AudioClipRef& clip) {
    auto it = chunks_.find(clip.get());
    if (it != chunks_.end()) return it->second.chunk;
    if (clip->sampleRate <= 0) return nullptr;

    // Mono 16-bit at the clip's rate to the device's format, rate and channel count.
    SDL_AudioStream* stream =
        SDL_NewAudioStream(AUDIO_S16SYS, 1, clip->sampleRate, format_, Uint8(channels_), rate_);
    if (!stream) return nullptr;
    Chunk c;
    c.clip = clip;
    bool ok =
        SDL_AudioStreamPut(stream, clip->samples.data(), int(clip->samples.size() * sizeof(int16_t))) == 0 &&
        SDL_AudioStreamFlush(stream) == 0;
    if (ok) {
        c.pcm.resize(size_t(std::max(0, SDL_AudioStreamAvailable(stream))));
        const int got = c.pcm.empty() ? 0 : SDL_AudioStreamGet(stream, c.pcm.data(), int(c.pcm.size()));
        ok = got > 0;
        if (ok) c.pcm.resize(size_t(got));
    }
    SDL_FreeAudioStream(stream);
    if (!ok) return nullptr;
    c.chunk = Mix_QuickLoad_RAW(c.pcm.data(), Uint32(c.pcm.size()));
    if (!c.chunk) return nullptr;
    Mix_Chunk* out = c.chunk;
    chunks_.emplace(clip.get(), std::move(c));
    return out;
}

int MixerAudioBackend::freeChannel() const {
    for (size_t ch = 0; ch < mixChannels_.size(); ++ch)
        if (!Mix_Playing(int(ch))) return int(ch);
    return -1;
}

VoiceId MixerAudioBackend::start(const AudioClipRef& clip, bool loop, float volume, bool mute) {
    if (!clip || clip->samples.empty()) return 0;
    // The channel is chosen here, not by the mixer, so that its chunk header can be filled in
    // before it plays; only this thread starts channels, so a free one stays free until then.
    const int ch = freeChannel();
    if (ch < 0) return 0;
    Channel& c = mixChannels_[size_t(ch)];
    Mix_Chunk* chunk = nullptr;
    if (playsAsIs(*clip)) {
        c.direct.allocated = 0;
        c.direct.abuf = reinterpret_cast<Uint8*>(const_cast<int16_t*>(clip->samples.data()));
        c.direct.alen = Uint32(clip->samples.size() * sizeof(int16_t));
        c.direct.volume = MIX_MAX_VOLUME;
        chunk = &c.direct;
    } else {
        chunk = convertedChunkFor(clip);
    }
    if (!chunk || Mix_PlayChannel(ch, chunk, loop ? -1 : 0) != ch) return 0;
    // A channel reused by this voice no longer belongs to the one before.
    const VoiceId id = next_++;
    c.voice = id;
    c.clip = clip;
    c.volume = volume;
    c.mute = mute;
    applyVolume(ch);
    return id;
}

int MixerAudioBackend::channelOf(VoiceId voice) const {
    // A voice is the channel that holds its id: there are a few dozen channels, and a search of
    // them allocates nothing where a map would at every start.
    if (voice == 0) return -1;
    for (size_t ch = 0; ch < mixChannels_.size(); ++ch)
        if (mixChannels_[ch].voice == voice) return int(ch);
    return -1;
}

void MixerAudioBackend::applyVolume(int ch) {
    const Channel& c = mixChannels_[size_t(ch)];
    const float v = std::isfinite(c.volume) ? std::clamp(c.volume, 0.0f, 1.0f) : 0.0f;
    Mix_Volume(ch, c.mute ? 0 : int(std::lround(v * MIX_MAX_VOLUME)));
}

void MixerAudioBackend::stop(VoiceId voice) {
    const int ch = channelOf(voice);
    if (ch < 0) return;
    Mix_HaltChannel(ch);
    mixChannels_[size_t(ch)].voice = 0;
    mixChannels_[size_t(ch)].clip.reset();
}

bool MixerAudioBackend::isPlaying(VoiceId voice) const {
    const int ch = channelOf(voice);
    return ch >= 0 && Mix_Playing(ch) != 0;
}

void MixerAudioBackend::setVolume(VoiceId voice, float volume) {
    const int ch = channelOf(voice);
    if (ch < 0) return;
    mixChannels_[size_t(ch)].volume = volume;
    applyVolume(ch);
}

void MixerAudioBackend::setMute(VoiceId voice, bool mute) {
    const int ch = channelOf(voice);
    if (ch < 0) return;
    mixChannels_[size_t(ch)].mute = mute;
    applyVolume(ch);
}

int MixerAudioBackend::mixVolume(VoiceId voice) const {
    const int ch = channelOf(voice);
    return ch < 0 ? -1 : Mix_Volume(ch, -1);
}

void MixerAudioBackend::update() {
    // Voices whose channel went quiet are over, and the channel lets go of their clip.
    for (size_t ch = 0; ch < mixChannels_.size(); ++ch) {
        Channel& c = mixChannels_[ch];
        if (c.clip && !Mix_Playing(int(ch))) {
            c.voice = 0;
            c.clip.reset();
        }
    }
    // A converted clip goes once nobody but the cache holds it: every channel that played it is
    // done with it by now.
    for (auto it = chunks_.begin(); it != chunks_.end();) {
        if (it->second.clip.use_count() == 1) {
            Mix_FreeChunk(it->second.chunk);
            it = chunks_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace fb
