// Callback order, activation cascades, deferred destroy, handles and scene loads.

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/engine.h"
#include "platform/schedule/main_thread_queue.h"
#include "platform/schedule/scheduler.h"
#include "support/engine_fixture.h"

namespace {

using fbtest::EngineTest;

// Points at the running test's log and is null otherwise, so callbacks outside a test record
// nothing.
std::vector<std::string>* gLog = nullptr;

void note(const std::string& who, const char* what) {
    if (gLog) gLog->push_back(who + "." + what);
}

// Records every callback; per-frame ones only for the first few frames.
struct Probe : fb::Component {
    std::string id;
    int updates = 0, lates = 0, fixeds = 0;
    explicit Probe(std::string name) : id(std::move(name)) {}
    void awake() override { note(id, "awake"); }
    void onEnable() override { note(id, "enable"); }
    void start() override { note(id, "start"); }
    // Counts each call but logs only the first, so an expected log stays the same however many
    // frames run.
    void update() override {
        if (updates++ == 0) note(id, "update");
    }
    void lateUpdate() override {
        if (lates++ == 0) note(id, "late");
    }
    // Only counted: the number of fixed steps in a frame varies, so logging them would make the
    // order hard to predict.
    void fixedUpdate() override { ++fixeds; }
    void onDisable() override { note(id, "disable"); }
    void onDestroy() override { note(id, "destroy"); }
};

// Has no callbacks, so it can be used for lookups and counts without adding to the log.
struct Quiet : fb::Component {};

class Lifecycle : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        gLog = &log;
    }
    // The base goes first, while the log still exists for callbacks made during teardown. The
    // pointer is cleared before the fixture and its vector are destroyed.
    void TearDown() override {
        EngineTest::TearDown();
        gLog = nullptr;
    }
    std::vector<std::string> log;
};

// Awake and enable have already run when addComponent returns; start waits for the frame and comes
// directly before the first update.
TEST_F(Lifecycle, AddingToActiveObjectRunsAwakeAndEnableAtOnceStartBeforeFirstUpdate) {
    auto& o = e().createObject("o");
    o.addComponent<Probe>("a");
    EXPECT_EQ(log, (std::vector<std::string>{"a.awake", "a.enable"}));
    frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"a.awake", "a.enable", "a.start", "a.update", "a.late"}));
}

// Three cases under one inactive parent: an enabled component, a disabled one, and one on a child
// that is inactive itself. Nothing is called on any of them until the parent is activated.
TEST_F(Lifecycle, InactiveObjectWaitsForActivationAndDeactivationCascadesOnlyToWhatChanges) {
    auto& parent = e().createObject("parent");
    parent.setActive(false);
    auto& child = e().createObject("child", &parent);
    auto& c1 = child.addComponent<Probe>("c1");
    auto& off = child.addComponent<Probe>("off");
    off.setEnabled(false);
    auto& hidden = e().createObject("hidden", &parent);
    hidden.setActive(false);
    hidden.addComponent<Probe>("h");
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(child.activeInHierarchy());

    parent.setActive(true);
    // The disabled component is created but not enabled; the inactive child gets nothing.
    EXPECT_EQ(log, (std::vector<std::string>{"c1.awake", "c1.enable", "off.awake"}));
    log.clear();

    parent.setActive(false);
    // Only c1 was enabled, so only c1 hears a disable; "off" had its awake but never an enable to
    // undo.
    EXPECT_EQ(log, (std::vector<std::string>{"c1.disable"}));
    EXPECT_FALSE(c1.isActiveAndEnabled());
    log.clear();

    // Re-activating restores exactly what each had: no second awake, the disabled one stays off.
    parent.setActive(true);
    EXPECT_EQ(log, (std::vector<std::string>{"c1.enable"}));
    EXPECT_FALSE(off.isActiveAndEnabled());
    EXPECT_FALSE(hidden.activeInHierarchy());
}

