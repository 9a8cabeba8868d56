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
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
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

Mix_Chunk* MixerAudioBackend::chunkFor(const AudioClipRef& clip) {
    auto it = chunks_.find(clip.get());
    if (it != chunks_.end()) return it->second.chunk;
    if (clip->samples.empty() || clip->sampleRate <= 0) return nullptr;

    // Mono float at the clip's rate to the device's format, rate and channel count.
    SDL_AudioStream* stream =
        SDL_NewAudioStream(AUDIO_F32SYS, 1, clip->sampleRate, format_, Uint8(channels_), rate_);
    if (!stream) return nullptr;
    std::vector<float> clamped(clip->samples.size());
    std::transform(clip->samples.begin(), clip->samples.end(), clamped.begin(),
                   [](float s) { return std::isfinite(s) ? std::clamp(s, -1.0f, 1.0f) : 0.0f; });
    Chunk c;
    c.clip = clip;
    bool ok = SDL_AudioStreamPut(stream, clamped.data(), int(clamped.size() * sizeof(float))) == 0 &&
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

VoiceId MixerAudioBackend::start(const AudioClipRef& clip, bool loop, float volume, bool mute) {
    if (!clip) return 0;
    Mix_Chunk* chunk = chunkFor(clip);
    if (!chunk) return 0;
    const int ch = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    if (ch < 0 || size_t(ch) >= mixChannels_.size()) return 0;
    const VoiceId id = next_++;
    // A channel reused by this voice no longer belongs to the one before.
    mixChannels_[size_t(ch)] = {id, clip.get(), volume, mute};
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
    // Voices whose channel went quiet are over.
    for (size_t ch = 0; ch < mixChannels_.size(); ++ch) {
        Channel& c = mixChannels_[ch];
        if (c.voice && !Mix_Playing(int(ch))) {
            c = Channel{};
        }
    }
    // A converted clip goes once nobody else holds it and no channel plays it.
    for (auto it = chunks_.begin(); it != chunks_.end();) {
        const AudioClip* key = it->first;
        const bool inUse = std::any_of(mixChannels_.begin(), mixChannels_.end(),
                                       [key](const Channel& c) { return c.voice && c.clip == key; });
        if (!inUse && it->second.clip.use_count() == 1) {
            Mix_FreeChunk(it->second.chunk);
            it = chunks_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace fb
