// Sound through SDL2_mixer (on SDL's dummy device) and the silent fallback when there is no device.

#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio/audio.h"
#include "platform/core/engine.h"
#include "platform/sdl/mixer_audio.h"

namespace {

// A tone at `rate`: by default one the device does not play as it is, so it is converted.
fb::AudioClipRef tone(float seconds, int rate = 22050) {
    // The count is rounded down: 0.05 s at 22050 gives 1102 samples.
    std::vector<float> s(size_t(seconds * float(rate)));
    // The step shrinks as the rate grows, so the pitch is the same at any rate: 0.1 radian a
    // sample at 22050 and 0.05 at 44100 are both about 351 Hz.
    for (size_t i = 0; i < s.size(); ++i) s[i] = 0.3f * std::sin(float(i) * 0.1f * 22050.0f / float(rate));
    return fb::makeClip("tone", s, rate);
}

// Waits (real time: the device plays in real time) until `done` or a second has passed.
template <class F>
bool within(double seconds, F done) {
    // The steady clock keeps a change of the system time from stretching or cutting the wait.
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // One last look, so a condition that came true during the final sleep still counts.
    return done();
}

// Opens a mixer of its own for each test. If that fails, the fatal assertion in SetUp keeps the
// test body from running with a null mixer.
class MixerAudio : public ::testing::Test {
  protected:
    void SetUp() override {
        // The final 0 keeps a driver already chosen in the environment; dummy is only the default.
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        std::string error;
        mixer = fb::MixerAudioBackend::open(error);
        ASSERT_TRUE(mixer) << error;
    }
    std::unique_ptr<fb::MixerAudioBackend> mixer;
};

TEST_F(MixerAudio, PlaysFromTheStartStopsAndEndsByItself) {
    const auto clip = tone(0.05f);
    const fb::VoiceId v = mixer->start(clip, false, 1, false);
    // Voice 0 means that nothing was started.
    ASSERT_NE(v, 0u);
    EXPECT_TRUE(mixer->isPlaying(v));
    EXPECT_TRUE(within(2.0, [&] { return !mixer->isPlaying(v); })) << "a short clip ends";

    const fb::VoiceId w = mixer->start(clip, false, 1, false);
    EXPECT_NE(w, v) << "every start is a new voice";
    mixer->stop(w);
    EXPECT_FALSE(mixer->isPlaying(w));
    mixer->stop(w);  // twice is harmless
    // An id that no start here returned has to be ignored as well.
    mixer->stop(12345);
}

TEST_F(MixerAudio, LoopingVoicesOutlastTheirClipUntilStopped) {
    const fb::VoiceId v = mixer->start(tone(0.03f), true, 1, false);
    // Over six times the clip's 0.03 s, so without looping the voice would have ended by now. The
    // update that follows must not clear it away either.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    mixer->update();
    EXPECT_TRUE(mixer->isPlaying(v));
    mixer->stop(v);
    EXPECT_FALSE(mixer->isPlaying(v));
}

TEST_F(MixerAudio, MuteAndVolumeSetTheChannelLevel) {
    const fb::VoiceId v = mixer->start(tone(1), true, 0.5f, false);
    // SDL_mixer's levels go from 0 to 128, so a volume of 0.5 gives 64.
    EXPECT_EQ(mixer->mixVolume(v), 64);
    mixer->setMute(v, true);
    EXPECT_EQ(mixer->mixVolume(v), 0);
    // A volume set while muted is remembered and takes effect on unmuting, which is why the level
    // is then 128 and not the earlier 64.
    mixer->setVolume(v, 1.0f);
    EXPECT_EQ(mixer->mixVolume(v), 0) << "still muted";
    mixer->setMute(v, false);
    EXPECT_EQ(mixer->mixVolume(v), 128);
    mixer->setVolume(v, 7.0f);  // out of range: clamped
    EXPECT_EQ(mixer->mixVolume(v), 128);
    // Not a number counts as silence, whereas a volume that is merely too large is clamped to
    // full.
    mixer->setVolume(v, std::nanf(""));
    EXPECT_EQ(mixer->mixVolume(v), 0);
}

TEST_F(MixerAudio, AnEndedVoiceNeverNamesTheNextVoiceOnItsChannel) {
    const auto clip = tone(0.02f);
    const fb::VoiceId old = mixer->start(clip, false, 1, false);
    ASSERT_TRUE(within(2.0, [&] { return !mixer->isPlaying(old); }));
    mixer->update();
    std::vector<fb::VoiceId> next;
    // Several long voices are started because the test does not choose their channels; one of them
    // may get the channel the old voice had.
    for (int i = 0; i < 4; ++i) next.push_back(mixer->start(tone(1), true, 1, false));
    EXPECT_FALSE(mixer->isPlaying(old));
    // Stopping the stale id must leave alone whatever plays on its former channel now.
    mixer->stop(old);
    for (fb::VoiceId v : next) EXPECT_TRUE(mixer->isPlaying(v));
}

TEST_F(MixerAudio, MoreVoicesThanChannelsAreRefusedNotCrashed) {
    const auto clip = tone(1);
    int started = 0, refused = 0;
    // A start that finds no free channel returns 0 and counts as refused. The clips loop, so no
    // channel becomes free while the 64 starts are made.
    for (int i = 0; i < 64; ++i) (mixer->start(clip, true, 1, false) ? started : refused)++;
    EXPECT_GT(started, 0);
    EXPECT_GT(refused, 0);
    EXPECT_EQ(mixer->start(nullptr, false, 1, false), 0u);
    EXPECT_EQ(mixer->start(std::make_shared<fb::AudioClip>(), false, 1, false), 0u) << "an empty clip";
}

// The clip's rate of 22050 needs a conversion, and the mixer keeps the converted copy. The inner
// block drops the test's own reference, and the copy is gone after the next update.
TEST_F(MixerAudio, ConvertedClipsAreFreedOnceNobodyHoldsThem) {
    {
        auto clip = tone(0.02f);
        const fb::VoiceId v = mixer->start(clip, false, 1, false);
        EXPECT_EQ(mixer->cachedClips(), 1u);
        ASSERT_TRUE(within(2.0, [&] { return !mixer->isPlaying(v); }));
    }
    mixer->update();
    EXPECT_EQ(mixer->cachedClips(), 0u);
}

TEST_F(MixerAudio, AClipInTheDevicesFormatPlaysFromItsOwnSamplesWhichItsVoiceHolds) {
    auto clip = tone(0.05f, fb::kClipRate);
    // A weak reference shows whether the clip is still alive without keeping it so.
    const std::weak_ptr<const fb::AudioClip> watch = clip;
    const fb::VoiceId v = mixer->start(clip, false, 1, false);
    ASSERT_NE(v, 0u);
    EXPECT_EQ(mixer->cachedClips(), 0u) << "no converted copy";
    // From here on only the mixer can be holding the clip.
    clip.reset();
    EXPECT_FALSE(watch.expired()) << "the mixer still reads the samples";
    ASSERT_TRUE(within(2.0, [&] { return !mixer->isPlaying(v); }));
    mixer->update();
    EXPECT_TRUE(watch.expired()) << "let go once played";

    // Stopped, a voice lets go of its clip at once; the channel plays the next clip.
    auto loop = tone(1, fb::kClipRate);
    const std::weak_ptr<const fb::AudioClip> watchLoop = loop;
    const fb::VoiceId w = mixer->start(loop, true, 1, false);
    loop.reset();
    // No update is run between the stop and the check: stopping has to release the clip by itself,
    // without waiting for the end of playback.
    mixer->stop(w);
    EXPECT_TRUE(watchLoop.expired());
    const fb::VoiceId next = mixer->start(tone(1, fb::kClipRate), true, 1, false);
    EXPECT_TRUE(mixer->isPlaying(next));
}

// Puts the same floats through SDL's own conversion and through makeClip, then compares the 16-bit
// results. The first 13 are edge cases, and the 2000 after them are a waveform for the ordinary
// range.
TEST(MixerClips, AClipMadeFromFloatsHoldsWhatSdlGaveTheDeviceForThem) {
    // The samples as the device got them when clips were floats converted at their first play:
    // clipped to [-1, 1], not finite ones silent, then SDL's float to 16-bit conversion.
    std::vector<float> floats = {1.0f,      -1.0f,        1.5f,          -3.0f,        0.99999f,
                                 -0.99999f, 0.5f / 32767, -0.5f / 32767, 2.5f / 32767, std::nanf(""),
                                 INFINITY,  -INFINITY,    0.0f};
    // The peak is at most 0.97 + 0.0012 = 0.9712, so none of these samples is clipped.
    for (int i = 0; i < 2000; ++i)
        floats.push_back(0.97f * std::sin(float(i) * 0.043f) + 0.0001f * float(i % 13));
    // Finiteness is tested before clamping, since clamping would pass a NaN through and turn an
    // infinity into full level instead of silence.
    std::vector<float> clamped(floats.size());
    std::transform(floats.begin(), floats.end(), clamped.begin(),
                   [](float s) { return std::isfinite(s) ? std::clamp(s, -1.0f, 1.0f) : 0.0f; });
    // Rate and channel count are the same on both sides, so only the sample format changes and the
    // number of samples stays the same.
    SDL_AudioStream* stream =
        SDL_NewAudioStream(AUDIO_F32SYS, 1, fb::kClipRate, AUDIO_S16SYS, 1, fb::kClipRate);
    ASSERT_NE(stream, nullptr) << SDL_GetError();
    ASSERT_EQ(SDL_AudioStreamPut(stream, clamped.data(), int(clamped.size() * sizeof(float))), 0);
    // Tells the stream that no more input follows, so whatever it still buffers becomes available
    // to the read below.
    ASSERT_EQ(SDL_AudioStreamFlush(stream), 0);
    std::vector<int16_t> device(floats.size());
    const int got = SDL_AudioStreamGet(stream, device.data(), int(device.size() * sizeof(int16_t)));
    SDL_FreeAudioStream(stream);
    ASSERT_EQ(got, int(device.size() * sizeof(int16_t)));

    const auto clip = fb::makeClip("probe", floats);
    EXPECT_EQ(clip->sampleRate, fb::kClipRate);
    // Fatal, because the loop below indexes both arrays by the same position.
    ASSERT_EQ(clip->samples.size(), device.size());
    // SDL rounds to nearest in its vector loop and truncates in the few samples left after it: there
    // a sample may differ by one step (-90 dB), as SDL's own output would with another length.
    size_t exact = 0;
    for (size_t i = 0; i < device.size(); ++i) {
        ASSERT_LE(std::abs(int(clip->samples[i]) - int(device[i])), 1)
            << "sample " << i << " of " << floats[i];
        exact += clip->samples[i] == device[i];
    }
    // Of the 2013 samples, at most 16 may be off by that one step, which leaves room for the tail
    // only.
    EXPECT_GE(exact, device.size() - 16);
    // The edge cases stand at the front, well away from the tail, so they have to match exactly.
    for (size_t i = 0; i < 13; ++i)
        EXPECT_EQ(clip->samples[i], device[i]) << "sample " << i << " of " << floats[i];
}

TEST_F(MixerAudio, SourcesPlayThroughTheEngineWithTheirMuteFlag) {
    fb::Engine engine;
    // Taken before the move, which leaves the fixture's pointer empty. The engine owns the mixer
    // from then on, so this pointer is valid only while the engine keeps it.
    fb::MixerAudioBackend* raw = mixer.get();
    engine.audio().setBackend(std::move(mixer));
    fb::SceneObject& o = engine.createObject("speaker");
    auto& src = o.addComponent<fb::AudioSource>();
    src.clip = tone(1);
    src.loop = true;
    src.play();
    engine.frame(1.0f / 60);
    EXPECT_TRUE(src.isPlaying());
    // The converted copy shows that the sound went through this mixer and not through the silent
    // backend.
    EXPECT_EQ(raw->cachedClips(), 1u);
    src.mute = true;
    engine.frame(1.0f / 60);
    EXPECT_TRUE(src.isPlaying()) << "muted is still playing";
    src.stop();
    EXPECT_FALSE(src.isPlaying());
    src.play();
    o.setActive(false);
    EXPECT_FALSE(src.isPlaying()) << "deactivating the object stops its sound";
}

TEST(SilentAudio, NoDeviceMeansNoMixerAndTheGameKeepsPlayingSilently) {
    const char* before = std::getenv("SDL_AUDIODRIVER");
    // Copied into a string because the pointer from getenv may no longer be valid once setenv has
    // changed the variable.
    const std::string saved = before ? before : "";
    setenv("SDL_AUDIODRIVER", "no-such-device", 1);
    std::string error;
    auto mixer = fb::MixerAudioBackend::open(error);
    // Puts the variable back before anything is checked, since later tests in this process read it
    // when they open a mixer. If it was not set before, it is removed, not left empty.
    if (before)
        setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
    else
        unsetenv("SDL_AUDIODRIVER");
    EXPECT_EQ(mixer, nullptr);
    EXPECT_FALSE(error.empty());

    // The engine's own backend is the silent one; sources still report playing for the clip's length.
    fb::Engine engine;
    fb::SceneObject& o = engine.createObject("speaker");
    auto& src = o.addComponent<fb::AudioSource>();
    src.clip = tone(0.5f);
    src.play();
    engine.frame(1.0f / 60);
    EXPECT_TRUE(src.isPlaying());
    EXPECT_NE(dynamic_cast<fb::SilentAudioBackend*>(&engine.audio().backend()), nullptr);
    // With the frame before, this makes just over 1 s of engine time, about twice the clip's 0.5
    // s, so the source must have ended.
    engine.runFrames(60, 1.0f / 60);
    EXPECT_FALSE(src.isPlaying());
}

}  // namespace