// The component is disabled before any frame has run, so it has had awake and enable but no start.
// Start is held back, not lost.
TEST_F(Lifecycle, DisabledComponentGetsNoPerFrameCallsAndStartWaitsUntilEnabled) {
    auto& o = e().createObject("o");
    auto& p = o.addComponent<Probe>("p");
    p.setEnabled(false);
    frames(3);
    EXPECT_EQ(p.updates, 0);
    EXPECT_EQ(p.fixeds, 0);
    EXPECT_EQ(log, (std::vector<std::string>{"p.awake", "p.enable", "p.disable"}));
    p.setEnabled(true);
    frames(1);
    EXPECT_EQ(p.updates, 1);
    EXPECT_EQ(log.back(), "p.late");
    // The frame after enabling adds start, update and late at the end of the log, so start is
    // third from last.
    EXPECT_EQ(log[log.size() - 3], "p.start");
}

TEST_F(Lifecycle, FixedUpdateRunsAtThePhysicsRate) {
    auto& p = e().createObject("o").addComponent<Probe>("p");
    seconds(1.0f);
    // 50 steps of 0.02 s in one second of 60 frames; start and the first update share frame 1.
    EXPECT_NEAR(p.fixeds, 50, 2);
    EXPECT_EQ(p.updates, 60);
}

// Destruction has two steps: the object and its children are marked and hidden from find at once,
// and their callbacks have all run and the memory is gone by the end of the next frame.
TEST_F(Lifecycle, DestroyIsDeferredToFrameEndAndSkippedAtOnce) {
    auto& o = e().createObject("o");
    auto& p = o.addComponent<Probe>("p");
    auto& child = e().createObject("child", &o);
    auto& q = child.addComponent<Probe>("q");
    frames(1);
    log.clear();
    fb::Ref<fb::SceneObject> ref(o);
    fb::Ref<Probe> childProbe(q);
    e().destroy(&o);
    EXPECT_TRUE(ref);  // still there until the end of the frame
    EXPECT_TRUE(o.destroyed());
    EXPECT_TRUE(child.destroyed());
    EXPECT_EQ(e().find("o"), nullptr);
    // Watch for per-frame calls in the frame of the destroy: the probe itself is freed at its end.
    struct Watch : fb::Component {
        fb::Ref<Probe> target;
        // Stays -1 if the watcher never ran or the target was already gone, so the comparison with
        // the real count would fail.
        int seen = -1;
        void lateUpdate() override {
            if (target) seen = target->updates;
        }
    };
    auto& watch = e().createObject("watch").addComponent<Watch>();
    watch.target = &p;
    // Read while the probe still exists; after the next frame p is a dangling reference, which is
    // why the watcher takes the later reading.
    int before = p.updates;
    frames(1);
    EXPECT_EQ(watch.seen, before);  // skipped in the frame of the destroy
    EXPECT_FALSE(ref);
    EXPECT_FALSE(childProbe);
    // All disables come before the first destroy, and parents before children in both rounds.
    EXPECT_EQ(log, (std::vector<std::string>{"p.disable", "q.disable", "p.destroy", "q.destroy"}));
}

// Destroying one component leaves the object and its other component in place. Lookups skip it
// immediately, but the handle is only null once the frame has ended.
TEST_F(Lifecycle, DestroyingAComponentAloneKeepsTheObject) {
    auto& o = e().createObject("o");
    auto& p = o.addComponent<Probe>("p");
    o.addComponent<Quiet>();
    fb::Ref<Probe> ref(p);
    e().destroy(&p);
    EXPECT_EQ(o.getComponent<Probe>(), nullptr);  // lookups skip it at once
    frames(1);
    EXPECT_FALSE(ref);
    EXPECT_NE(o.getComponent<Quiet>(), nullptr);
    EXPECT_EQ(o.componentCount(), 1);
}

