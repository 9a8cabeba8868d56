#include "platform/web/web_audio_backend.h"

#include <emscripten/emscripten.h>

#include <cstdint>

namespace fb {

namespace {

// The JS side: Module.fbAudio holds the context, the buffers by clip address and the playing
// voices by id. A voice leaves the table when it ends or is stopped; `started` counts the voices
// ever started (the browser tests read it).
// clang-format off
EM_JS(void, webAudioOpen, (), {
    const AudioContextType = window.AudioContext || window.webkitAudioContext;
    if (!AudioContextType) return;
    const a = {ctx : new AudioContextType(), buffers : new Map(), voices : new Map()};
    Module.fbAudio = a;
    const resume = function() {
        if (a.ctx.state !== 'running') a.ctx.resume();
    };
    for (const type of['pointerdown', 'touchend', 'keydown'])
        window.addEventListener(type, resume, {capture : true});
});
// clang-format on

// clang-format off
EM_JS(void, webAudioClose, (), {
    const a = Module.fbAudio;
    if (!a) return;
    for (const v of a.voices.values()) v.source.stop();
    a.ctx.close();
    Module.fbAudio = null;
});
// clang-format on

// clang-format off
EM_JS(int, webAudioReady, (), { return Module.fbAudio ? 1 : 0; });
// clang-format on

// clang-format off
EM_JS(int, webAudioRunning, (),
      { return Module.fbAudio && Module.fbAudio.ctx.state === 'running' ? 1 : 0; });
// clang-format on

// clang-format off
EM_JS(void, webAudioCache, (const void* key, const int16_t* samples, int count, int rate), {
    const a = Module.fbAudio;
    if (a.buffers.has(key)) return;
    const buffer = a.ctx.createBuffer(1, count, rate);
    const from = HEAP16.subarray(samples >> 1, (samples >> 1) + count);
    const to = buffer.getChannelData(0);
    for (let i = 0; i < count; ++i) to[i] = from[i] / 32768;
    a.buffers.set(key, buffer);
});
// clang-format on

// clang-format off
EM_JS(void, webAudioStart, (int id, const void* key, int loop, float gain), {
    const a = Module.fbAudio;
    const source = a.ctx.createBufferSource();
    source.buffer = a.buffers.get(key);
    source.loop = !!loop;
    const node = a.ctx.createGain();
    node.gain.value = gain;
    source.connect(node).connect(a.ctx.destination);
    source.onended = function() {
        a.voices.delete(id);
    };
    a.voices.set(id, {source: source, gain: node});
    a.started = (a.started || 0) + 1;
    source.start();
});
// clang-format on

// clang-format off
EM_JS(void, webAudioStop, (int id), {
    const a = Module.fbAudio;
    const v = a && a.voices.get(id);
    if (!v) return;
    a.voices.delete(id);
    v.source.stop();
});
// clang-format on

// clang-format off
EM_JS(int, webAudioPlaying, (int id), { return Module.fbAudio && Module.fbAudio.voices.has(id) ? 1 : 0; });
// clang-format on

// clang-format off
EM_JS(void, webAudioGain, (int id, float gain), {
    const v = Module.fbAudio && Module.fbAudio.voices.get(id);
    if (v) v.gain.gain.value = gain;
});
// clang-format on

}  // namespace

WebAudioBackend::WebAudioBackend() {
    webAudioOpen();
}

WebAudioBackend::~WebAudioBackend() {
    webAudioClose();
}

VoiceId WebAudioBackend::start(const AudioClipRef& clip, bool loop, float volume, bool mute) {
    if (!clip || clip->samples.empty() || clip->sampleRate <= 0 || !webAudioReady()) return 0;
    if (!loop && !webAudioRunning()) return 0;
    if (cached_.emplace(clip.get(), clip).second)
        webAudioCache(clip.get(), clip->samples.data(), int(clip->samples.size()), clip->sampleRate);
    // Ids stay below 2^31: they pass through JS as ints.
    const VoiceId id = next_;
    next_ = next_ >= 0x7fffffff ? 1 : next_ + 1;
    voices_[id] = {volume, mute};
    webAudioStart(int(id), clip.get(), loop ? 1 : 0, mute ? 0.0f : volume);
    return id;
}

void WebAudioBackend::stop(VoiceId voice) {
    voices_.erase(voice);
    webAudioStop(int(voice));
}

bool WebAudioBackend::isPlaying(VoiceId voice) const {
    return voices_.count(voice) && webAudioPlaying(int(voice));
}

void WebAudioBackend::setVolume(VoiceId voice, float volume) {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return;
    it->second.volume = volume;
    webAudioGain(int(voice), it->second.mute ? 0.0f : volume);
}

void WebAudioBackend::setMute(VoiceId voice, bool mute) {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return;
    it->second.mute = mute;
    webAudioGain(int(voice), mute ? 0.0f : it->second.volume);
}

void WebAudioBackend::update() {
    std::erase_if(voices_, [](const auto& v) { return !webAudioPlaying(int(v.first)); });
}

}  // namespace fb
