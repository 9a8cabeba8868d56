// Audio sources: play from the start, stop, is-playing for the clip's real-time length on the
// silent backend, loops, mute and volume reaching the backend, and voices ending with their source.

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/audio.h"
#include "support/engine_fixture.h"

namespace {

using fbtest::EngineTest;

// Builds a silent clip whose length comes only from its sample count: seconds times the clip's own
// sample rate, cut to a whole number.
fb::AudioClipRef clipOf(float seconds) {
    auto c = std::make_shared<fb::AudioClip>();
    c->name = "tone";
    c->samples.assign(size_t(seconds * float(c->sampleRate)), 0);
    return c;
}

// Keeps every call; voices play until stopped unless the test ends them.
struct RecordingBackend : fb::AudioBackend {
    struct Voice {
        fb::VoiceId id;
        bool loop;
        float volume;
        bool mute;
        bool playing;
    };
    // Borrowed from the fixture. The audio system takes ownership of the backend, so the records
    // live outside it where the test can read them.
    std::vector<Voice>* voices;
    std::vector<std::string>* log;
    fb::VoiceId next = 1;
    RecordingBackend(std::vector<Voice>* v, std::vector<std::string>* l) : voices(v), log(l) {}
    // Returns null for an unknown id. Stopped voices are still found, and the pointer holds only
    // until the next start, which may move the vector's contents.
    Voice* find(fb::VoiceId id) const {
        for (auto& v : *voices)
            if (v.id == id) return &v;
        return nullptr;
    }
    // Ids run from 1 in order of starting, which lets a test name them in the expected log. The
    // clip is ignored.
    fb::VoiceId start(const fb::AudioClipRef&, bool loop, float volume, bool mute) override {
        voices->push_back({next, loop, volume, mute, true});
        log->push_back("start " + std::to_string(next) + (mute ? " muted" : ""));
        return next++;
    }
    // The record is kept and only marked as stopped, so a test can still inspect it. The call is
    // logged even if the id is unknown.
    void stop(fb::VoiceId id) override {
        if (auto* v = find(id)) v->playing = false;
        log->push_back("stop " + std::to_string(id));
    }
    bool isPlaying(fb::VoiceId id) const override {
        auto* v = find(id);
        return v && v->playing;
    }
    // Not logged, unlike mute; tests read the volume from the voice record.
    void setVolume(fb::VoiceId id, float volume) override {
        if (auto* v = find(id)) v->volume = volume;
    }
    void setMute(fb::VoiceId id, bool mute) override {
        if (auto* v = find(id)) v->mute = mute;
        log->push_back("mute " + std::to_string(id) + (mute ? " on" : " off"));
    }
};

class Audio : public EngineTest {
  protected:
    // Makes a new object for each call, with the clip set but nothing playing yet.
    fb::AudioSource& source(float clipSeconds = 0.5f) {
        auto& s = e().createObject("speaker").addComponent<fb::AudioSource>();
        s.clip = clipOf(clipSeconds);
        return s;
    }
    // A new recorder numbers its voices from 1 again but does not empty the two vectors, so a test
    // that installs several clears them itself.
    void useRecorder() { e().audio().setBackend(std::make_unique<RecordingBackend>(&voices, &log)); }
    std::vector<RecordingBackend::Voice> voices;
    std::vector<std::string> log;
};

// Checks at 0.45 and 0.55 seconds, on either side of the clip's half second. The voice must also
// leave the count, not just report silence.
TEST_F(Audio, ASilentVoicePlaysForItsClipsLengthInRealTime) {
    auto& s = source(0.5f);
    EXPECT_FALSE(s.isPlaying());
    s.play();
    EXPECT_TRUE(s.isPlaying());
    seconds(0.45f);
    EXPECT_TRUE(s.isPlaying());
    seconds(0.1f);
    EXPECT_FALSE(s.isPlaying());
    EXPECT_EQ(e().audio().voiceCount(), 0u);

    // Game time does not matter: slowed or paused, the sound ends when a listener hears it end.
    for (float scale : {0.25f, 0.0f}) {
        e().time().timeScale = scale;
        s.play();
        seconds(0.45f);
        EXPECT_TRUE(s.isPlaying());
        seconds(0.1f);
        EXPECT_FALSE(s.isPlaying()) << scale;
    }
}

// The log fixes the order: the old voice is stopped before the new one starts, so one source never
// holds two.
TEST_F(Audio, PlayingAgainRestartsFromTheBeginning) {
    useRecorder();
    auto& s = source();
    s.play();
    s.play();
    EXPECT_EQ(log, (std::vector<std::string>{"start 1", "stop 1", "start 2"}));
    EXPECT_TRUE(s.isPlaying());
    EXPECT_EQ(e().audio().voiceCount(), 1u);

    // On the silent backend the restart gives the full length again.
    e().audio().setBackend(nullptr);
    // The second play comes at 0.3 seconds. At 0.7 the first would have ended at 0.5, but the
    // restart is only 0.4 into its clip; 0.15 later it has passed the full half second.
    s.play();
    seconds(0.3f);
    s.play();
    seconds(0.4f);
    EXPECT_TRUE(s.isPlaying());
    seconds(0.15f);
    EXPECT_FALSE(s.isPlaying());
}

TEST_F(Audio, ALoopPlaysUntilStopped) {
    auto& s = source(0.2f);
    s.loop = true;
    s.play();
    // Fifteen times the length of the 0.2 second clip.
    seconds(3);
    EXPECT_TRUE(s.isPlaying());
    s.stop();
    EXPECT_FALSE(s.isPlaying());
    s.stop();  // stopping twice is harmless
    EXPECT_FALSE(s.isPlaying());
}

TEST_F(Audio, MuteAndVolumeReachAPlayingVoice) {
    useRecorder();
    auto& s = source();
    s.loop = true;
    s.volume = 0.5f;
    s.play();
    ASSERT_EQ(voices.size(), 1u);
    EXPECT_FLOAT_EQ(voices[0].volume, 0.5f);

    s.mute = true;
    s.volume = 2.0f;  // held to 1
    // Changes to the source's fields reach the voice with the next frame, so a frame has to run
    // before the check.
    frames(1);
    EXPECT_TRUE(voices[0].mute);
    EXPECT_FLOAT_EQ(voices[0].volume, 1.0f);
    EXPECT_TRUE(s.isPlaying());  // a muted source still plays, silently

    // The global mute covers everything without touching the sources' flags.
    s.mute = false;
    frames(1);
    EXPECT_FALSE(voices[0].mute);
    // The global mute acts at once, with no frame in between, and a source started while it is on
    // begins muted.
    e().audio().setMuted(true);
    EXPECT_TRUE(voices[0].mute);
    EXPECT_FALSE(s.mute);
    auto& other = source();
    other.play();
    EXPECT_TRUE(voices.back().mute);
    e().audio().setMuted(false);
    EXPECT_FALSE(voices[0].mute);
    EXPECT_FALSE(voices.back().mute);

    // NaN fails every ordered comparison, so an ordinary clamp can let it through; here it must
    // arrive as silence.
    s.volume = std::nanf("");
    frames(1);
    EXPECT_FLOAT_EQ(voices[0].volume, 0.0f);
}

// Runs five ways of losing a source. The voice loops, so it could not have ended by itself, and a
// single record shows that nothing was started again.
TEST_F(Audio, AVoiceEndsWithItsSource) {
    struct Case {
        const char* name;
        void (*end)(fb::Engine&, fb::AudioSource&);
    };
    const Case cases[] = {
        {"object deactivated", [](fb::Engine&, fb::AudioSource& s) { s.object().setActive(false); }},
        {"parent deactivated",
         [](fb::Engine& e, fb::AudioSource& s) {
             // The source's own object stays active; only its new parent is switched off, so the
             // stop has to follow from the hierarchy.
             auto& parent = e.createObject("parent");
             s.object().setParent(&parent);
             parent.setActive(false);
         }},
        {"source disabled", [](fb::Engine&, fb::AudioSource& s) { s.setEnabled(false); }},
        {"object destroyed", [](fb::Engine& e, fb::AudioSource& s) { e.destroy(&s.object()); }},
        {"source destroyed", [](fb::Engine& e, fb::AudioSource& s) { e.destroy(&s); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Drops the records of the previous case, so that voices[0] belongs to the source made
        // below.
        voices.clear();
        log.clear();
        useRecorder();
        auto& s = source();
        s.loop = true;
        s.play();
        c.end(e(), s);
        // Destruction is deferred to the end of a frame, so the last two cases need one to take
        // effect.
        frames(1);
        ASSERT_EQ(voices.size(), 1u);
        EXPECT_FALSE(voices[0].playing);
        EXPECT_EQ(e().audio().voiceCount(), 0u);
    }
}

TEST_F(Audio, PlayOnAwakePlaysOnEachActivationAndInactiveSourcesStaySilent) {
    auto& o = e().createObject("speaker");
    o.setActive(false);
    auto& s = o.addComponent<fb::AudioSource>();
    s.clip = clipOf(0.5f);
    // Asking an inactive source to play does nothing, and the request is not remembered.
    s.play();
    EXPECT_FALSE(s.isPlaying());
    s.playOnAwake = true;
    o.setActive(true);
    EXPECT_TRUE(s.isPlaying());
    o.setActive(false);
    EXPECT_FALSE(s.isPlaying());
    // The second activation plays again, so playOnAwake is tied to enabling and not to the single
    // awake call.
    o.setActive(true);
    EXPECT_TRUE(s.isPlaying());

    auto& empty = e().createObject("empty").addComponent<fb::AudioSource>();
    empty.play();  // no clip: nothing plays, nothing fails
    EXPECT_FALSE(empty.isPlaying());
}

// Swapping the backend starts playing loops again on the new one, while a one-shot sound is
// dropped. Both clips last ten seconds, so neither could have run out.
TEST_F(Audio, ANewBackendTakesOverTheLoopsThatArePlaying) {
    auto& music = source(10);
    music.loop = true;
    music.play();
    auto& effect = source(10);
    effect.play();
    useRecorder();
    EXPECT_TRUE(music.isPlaying());
    EXPECT_FALSE(effect.isPlaying());
    ASSERT_EQ(voices.size(), 1u);
    EXPECT_TRUE(voices[0].loop);
}

}  // namespace
