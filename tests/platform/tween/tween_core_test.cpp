// The tween core through the fluent face: timing, start values, loops, sequences, kills, order
// and lifetime. Time is driven through the engine's frames.

#include <functional>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/tween/fluent.h"
#include "platform/tween/tween_manager.h"
#include "support/engine_fixture.h"
#include "support/log_watch.h"

namespace {

using fb::Ease;
using fb::LoopType;
using fb::Vec3;
namespace tw = fb::tw;

class TweenCore : public fbtest::EngineTest {
  protected:
    // A step that is exact in binary, so that times on the timeline are hit exactly.
    static constexpr float kExact = 1.0f / 64.0f;
    void exactFrames(int n) { engine->runFrames(n, kExact); }
    fb::SceneObject& object(const char* name = "o") { return e().createObject(name); }
    float x(fb::SceneObject& o) { return o.position().x; }
    std::string at(const char* what) {
        return std::string(what) + "@" + std::to_string(e().time().frameCount);
    }
    std::vector<std::string> log;
};

TEST_F(TweenCore, FluentDefaultIsOutQuadAndEndsOnTheFrameItsTimeIsReached) {
    auto& o = object();
    auto t = tw::move(o, {10, 0, 0}, 1.0f).onComplete([&] { log.push_back(at("done")); });
    frames(30);
    EXPECT_NEAR(x(o), 10 * 0.75f, 1e-3f);  // out-quad at half time
    frames(29);
    EXPECT_TRUE(t.isActive());
    frames(1);
    EXPECT_FALSE(t.isActive());
    EXPECT_EQ(x(o), 10.0f);
    EXPECT_EQ(log, (std::vector<std::string>{"done@60"}));
}

TEST_F(TweenCore, StartValueIsReadWhenTheDelayIsOverNotWhenMade) {
    auto& o = object();
    tw::moveX(o, 10, 1.0f).delay(0.5f).ease(Ease::Linear);
    frames(15);
    EXPECT_EQ(x(o), 0.0f);  // nothing moves during the delay
    o.setPosition({4, 0, 0});
    frames(15);
    EXPECT_NEAR(x(o), 4.0f, 1e-3f);  // starts from where the object is now
    frames(30);
    EXPECT_NEAR(x(o), 7.0f, 1e-3f);
}

TEST_F(TweenCore, MadeDuringAFrameFirstAdvancesInTheNextFrame) {
    // Made in `update`: the tween step of the same frame leaves it alone.
    struct Starter : fb::Component {
        fb::SceneObject* target = nullptr;
        bool made = false;
        void update() override {
            if (!made) tw::moveX(*target, 1, 0.0f);
            made = true;
        }
    };
    auto& o = object();
    o.addComponent<Starter>().target = &o;
    frames(1);
    EXPECT_EQ(x(o), 0.0f);
    frames(1);
    EXPECT_EQ(x(o), 1.0f);
}

TEST_F(TweenCore, LeftoverTimeOfAStepCarriesIntoTheNextExactly) {
    auto& o = object();
    int done = 0;
    auto seq = tw::sequence()
                   .append(tw::moveX(o, 1, 0.5f).ease(Ease::Linear))
                   .append(tw::moveX(o, 3, 0.5f).ease(Ease::Linear))
                   .onComplete([&] { ++done; });
    engine->runFrames(3, 0.2f);  // t = 0.6: the second step has had 0.1 s of its 0.5 s
    EXPECT_NEAR(x(o), 1.0f + 2.0f * 0.2f, 1e-4f);
    engine->runFrames(1, 0.2f);
    EXPECT_TRUE(seq.isActive());
    engine->runFrames(1, 0.2f);  // t = 1.0: finished on this frame, not one later
    EXPECT_FALSE(seq.isActive());
    EXPECT_EQ(done, 1);
    EXPECT_FLOAT_EQ(x(o), 3.0f);
}

TEST_F(TweenCore, TwoHalfSecondStepsFinishAtOneSecondAtSixtyFramesPerSecond) {
    auto& o = object();
    int doneAt = 0;
    tw::sequence().append(tw::moveX(o, 1, 0.5f)).append(tw::moveX(o, 2, 0.5f)).onComplete([&] {
        doneAt = int(e().time().frameCount);
    });
    frames(61);
    EXPECT_EQ(doneAt, 60);
}

TEST_F(TweenCore, SequenceTimelineOfAppendJoinInsertIntervalsAndCallbacks) {
    auto& a = object("a");
    auto& b = object("b");
    auto& c = object("c");
    auto note = [this](const char* what) { return [this, what] { log.push_back(at(what)); }; };
    tw::sequence()
        .prependInterval(0.25f)
        .append(tw::moveX(a, 1, 0.5f).onComplete(note("A")))
        .join(tw::moveY(b, 1, 0.25f).onComplete(note("B")))
        .appendInterval(0.25f)
        .appendCallback(note("callback"))
        .insert(0.0f, tw::moveZ(c, 1, 0.125f).onComplete(note("C")))
        .onComplete(note("sequence"));
    exactFrames(16);  // t = 0.25: the joined step starts with the appended one, after the interval
    EXPECT_EQ(a.position().x, 0.0f);
    EXPECT_EQ(b.position().y, 0.0f);
    exactFrames(70);
    // Frames of 1/64 s: C ends at 0.125, B at 0.5, A at 0.75, the callback and the end at 1.0.
    EXPECT_EQ(log, (std::vector<std::string>{"C@8", "B@32", "A@48", "callback@64", "sequence@64"}));
}

TEST_F(TweenCore, StepsOfASequenceReadTheirStartWhenTheirTurnComes) {
    // A callback placed before a step sets what that step starts from.
    auto& o = object();
    tw::sequence()
        .appendInterval(0.25f)
        .appendCallback([&] {
            o.setPosition({-100, 0, 0});
        })
        .append(tw::moveX(o, 0, 0.5f).ease(Ease::Linear));
    exactFrames(32);  // 0.25 s into the move
    EXPECT_NEAR(x(o), -50.0f, 1e-3f);
}

struct LoopCase {
    LoopType type;
    int loops;
    float seconds;
    float expected;
    bool active;
};

TEST_F(TweenCore, LoopKinds) {
    // A linear move from 0 to 10 over 0.5 s.
    const LoopCase cases[] = {
        {LoopType::Restart, 2, 0.25f, 5, true},      {LoopType::Restart, 2, 0.5f, 10, true},
        {LoopType::Restart, 2, 0.625f, 2.5f, true},  {LoopType::Restart, 2, 1.0f, 10, false},
        {LoopType::Yoyo, 2, 0.625f, 7.5f, true},     {LoopType::Yoyo, 2, 1.0f, 0, false},
        {LoopType::Yoyo, 3, 1.25f, 5, true},         {LoopType::Incremental, 2, 0.75f, 15, true},
        {LoopType::Incremental, 2, 1.0f, 20, false}, {LoopType::Incremental, -1, 2.25f, 45, true},
        {LoopType::Yoyo, -1, 10.25f, 5, true},       {LoopType::Yoyo, -1, 10.625f, 7.5f, true},
        {LoopType::Restart, -1, 100.0f, 10, true},
    };
    for (const LoopCase& lc : cases) {
        SCOPED_TRACE(testing::Message()
                     << "type " << int(lc.type) << " loops " << lc.loops << " at " << lc.seconds);
        auto& o = object();
        int completions = 0;
        auto t = tw::moveX(o, 10, 0.5f).ease(Ease::Linear).loops(lc.loops, lc.type).onComplete([&] {
            ++completions;
        });
        exactFrames(int(lc.seconds * 64));
        EXPECT_NEAR(x(o), lc.expected, 1e-3f);
        EXPECT_EQ(t.isActive(), lc.active);
        EXPECT_EQ(completions, lc.active ? 0 : 1);
        t.kill();
        e().destroy(&o);
    }
}

// Whole positions (of a root and of a child), local positions, scales and values take the step's
// short path while they stay inside a play: on every kind of loop each shows the curve of the play
// it is in, mirrored on a yoyo's way back and moved on by the plays before it when incremental.
TEST_F(TweenCore, WholeVectorsAndValuesFollowThePlayTheyAreInOnEveryLoopKind) {
    auto& parent = object("parent");
    parent.setLocalPosition({5, 0, 0});
    parent.setLocalEulerAngles({0, 90, 0});
    float value = 0;
    struct Drive {
        const char* name;
        Vec3 start;
        std::function<tw::Tween(fb::SceneObject&, const Vec3&)> make;
        std::function<Vec3(const fb::SceneObject&)> read;
    };
    const Drive drives[] = {
        {"root position", Vec3(0), [](auto& o, auto& to) { return tw::move(o, to, 0.5f); },
         [](auto& o) { return o.position(); }},
        {"child position", Vec3(0),
         [&](auto& o, auto& to) {
             o.setParent(&parent, false);
             o.setPosition(Vec3(0));
             return tw::move(o, to, 0.5f);
         },
         [](auto& o) { return o.position(); }},
        {"local position", Vec3(0), [](auto& o, auto& to) { return tw::localMove(o, to, 0.5f); },
         [](auto& o) { return o.localPosition(); }},
        {"scale", Vec3(1), [](auto& o, auto& to) { return tw::scale(o, to, 0.5f); },
         [](auto& o) { return o.localScale(); }},
        {"value", Vec3(0),
         [&](auto&, auto& to) { return tw::value(0, to.x, 0.5f, [&](float v) { value = v; }); },
         [&](auto&) { return Vec3(value, 0, 0); }},
    };
    const Vec3 to{2, 4, 8};
    for (const Drive& d : drives) {
        for (LoopType type : {LoopType::Restart, LoopType::Yoyo, LoopType::Incremental}) {
            SCOPED_TRACE(testing::Message() << d.name << ", loop type " << int(type));
            auto& o = object(d.name);
            const Vec3 end = d.name == std::string("value") ? Vec3(to.x, 0, 0) : to;
            auto t = d.make(o, end).loops(-1, type);
            int frame = 0;
            // Inside the second, third and fourth plays of 0.5 s (32 frames each).
            for (int at : {40, 76, 116}) {
                exactFrames(at - frame);
                frame = at;
                const int play = at / 32;
                const float u = float(at % 32) / 32;
                const bool back = type == LoopType::Yoyo && play % 2 == 1;
                float s = fb::ease(Ease::OutQuad, back ? 1 - u : u);
                if (type == LoopType::Incremental) s += float(play);
                const Vec3 want = d.start + (end - d.start) * s;
                const Vec3 got = d.read(o);
                EXPECT_NEAR(got.x, want.x, 1e-4f) << "at frame " << at;
                EXPECT_NEAR(got.y, want.y, 1e-4f) << "at frame " << at;
                EXPECT_NEAR(got.z, want.z, 1e-4f) << "at frame " << at;
            }
            t.kill();
            e().destroy(&o);
        }
    }
}

TEST_F(TweenCore, YoyoMirrorsTheCurveOnTheWayBack) {
    auto& o = object();
    tw::moveX(o, 1, 1.0f).ease(Ease::InCubic).loops(2, LoopType::Yoyo);
    exactFrames(64 + 16);  // a quarter of the way back
    EXPECT_NEAR(x(o), fb::ease(Ease::InCubic, 0.75f), 1e-4f);
}

TEST_F(TweenCore, SequenceLoopsRestartFromTheFirstStepsValues) {
    auto& o = object();
    int loopsSeen = 0;
    auto seq = tw::sequence()
                   .appendInterval(0.25f)
                   .append(tw::moveX(o, 10, 0.25f).ease(Ease::Linear))
                   .appendCallback([&] { ++loopsSeen; })
                   .loops(3);
    exactFrames(32);
    EXPECT_EQ(x(o), 10.0f);
    exactFrames(8);  // into the second play's interval: the step has been set back to its start
    EXPECT_EQ(x(o), 0.0f);
    exactFrames(120);
    EXPECT_EQ(loopsSeen, 3);
    EXPECT_FALSE(seq.isActive());
    EXPECT_EQ(x(o), 10.0f);
}

TEST_F(TweenCore, KillWithAndWithoutCompletion) {
    auto& a = object("a");
    auto& b = object("b");
    int doneA = 0, doneB = 0;
    auto ta = tw::moveX(a, 10, 1.0f).onComplete([&] { ++doneA; });
    auto tb = tw::moveX(b, 10, 1.0f).delay(5).onComplete([&] { ++doneB; });
    frames(30);
    float reached = x(a);
    ta.kill();
    frames(30);
    EXPECT_EQ(x(a), reached);  // stays where it was
    EXPECT_EQ(doneA, 0);
    // Completing a tween still in its delay jumps to its end and runs its completion, once.
    b.setPosition({2, 0, 0});
    tb.kill(true);
    EXPECT_EQ(x(b), 10.0f);
    EXPECT_EQ(doneB, 1);
    tb.kill(true);
    frames(1);
    EXPECT_EQ(doneB, 1);
}

TEST_F(TweenCore, KillingASequenceStopsItsStepsAndCompletingItPlaysOutTheRestInOrder) {
    auto& a = object("a");
    auto& b = object("b");
    auto stepA = tw::moveX(a, 4, 1.0f).onComplete([&] { log.push_back("A"); });
    auto stopped = tw::sequence().append(stepA).appendCallback([&] { log.push_back("never"); });
    frames(30);
    float reached = x(a);
    stopped.kill();
    EXPECT_FALSE(stepA.isActive());
    frames(60);
    EXPECT_EQ(x(a), reached);
    EXPECT_TRUE(log.empty());

    auto done = tw::sequence()
                    .append(tw::moveX(b, 1, 1.0f).onComplete([&] { log.push_back("first"); }))
                    .appendCallback([&] { log.push_back("callback"); })
                    .append(tw::moveY(b, 2, 1.0f).onComplete([&] { log.push_back("second"); }))
                    .onComplete([&] { log.push_back("sequence"); });
    frames(10);
    done.kill(true);
    EXPECT_EQ(log, (std::vector<std::string>{"first", "callback", "second", "sequence"}));
    EXPECT_EQ(b.position(), Vec3(1, 2, 0));
}

TEST_F(TweenCore, KillByTargetWithCompletionRunsInCreationOrder) {
    auto& o = object();
    auto& other = object("other");
    tw::moveX(o, 5, 1.0f).onComplete([&] { log.push_back("x"); });
    tw::scale(o, 2.0f, 3.0f).onComplete([&] { log.push_back("scale"); });
    tw::moveX(other, 5, 1.0f).onComplete([&] { log.push_back("other"); });
    frames(5);
    EXPECT_TRUE(tw::isTweening(o));
    EXPECT_EQ(tw::kill(o, true), 2);
    EXPECT_EQ(log, (std::vector<std::string>{"x", "scale"}));
    EXPECT_EQ(x(o), 5.0f);
    EXPECT_EQ(o.localScale(), Vec3(2.0f));
    EXPECT_FALSE(tw::isTweening(o));
    EXPECT_TRUE(tw::isTweening(other));
    EXPECT_EQ(tw::kill(other), 1);
    frames(100);
    EXPECT_EQ(log.size(), 2u);
}

TEST_F(TweenCore, CompletionsRunInCreationOrderAndAKilledTweensCompletionNeverRuns) {
    auto& a = object("a");
    auto& b = object("b");
    auto& c = object("c");
    tw::Tween tc;
    tw::moveX(a, 1, 0.5f).onComplete([&] {
        log.push_back(at("a"));
        tc.kill();
        // Made inside the tween step: waits for the next frame even with no duration.
        tw::moveX(a, 2, 0.0f).onComplete([&] { log.push_back(at("made")); });
    });
    tw::moveX(b, 1, 0.5f).onComplete([&] { log.push_back(at("b")); });
    tc = tw::moveX(c, 1, 0.5f).onComplete([&] { log.push_back(at("c")); });
    frames(31);
    EXPECT_EQ(log, (std::vector<std::string>{"a@30", "b@30", "made@31"}));
}

TEST_F(TweenCore, DestroyedTargetKillsTheTweenSilently) {
    struct Destroyer : fb::Component {
        fb::SceneObject* victim = nullptr;
        int frame = 0;
        void update() override {
            if (++frame == 10) engine().destroy(victim);
        }
    };
    auto& target = object("target");
    auto& host = object("host");
    host.addComponent<Destroyer>().victim = &target;
    int completions = 0, updates = 0;
    auto t = tw::moveX(target, 10, 0.2f).onComplete([&] { ++completions; }).onUpdate([&] { ++updates; });
    frames(9);
    EXPECT_EQ(updates, 9);
    frames(1);  // destroyed in this frame's update: its tween step already skips it
    EXPECT_EQ(updates, 9);
    EXPECT_FALSE(t.isActive());
    frames(30);
    EXPECT_EQ(completions, 0);
}

// Whole moves, scales and values without callbacks take the step's shortest path, which checks
// only their clock and whether anything was destroyed: every other change in the middle of a play
// must still reach them before their next step, as it reaches every other tween.
TEST_F(TweenCore, ChangesInTheMiddleOfAPlayReachTweensOnTheShortestPath) {
    float value = 0;
    struct Drive {
        const char* name;
        std::function<tw::Tween(fb::SceneObject&)> make;  // 0 to 10 along x in 1 s, linear
        std::function<float(const fb::SceneObject&)> read;
    };
    const Drive drives[] = {
        {"position",
         [](auto& o) {
             return tw::move(o, {10, 0, 0}, 1.0f);
         },
         [](auto& o) { return o.position().x; }},
        {"local position",
         [](auto& o) {
             return tw::localMove(o, {10, 0, 0}, 1.0f);
         },
         [](auto& o) { return o.localPosition().x; }},
        {"scale",
         [](auto& o) {
             o.setLocalScale(Vec3(0));
             return tw::scale(o, {10, 0, 0}, 1.0f);
         },
         [](auto& o) { return o.localScale().x; }},
        {"value", [&](auto&) { return tw::value(0, 10, 1.0f, [&](float v) { value = v; }); },
         [&](auto&) { return value; }},
    };
    int updates = 0;
    struct Change {
        const char* name;
        // Done after 16 frames of 1/64 s to the tween on `o`; `owner` is another object.
        std::function<void(tw::Tween&, fb::SceneObject& o, fb::SceneObject& owner)> make;
        float x;  // one frame later
        bool active;
        int updates;
    };
    const Change changes[] = {
        {"paused", [](auto& t, auto&, auto&) { t.pause(); }, 2.5f, true, 0},
        {"shorter", [&](auto& t, auto&, auto&) { e().tweens().setDuration(t.id(), 0.5f); },
         10 * (17.0f / 64) / 0.5f, true, 0},
        {"delayed", [&](auto& t, auto&, auto&) { t.delay(0.5f); }, 2.5f, true, 0},
        {"curved", [&](auto& t, auto&, auto&) { t.ease(Ease::InQuad); }, 10 * (17.0f / 64) * (17.0f / 64),
         true, 0},
        {"watched", [&](auto& t, auto&, auto&) { t.onUpdate([&] { ++updates; }); }, 10 * 17.0f / 64, true, 1},
        {"linked to what is destroyed",
         [&](auto& t, auto&, auto& owner) {
             t.link(owner);
             e().destroy(&owner);
         },
         2.5f, false, 0},
        // The world position of a root is its local one; under a parent it is not.
        {"moved under a parent",
         [&](auto&, auto& o, auto& owner) {
             owner.setLocalPosition({5, 0, 0});
             owner.setLocalEulerAngles({0, 90, 0});
             o.setParent(&owner);
         },
         10 * 17.0f / 64, true, 0},
    };
    for (const Drive& d : drives) {
        for (const Change& c : changes) {
            SCOPED_TRACE(testing::Message() << d.name << ", " << c.name);
            auto& o = object(d.name);
            auto& owner = object("owner");
            int completions = 0;
            updates = 0;
            auto t = d.make(o).ease(Ease::Linear).onComplete([&] { ++completions; });
            exactFrames(16);
            ASSERT_NEAR(d.read(o), 2.5f, 1e-4f);
            c.make(t, o, owner);
            exactFrames(1);
            EXPECT_NEAR(d.read(o), c.x, 1e-4f);
            EXPECT_EQ(t.isActive(), c.active);
            EXPECT_EQ(updates, c.updates);
            // Whatever goes on plays to its end (the delayed one last, 1.5 s after its start).
            t.play();
            exactFrames(96);
            EXPECT_EQ(completions, c.active ? 1 : 0);
            t.kill();
            e().destroy(&o);
            if (c.active) e().destroy(&owner);
        }
    }
}

// A target destroyed in the middle of a play, before the tween step or during it (by a tween that
// steps earlier), stops its tween on the short path at once: nothing moves it again and its
// completion never runs, while the other tweens go on.
TEST_F(TweenCore, ATargetDestroyedInTheMiddleOfAPlayStopsItsTweenOnTheShortPath) {
    using Make = std::function<tw::Tween(fb::SceneObject&)>;
    const Make makes[] = {
        [](auto& o) {
            return tw::move(o, {10, 0, 0}, 1.0f);
        },
        [](auto& o) {
            return tw::localMove(o, {10, 0, 0}, 1.0f);
        },
        [](auto& o) {
            return tw::scale(o, {10, 0, 0}, 1.0f);
        },
    };
    for (bool duringTheStep : {false, true}) {
        for (const Make& make : makes) {
            SCOPED_TRACE(testing::Message()
                         << "kind " << (&make - makes) << (duringTheStep ? ", in the step" : ""));
            auto& victim = object("victim");
            auto& bystander = object("bystander");
            fb::Ref<fb::SceneObject> ref(victim);
            int frame = 0, completions = 0;
            // Made first, so it steps before the victim's tween and can destroy its target there.
            auto killer = tw::value(0, 1, 10.0f, [&](float) {
                if (duringTheStep && frame == 16) e().destroy(ref.get());
            });
            auto t = make(victim).ease(Ease::Linear).onComplete([&] { ++completions; });
            auto other = tw::localMove(bystander, {10, 0, 0}, 1.0f).ease(Ease::Linear);
            exactFrames(16);
            frame = 16;
            if (!duringTheStep) e().destroy(&victim);
            exactFrames(1);
            EXPECT_FALSE(t.isActive());
            EXPECT_EQ(ref.get(), nullptr);
            EXPECT_NEAR(bystander.localPosition().x, 10 * 17.0f / 64, 1e-4f);
            exactFrames(64);
            EXPECT_EQ(completions, 0);
            EXPECT_FALSE(other.isActive());
            killer.kill();
            e().destroy(&bystander);
            exactFrames(1);
        }
    }
}

TEST_F(TweenCore, ADeactivatedTargetKeepsTweening) {
    auto& o = object();
    auto t = tw::moveX(o, 10, 1.0f).ease(Ease::Linear);
    frames(30);
    o.setActive(false);
    frames(15);
    EXPECT_TRUE(t.isActive());
    EXPECT_NEAR(x(o), 7.5f, 1e-3f);
}

TEST_F(TweenCore, UnscaledTweensRunWithTimeScaleZero) {
    auto& real = object("real");
    auto& game = object("game");
    e().time().timeScale = 0;
    tw::moveX(real, 10, 1.0f).ease(Ease::Linear).unscaled();
    tw::moveX(game, 10, 1.0f).ease(Ease::Linear);
    frames(30);
    EXPECT_NEAR(x(real), 5.0f, 1e-3f);
    EXPECT_EQ(x(game), 0.0f);
}

// Tweens that step together on the short path may run on different clocks: each keeps its own.
TEST_F(TweenCore, ScaledAndUnscaledTweensSideBySideKeepTheirOwnClocks) {
    auto& a = object("a");
    auto& b = object("b");
    auto& c = object("c");
    auto& d = object("d");
    e().time().timeScale = 0.5f;
    tw::move(a, {10, 0, 0}, 1.0f).ease(Ease::Linear).unscaled();
    tw::move(b, {10, 0, 0}, 1.0f).ease(Ease::Linear);
    tw::move(c, {10, 0, 0}, 1.0f).ease(Ease::Linear).unscaled();
    tw::move(d, {10, 0, 0}, 1.0f).ease(Ease::Linear);
    exactFrames(32);
    EXPECT_NEAR(x(a), 5.0f, 1e-4f);
    EXPECT_NEAR(x(b), 2.5f, 1e-4f);
    EXPECT_NEAR(x(c), 5.0f, 1e-4f);
    EXPECT_NEAR(x(d), 2.5f, 1e-4f);
}

TEST_F(TweenCore, PausedTweensHoldAndResume) {
    auto& o = object();
    auto t = tw::moveX(o, 10, 1.0f).ease(Ease::Linear);
    frames(30);
    t.pause();
    frames(30);
    EXPECT_NEAR(x(o), 5.0f, 1e-3f);
    t.play();
    frames(30);
    EXPECT_EQ(x(o), 10.0f);
}

// A setting changed in the middle of a play applies from the tween's next step, exactly as if
// the tween had been made with it: the step may not go on with what it worked out for the play.
TEST_F(TweenCore, SettingsChangedInTheMiddleOfAPlayApplyFromTheNextStep) {
    struct Case {
        const char* name;
        float duration;
        int loops;
        int framesBefore;  // of 1/64 s
        std::function<void(fb::TweenManager&, fb::TweenId)> change;
        float x;  // one frame after the change
        bool active;
    };
    const Case cases[] = {
        {"shorter duration", 1.0f, 1, 16, [](auto& m, auto id) { m.setDuration(id, 0.5f); },
         10 * (17.0f / 64) / 0.5f, true},
        {"duration past the time", 1.0f, 1, 16, [](auto& m, auto id) { m.setDuration(id, 0.25f); }, 10,
         false},
        {"loops ending inside the play", 0.25f, -1, 19,
         [](auto& m, auto id) { m.setLoops(id, 1, LoopType::Restart); }, 10, false},
        {"yoyo from now on", 0.25f, -1, 19, [](auto& m, auto id) { m.setLoops(id, -1, LoopType::Yoyo); },
         10 * (1 - 4.0f / 16), true},
        {"longer delay", 1.0f, 1, 16, [](auto& m, auto id) { m.setDelay(id, 0.5f); }, 10 * 16.0f / 64, true},
        {"another curve", 1.0f, 1, 16, [](auto& m, auto id) { m.setEase(id, Ease::InQuad); },
         10 * (17.0f / 64) * (17.0f / 64), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto& o = object(c.name);
        auto t = tw::moveX(o, 10, c.duration).ease(Ease::Linear).loops(c.loops);
        exactFrames(c.framesBefore);
        c.change(e().tweens(), t.id());
        exactFrames(1);
        EXPECT_NEAR(x(o), c.x, 1e-4f);
        EXPECT_EQ(t.isActive(), c.active);
        t.kill();
    }
}

TEST_F(TweenCore, UnlinkedSequencesAndValuesBelongToTheSceneAndLinkedOnesToTheirOwner) {
    e().registerScene(0, "Main", [](fb::Engine&, fb::Scene&) {});
    e().loadSceneNow(0);
    auto& keeper = object("keeper");
    e().dontDestroyOnLoad(keeper);
    int sceneCalls = 0, linkedCalls = 0;
    auto sceneBound = tw::value(0, 1, 10, [&](float) { ++sceneCalls; });
    auto linked = tw::sequence().appendInterval(10).onUpdate([&] { ++linkedCalls; }).link(keeper);
    frames(2);
    e().loadScene(0);
    frames(1);  // the load completes at the end of this frame
    int before = sceneCalls;
    frames(2);
    EXPECT_EQ(sceneCalls, before);
    EXPECT_FALSE(sceneBound.isActive());
    EXPECT_TRUE(linked.isActive());
    EXPECT_EQ(linkedCalls, 5);
}

TEST_F(TweenCore, TweensMadeWhileASceneIsBuiltBelongToThatScene) {
    static int* calls = nullptr;
    int n = 0;
    calls = &n;
    struct Starter : fb::Component {
        void awake() override {
            tw::value(0, 1, 10, [](float) { ++*calls; });
        }
    };
    e().registerScene(0, "Main",
                      [](fb::Engine& en, fb::Scene&) { en.createObject("s").addComponent<Starter>(); });
    e().loadSceneNow(0);
    frames(3);
    EXPECT_EQ(n, 3);
    calls = nullptr;
}

TEST_F(TweenCore, BadInputIsCorrectedAndLosesNothing) {
    fbtest::ExpectLog expected("tween:");
    auto& o = object();
    o.setPosition({1, 2, 3});
    int done = 0;
    // A negative duration plays as an instant; an end that is not a number holds the start.
    tw::moveY(o, 5, -1.0f).onComplete([&] { ++done; });
    tw::moveX(o, std::nanf(""), 0.5f).onComplete([&] { ++done; });
    frames(1);
    EXPECT_EQ(o.position().y, 5.0f);
    frames(30);
    EXPECT_EQ(done, 2);
    EXPECT_EQ(x(o), 1.0f);

    // A step that has already started is refused by a sequence and keeps running on its own.
    auto running = tw::moveZ(o, 10, 1.0f);
    frames(1);
    auto seq = tw::sequence().append(running);
    frames(59);
    EXPECT_EQ(o.position().z, 10.0f);
    EXPECT_FALSE(running.isActive());
    // Steps are refused once the sequence has started.
    frames(5);
    EXPECT_FALSE(seq.isActive());
    auto late = tw::sequence().appendInterval(1);
    frames(1);
    EXPECT_FALSE(e().tweens().append(late.id(), tw::moveX(o, 3, 1).id()));
}

TEST_F(TweenCore, HandlesOfDeadTweensAndOfOtherEnginesAreInert) {
    auto& o = object();
    auto t = tw::moveX(o, 1, 0.1f);
    frames(10);
    EXPECT_FALSE(t.isActive());
    // The slot is reused by a new tween; the old handle must not reach it.
    auto fresh = tw::moveX(o, 2, 1.0f);
    t.kill();
    EXPECT_TRUE(fresh.isActive());

    engine.reset();
    engine = std::make_unique<fb::Engine>(fb::EngineConfig{});
    auto& p = e().createObject("p");
    auto other = tw::moveX(p, 2, 1.0f);
    fresh.kill();
    EXPECT_FALSE(fresh.isActive());
    EXPECT_TRUE(other.isActive());
}

}  // namespace