TEST_F(Lifecycle, AddedDuringUpdateFirstRunsNextFrame) {
    struct Spawner : fb::Component {
        fb::Ref<Probe> made;
        void update() override {
            // The handle doubles as a guard, so only the first update adds a probe.
            if (!made) made = &object().addComponent<Probe>("late");
        }
    };
    auto& o = e().createObject("o");
    auto& s = o.addComponent<Spawner>();
    frames(1);
    ASSERT_TRUE(s.made);
    EXPECT_EQ(s.made->updates, 0);
    // Awake and enable ran inside addComponent, in the middle of the update; start, update and
    // late wait for the next frame even though this frame's late updates were still to come.
    EXPECT_EQ(log, (std::vector<std::string>{"late.awake", "late.enable"}));
    frames(1);
    EXPECT_EQ(s.made->updates, 1);
    EXPECT_EQ(log[2], "late.start");
}

// The parent's awake runs before its children are reached. By switching the parent off again it
// ends the activation, so the child's probe does not even get its awake.
TEST_F(Lifecycle, CallbacksThatDeactivateTheirObjectStopTheCascade) {
    struct Closer : fb::Component {
        void awake() override { object().setActive(false); }
    };
    auto& parent = e().createObject("p");
    parent.setActive(false);
    parent.addComponent<Closer>();
    auto& child = e().createObject("c", &parent);
    child.addComponent<Probe>("c");
    parent.setActive(true);
    EXPECT_FALSE(parent.activeSelf());
    EXPECT_TRUE(log.empty());
}

// The clone is complete on return: awake and enable have run on the root and then on its child,
// with no frame needed.
TEST_F(Lifecycle, TemplatesInstantiateAsActiveClonesWithCallbacksDoneOnReturn) {
    auto tmpl = fb::makeTemplate("7", [](fb::Engine& en, fb::SceneObject& root) {
        root.addComponent<Probe>("root");
        auto& c = en.createObject("part", &root);
        c.addComponent<Probe>("part");
        c.setTag("Cover");
    });
    auto& a = e().instantiate(tmpl);
    EXPECT_EQ(a.name(), "7(Clone)");
    EXPECT_EQ(log, (std::vector<std::string>{"root.awake", "root.enable", "part.awake", "part.enable"}));
    auto& b = e().instantiate(tmpl);
    // Each call gives a separate root and a separate child, so changing one clone leaves the other
    // alone.
    EXPECT_NE(&a, &b);
    EXPECT_NE(a.child(0), b.child(0));
    EXPECT_EQ(e().findAllWithTag("Cover").size(), 2u);
}

TEST_F(Lifecycle, HierarchyOrderSiblingsAndFind) {
    auto& root = e().createObject("root");
    auto& a = e().createObject("a", &root);
    auto& b = e().createObject("b", &root);
    auto& c = e().createObject("c", &b);
    c.setTag("Player");
    EXPECT_EQ(root.child(1), &b);
    // An index past the end gives null and is not an error.
    EXPECT_EQ(root.child(5), nullptr);
    b.setAsFirstSibling();
    EXPECT_EQ(root.child(0), &b);
    // Moving b to the front pushes a from index 0 to 1.
    EXPECT_EQ(a.siblingIndex(), 1);
    EXPECT_EQ(root.find("b/c"), &c);
    EXPECT_EQ(root.find("b/x"), nullptr);
    EXPECT_EQ(e().findWithTag("Player"), &c);
    b.setActive(false);
    EXPECT_EQ(e().findWithTag("Player"), nullptr);  // only active objects are found
    EXPECT_EQ(root.getComponentInChildren<Quiet>(), nullptr);
    auto& q = c.addComponent<Quiet>();
    // The component sits under the inactive b, so the default search misses it; passing true
    // includes inactive objects.
    EXPECT_EQ(root.getComponentInChildren<Quiet>(), nullptr);
    EXPECT_EQ(root.getComponentInChildren<Quiet>(true), &q);
}

