// Sound through SDL2_mixer (on SDL's dummy device) and the silent fallback when there is no device.

#include <gtest/gtest.h>

#include <SDL.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

#include "platform/audio/audio.h"
#include "platform/core/engine.h"
#include "platform/sdl/mixer_audio.h"

namespace {

fb::AudioClipRef tone(float seconds) {
    auto c = std::make_shared<fb::AudioClip>();
    c->name = "tone";
    c->sampleRate = 22050;
    c->samples.resize(size_t(seconds * 22050));
    for (size_t i = 0; i < c->samples.size(); ++i) c->samples[i] = 0.3f * std::sin(float(i) * 0.1f);
    return c;
}

// Waits (real time: the device plays in real time) until `done` or a second has passed.
template <class F>
bool within(double seconds, F done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return done();
}

class MixerAudio : public ::testing::Test {
  protected:
    void SetUp() override {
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
    ASSERT_NE(v, 0u);
    EXPECT_TRUE(mixer->isPlaying(v));
    EXPECT_TRUE(within(2.0, [&] { return !mixer->isPlaying(v); })) << "a short clip ends";

    const fb::VoiceId w = mixer->start(clip, false, 1, false);
    EXPECT_NE(w, v) << "every start is a new voice";
    mixer->stop(w);
    EXPECT_FALSE(mixer->isPlaying(w));
    mixer->stop(w);  // twice is harmless
    mixer->stop(12345);
}

TEST_F(MixerAudio, LoopingVoicesOutlastTheirClipUntilStopped) {
    const fb::VoiceId v = mixer->start(tone(0.03f), true, 1, false);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    mixer->update();
    EXPECT_TRUE(mixer->isPlaying(v));
    mixer->stop(v);
    EXPECT_FALSE(mixer->isPlaying(v));
}

TEST_F(MixerAudio, MuteAndVolumeSetTheChannelLevel) {
    const fb::VoiceId v = mixer->start(tone(1), true, 0.5f, false);
    EXPECT_EQ(mixer->mixVolume(v), 64);
    mixer->setMute(v, true);
    EXPECT_EQ(mixer->mixVolume(v), 0);
    mixer->setVolume(v, 1.0f);
    EXPECT_EQ(mixer->mixVolume(v), 0) << "still muted";
    mixer->setMute(v, false);
    EXPECT_EQ(mixer->mixVolume(v), 128);
    mixer->setVolume(v, 7.0f);  // out of range: clamped
    EXPECT_EQ(mixer->mixVolume(v), 128);
    mixer->setVolume(v, std::nanf(""));
    EXPECT_EQ(mixer->mixVolume(v), 0);
}

TEST_F(MixerAudio, AnEndedVoiceNeverNamesTheNextVoiceOnItsChannel) {
    const auto clip = tone(0.02f);
    const fb::VoiceId old = mixer->start(clip, false, 1, false);
    ASSERT_TRUE(within(2.0, [&] { return !mixer->isPlaying(old); }));
    mixer->update();
    std::vector<fb::VoiceId> next;
    for (int i = 0; i < 4; ++i) next.push_back(mixer->start(tone(1), true, 1, false));
    EXPECT_FALSE(mixer->isPlaying(old));
    mixer->stop(old);
    for (fb::VoiceId v : next) EXPECT_TRUE(mixer->isPlaying(v));
}

TEST_F(MixerAudio, MoreVoicesThanChannelsAreRefusedNotCrashed) {
    const auto clip = tone(1);
    int started = 0, refused = 0;
    for (int i = 0; i < 64; ++i) (mixer->start(clip, true, 1, false) ? started : refused)++;
    EXPECT_GT(started, 0);
    EXPECT_GT(refused, 0);
    EXPECT_EQ(mixer->start(nullptr, false, 1, false), 0u);
    EXPECT_EQ(mixer->start(std::make_shared<fb::AudioClip>(), false, 1, false), 0u) << "an empty clip";
}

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

TEST_F(MixerAudio, SourcesPlayThroughTheEngineWithTheirMuteFlag) {
    fb::Engine engine;
    fb::MixerAudioBackend* raw = mixer.get();
    engine.audio().setBackend(std::move(mixer));
    fb::SceneObject& o = engine.createObject("speaker");
    auto& src = o.addComponent<fb::AudioSource>();
    src.clip = tone(1);
    src.loop = true;
    src.play();
    engine.frame(1.0f / 60);
    EXPECT_TRUE(src.isPlaying());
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
    const std::string saved = before ? before : "";
    setenv("SDL_AUDIODRIVER", "no-such-device", 1);
    std::string error;
    auto mixer = fb::MixerAudioBackend::open(error);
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
    engine.runFrames(60, 1.0f / 60);
    EXPECT_FALSE(src.isPlaying());
}

}  // namespace