TEST_F(Lifecycle, SceneReloadReplacesObjectsKeepsPersistentAndNullsHandles) {
    static fb::Ref<Probe> instance;  // a static "instance" field, as game controllers keep them
    // Counts the scene builds and goes into each probe's name, so ctl1 and ctl2 tell the old
    // controller from the new one in the log.
    int builds = 0;
    e().registerScene(0, "Main", [&](fb::Engine& en, fb::Scene&) {
        ++builds;
        auto& o = en.createObject("controller");
        auto& p = o.addComponent<Probe>("ctl" + std::to_string(builds));
        (void)p;
    });
    e().loadSceneNow(0);
    EXPECT_EQ(log, (std::vector<std::string>{"ctl1.awake", "ctl1.enable"}));
    instance = e().find("controller")->getComponent<Probe>();
    auto& keeper = e().createObject("music");
    keeper.addComponent<Quiet>();
    // Takes the object out of the scene's lifetime, so its handle must still be valid after the
    // reload that nulls the controller's.
    e().dontDestroyOnLoad(keeper);
    fb::Ref<fb::SceneObject> keep(keeper);
    frames(1);

    e().loadScene(0);
    EXPECT_TRUE(instance);  // takes effect at the end of the frame
    frames(1);
    EXPECT_FALSE(instance);
    EXPECT_TRUE(keep);
    EXPECT_EQ(builds, 2);
    EXPECT_EQ(e().activeScene().name(), "Main");
    // The last entry belongs to the new controller, so the callbacks of the old one were finished
    // before the new scene was enabled.
    EXPECT_EQ(log.back(), "ctl2.enable");

    e().loadSceneAsync("Main");
    frames(1);  // asked outside a frame: completes at the start of the next one
    EXPECT_EQ(builds, 3);
    // The handle is static and would outlive this test's engine, so it is emptied while the engine
    // still exists.
    instance.reset();
}

// The load is requested from inside an update, so it may not complete in the frame that asked. A
// request made between frames, as in the test above, completes as the next frame starts.
TEST_F(Lifecycle, AsyncLoadAskedInAFrameCompletesInALaterFrame) {
    int builds = 0;
    uint64_t builtAtFrame = 0;
    e().registerScene(3, "Other", [&](fb::Engine& en, fb::Scene&) {
        ++builds;
        builtAtFrame = en.time().frameCount;
    });
    struct Asker : fb::Component {
        void update() override {
            // Asked once only; without the flag each further update would request another load.
            if (!asked) engine().loadSceneAsync("Other");
            asked = true;
        }
        bool asked = false;
    };
    e().createObject("a").addComponent<Asker>();
    frames(1);
    EXPECT_EQ(builds, 0);
    frames(1);
    EXPECT_EQ(builds, 1);
    // The frame counter still reads 1 during the build, which places it after the first frame and
    // before the second is counted.
    EXPECT_EQ(builtAtFrame, 1u);  // built before frame 2 began
}

// A handle must not come to life again when a new object takes the old one's memory, so it has to
// identify the object by more than its address.
TEST_F(Lifecycle, HandlesReadNullAfterDestroyEvenWhenTheSlotIsReused) {
    auto* a = &e().createObject("a");
    fb::Ref<fb::SceneObject> ra(a);
    e().destroy(a);
    frames(1);
    auto& b = e().createObject("b");  // likely takes the freed slot
    EXPECT_FALSE(ra);
    EXPECT_EQ(ra.get(), nullptr);
    fb::Ref<fb::SceneObject> rb(b);
    EXPECT_TRUE(rb);
    // The two stay unequal even if both objects had the same address.
    EXPECT_FALSE(ra == rb);
}

}  // namespace

namespace {

// Delayed calls: game time against real time, made-in-frame rule, cancelling, and death with the
// component while surviving its disabling.
struct Caller : fb::Component {
    int calls = 0;
    int ticks = 0;
    bool invokeInUpdate = false;
    void ping() { ++calls; }
    void tick() { ++ticks; }
    void update() override {
        if (invokeInUpdate) {
            // Cleared before the call is scheduled, so one request from the test makes exactly one
            // delayed call.
            invokeInUpdate = false;
            // A zero delay makes the call due at once, leaving the rule about the current frame as
            // the only thing that can hold it back.
            invoke(&Caller::ping, 0.0f, "ping");
        }
    }
};

class DelayedCalls : public fbtest::EngineTest {};

TEST_F(DelayedCalls, RunWhenDueInGameTimeAndNotInTheFrameTheyWereMade) {
    auto& c = e().createObject("o").addComponent<Caller>();
    c.invoke(&Caller::ping, 0.5f, "ping");
    // Stops just short of the half second; the single frame that follows reaches it.
    seconds(0.49f);
    EXPECT_EQ(c.calls, 0);
    frames(1);
    EXPECT_EQ(c.calls, 1);
    c.invokeInUpdate = true;
    frames(1);
    EXPECT_EQ(c.calls, 1);  // made during that frame's update: waits for the next frame
    frames(1);
    EXPECT_EQ(c.calls, 2);
}

TEST_F(DelayedCalls, FollowTheTimeScaleAndCanBeCancelledByMethod) {
    auto& c = e().createObject("o").addComponent<Caller>();
    e().time().timeScale = 0.5f;
    c.invoke(&Caller::ping, 1.0f, "ping");
    c.invoke(&Caller::tick, 1.0f, "tick");
    EXPECT_TRUE(c.isInvoking(&Caller::tick));
    // Cancels by method: ping, scheduled on the same component with the same delay, must still
    // run.
    c.cancelInvoke(&Caller::tick);
    EXPECT_FALSE(c.isInvoking(&Caller::tick));
    seconds(1.5f);  // 0.75 s of game time
    EXPECT_EQ(c.calls, 0);
    // 2.1 real seconds at half speed are 1.05 of game time, just past the one-second delay.
    seconds(0.6f);
    EXPECT_EQ(c.calls, 1);
    EXPECT_EQ(c.ticks, 0);
}

TEST_F(DelayedCalls, KeepRunningWhileDisabledAndDieWithTheComponent) {
    auto& o = e().createObject("o");
    auto& c = o.addComponent<Caller>();
    c.invoke(&Caller::ping, 0.2f, "ping");
    // Disabling stops update but not delayed calls, so ping still arrives, and the repeating tick
    // is both scheduled and run while the component is off.
    c.setEnabled(false);
    seconds(0.3f);
    EXPECT_EQ(c.calls, 1);
    c.invokeRepeating(&Caller::tick, 0.1f, 0.1f, "tick");
    seconds(0.35f);
    // The first tick comes after 0.1 seconds and the others 0.1 apart, so 0.35 seconds cover those
    // at 0.1, 0.2 and 0.3.
    EXPECT_EQ(c.ticks, 3);
    e().destroy(&c);
    frames(1);
    // A repeating call has no end of its own, so an empty list shows that it was removed with its
    // component.
    EXPECT_EQ(e().scheduler().pendingInvokes(), 0u);
}

// Timed routines: waits in game time, real time, next frame and end of frame; nested routines;
// stopping with the object's deactivation.
struct Runner : fb::Component {
    // The entries record how far each routine got and in what order, which is how the tests below
    // see a wait end or a routine stop.
    std::vector<std::string> log;
    fb::Routine gameWait() {
        log.push_back("start");
        co_await fb::WaitSeconds{0.5f};
        log.push_back("game");
    }
    fb::Routine realWait() {
        co_await fb::WaitRealtime{0.5f};
        log.push_back("real");
    }
    fb::Routine frameWaits() {
        // Kept across the wait, so the routine can tell whether it resumed exactly one frame
        // later; any other count logs "next-late" and fails the comparison.
        uint64_t f = engine().time().frameCount;
        co_await fb::NextFrame{};
        log.push_back(engine().time().frameCount == f + 1 ? "next" : "next-late");
        co_await fb::EndOfFrame{};
        log.push_back(engine().framePhase() == 6 ? "end" : "end-wrong-phase");
    }
    fb::Routine inner() {
        co_await fb::WaitSeconds{0.2f};
        log.push_back("inner");
    }
    fb::Routine outer() {
        // Waits for the whole inner routine, including its 0.2 seconds, so "outer" can only follow
        // "inner".
        co_await inner();
        log.push_back("outer");
    }
};

class Routines : public fbtest::EngineTest {};

// With the time scale at zero the game-time wait makes no progress while the real-time one ends
// after half a second. Setting the scale back to 1 lets the first wait finish, so it was held and
// not dropped.
TEST_F(Routines, GameTimeWaitsFollowTheTimeScaleAndRealTimeWaitsDoNot) {
    auto& r = e().createObject("o").addComponent<Runner>();
    e().time().timeScale = 0.0f;
    r.startRoutine(r.gameWait());
    r.startRoutine(r.realWait());
    EXPECT_EQ(r.log, (std::vector<std::string>{"start"}));  // the first part runs inside the call
    seconds(0.6f);
    EXPECT_EQ(r.log, (std::vector<std::string>{"start", "real"}));
    e().time().timeScale = 1.0f;
    seconds(0.6f);
    EXPECT_EQ(r.log, (std::vector<std::string>{"start", "real", "game"}));
}

TEST_F(Routines, FrameWaitsAndNestedRoutines) {
    auto& r = e().createObject("o").addComponent<Runner>();
    frames(1);
    r.startRoutine(r.frameWaits());
    r.startRoutine(r.outer());
    // One frame is enough for both waits of frameWaits: NextFrame resumes early in it and
    // EndOfFrame at its close. The nested wait needs 0.2 seconds and has logged nothing yet.
    frames(1);
    EXPECT_EQ(r.log, (std::vector<std::string>{"next", "end"}));
    seconds(0.3f);
    EXPECT_EQ(r.log, (std::vector<std::string>{"next", "end", "inner", "outer"}));
}

TEST_F(Routines, StopWhenTheObjectIsDeactivatedButNotWhenTheComponentIsDisabled) {
    auto& o = e().createObject("o");
    auto& r = o.addComponent<Runner>();
    r.startRoutine(r.gameWait());
    // Disabling the component leaves the routine running, and it logs "game" on time.
    r.setEnabled(false);
    seconds(0.6f);
    EXPECT_EQ(r.log.back(), "game");
    r.setEnabled(true);
    r.startRoutine(r.gameWait());
    // Switching the object off and straight on again is enough to end the routine. Activation does
    // not resume it, so the second "start" has no "game" after it.
    o.setActive(false);
    o.setActive(true);
    seconds(0.6f);
    EXPECT_EQ(r.log, (std::vector<std::string>{"start", "game", "start"}));
    EXPECT_EQ(e().scheduler().runningRoutines(), 0u);
}

// The main-thread queue takes actions from any thread and runs them at the start of the next frame.
TEST(MainThreadQueue, ActionsPostedFromAnotherThreadRunInTheNextFrame) {
    // Uses an engine of its own, without the fixture, and drives the single frame by hand.
    fb::Engine engine;
    std::atomic<int> ran{0};
    std::thread worker([&] {
        for (int i = 0; i < 100; ++i) engine.mainThread().post([&] { ++ran; });
    });
    // Joining first means all 100 actions are queued before the check, so a count of zero shows
    // that post only stores them and runs nothing on the worker.
    worker.join();
    EXPECT_EQ(ran.load(), 0);
    // A single frame runs the whole queue, not one action a frame.
    engine.frame(1.0f / 60.0f);
    EXPECT_EQ(ran.load(), 100);
}

}  // namespace
