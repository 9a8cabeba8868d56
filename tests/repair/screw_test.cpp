// The workshop screws: swipe rules, refusals, and the stages their counts drive, through the
// scripted pointer on the repair bench.

#include "platform/tween/fluent.h"
#include "repair/repair_bench.h"

namespace repairtest {
namespace {

class Screws : public RepairBench {
  protected:
    // Two loose cover-tagged screws in a holder, the first enabled; `open` screws arrive from the
    // screw box and are busy for their first second.
    void buildLoose(bool open) {
        build({.component = 1});
        SceneObject& holder = e().createObject("loose screws");
        loose[0] = &makeScrew(holder, "loose 0", {0.5f, 0.1f, 0.5f}, 0.03f, open, true, "Cover");
        loose[1] = &makeScrew(holder, "loose 1", {0.6f, 0.1f, 0.5f}, 0.03f, open, false, "Cover");
        frames(2);
        seconds(open ? 1.1f : 0.6f);  // shown, with its swipe hint
    }
    fixbench::Screw& first() { return screwOf(loose[0].get()); }
    fb::Ref<SceneObject> loose[2];
};

TEST_F(Screws, OnlyAMostlyHorizontalSwipeTheRightWayTurnsTheScrew) {
    struct Case {
        const char* what;
        bool open;
        Vec2 delta;
        bool turns;
    };
    const Case cases[] = {
        {"right on an in screw", false, {400, 0}, true},
        {"right and a little down", false, {400, -150}, true},
        {"|dx| equal to |dy|", false, {300, 300}, false},
        {"straight down", false, {0, -400}, false},
        {"left on an in screw", false, {-400, 0}, false},
        {"left on an out screw", true, {-400, 30}, true},
        {"right on an out screw", true, {400, 0}, false},
        {"up on an out screw", true, {10, 400}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        buildLoose(c.open);
        ASSERT_FALSE(first().busy);
        const Vec3 rest = loose[0]->localPosition();
        // Far from the screw: the swipe needs no contact with it.
        swipe(c.delta, {900, 1700});
        EXPECT_EQ(first().busy, c.turns);
        EXPECT_EQ(loose[0]->child(1)->activeSelf(), !c.turns) << "the swipe hint goes when it turns";
        seconds(1.1f);
        EXPECT_EQ(first().isOut, c.open != c.turns);
        EXPECT_EQ(loose[0]->localPosition() != rest, c.turns);
    }
}

// A swiped screw winds out (or in) over its whole turn: it turns steadily about its own axis while
// it rises to its out place (or sinks to its in place), and only then is it counted as out (or
// in).
TEST_F(Screws, ASwipedScrewTurnsSteadilyAboutItsAxisWhileItRisesOrSinks) {
    struct Case {
        const char* what;
        bool open;
        Vec2 delta;
    };
    for (const Case& c : {Case{"out", false, {400, 0}}, Case{"in", true, {-400, 0}}}) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        buildLoose(c.open);
        fixbench::Screw& s = first();
        const Vec3 from = loose[0]->localPosition();
        const Vec3 to = c.open ? s.inPosition : s.outPosition;
        fb::Quat last = loose[0]->localRotation();
        swipe(c.delta, {900, 1700});  // the turn is a frame or two under way when this returns
        ASSERT_TRUE(s.busy);
        // Samples of the turn until the screw is counted: the share of the way it has gone and the
        // angle it has turned so far about its axis (local y on the bench, outTurn {0, 720, 0}).
        struct Sample {
            float way, angle;
        };
        std::vector<Sample> samples;
        float angle = 0;
        bool offAxis = false;
        while (s.isOut == c.open && samples.size() < 200) {
            frames(1);
            const fb::Quat now = loose[0]->localRotation();
            const fb::Quat step = glm::inverse(last) * now;
            const Vec3 axis = glm::axis(step);
            if (glm::angle(step) > 1e-3f && std::fabs(std::fabs(axis.y) - 1.0f) > 1e-3f) offAxis = true;
            angle += glm::degrees(glm::angle(step));
            last = now;
            samples.push_back(
                {glm::length(loose[0]->localPosition() - from) / glm::length(to - from), angle});
        }
        ASSERT_GT(samples.size(), 20u);
        EXPECT_FALSE(offAxis) << "it turns about its own axis only";
        EXPECT_NEAR(angle, 720.0f, 1.0f) << "the whole turn";
        EXPECT_NEAR(samples.back().way, 1.0f, 1e-4f) << "at its place when it is counted";
        const Sample& quarter = samples[samples.size() / 4];
        const Sample& half = samples[samples.size() / 2];
        EXPECT_NEAR(quarter.angle, 180.0f, 30.0f) << "a steady turn";
        EXPECT_NEAR(half.angle, 360.0f, 30.0f);
        EXPECT_GT(quarter.way, 0.05f) << "rising (or sinking) already";
        EXPECT_NEAR(half.way, 0.5f, 0.1f);
        for (size_t i = 1; i < samples.size(); ++i)
            ASSERT_GE(samples[i].way, samples[i - 1].way - 1e-5f) << i;
    }
}

// Press and release never share a frame on this platform: a flick whose two edges arrive
// together is pressed on one frame and released on the next, and the press frame records only
// the press.
// A seated screw draws its head only (its shaft is inside what it holds): the shaft shows from the
// moment it starts to wind out until it has sunk all the way back in, and never while the screw
// itself is hidden.
TEST_F(Screws, TheShaftIsDrawnOnlyWhileTheScrewIsShownAndNotSeated) {
    auto shaftDrawn = [](SceneObject* s) { return s->child(2)->getComponent<fb::MeshRenderer>()->enabled(); };
    buildLoose(false);
    EXPECT_FALSE(shaftDrawn(loose[0].get())) << "seated";
    swipe({400, 0}, {900, 1700});
    ASSERT_TRUE(first().busy);
    EXPECT_TRUE(shaftDrawn(loose[0].get())) << "winding out";

    // A new part's screw waits out of its hole, hidden until its flight from the box is over,
    // then sinks in when swiped.
    TearDown();
    SetUp();
    build({.component = 1});
    SceneObject& holder = e().createObject("loose screws");
    SceneObject& arriving = makeScrew(holder, "arriving", {0.5f, 0.1f, 0.5f}, 0.03f, true, true, "Cover");
    frames(2);
    EXPECT_FALSE(shaftDrawn(&arriving)) << "hidden while it flies";
    seconds(1.1f);
    EXPECT_TRUE(shaftDrawn(&arriving)) << "shown, out of its hole";
    swipe({-400, 0}, {900, 1700});
    ASSERT_TRUE(screwOf(&arriving).busy);
    seconds(0.5f);
    EXPECT_TRUE(shaftDrawn(&arriving)) << "sinking, not yet in";
    seconds(0.6f);
    ASSERT_FALSE(screwOf(&arriving).isOut);
    EXPECT_FALSE(shaftDrawn(&arriving)) << "seated";
}

TEST_F(Screws, AFlickWithinOneFrameRecordsThePressFirstAndIsHandledAtItsRelease) {
    buildLoose(false);
    double at = script().later(kStep);
    script().press(at, {100, 500});
    script().release(at, {600, 520});
    for (int i = 0; i < 10 && !e().input().pointerDown(); ++i) frames(1);
    ASSERT_TRUE(e().input().pointerDown());
    EXPECT_EQ(first().pressPoint, Vec2(100, 500));
    EXPECT_EQ(first().releasePoint, Vec2(0, 0));
    EXPECT_FALSE(first().busy);
    frames(1);
    EXPECT_EQ(first().releasePoint, Vec2(600, 520));
    EXPECT_TRUE(first().busy);
}

TEST_F(Screws, SwipesAreRefusedWhileBusyOrWithTheTicketOrTheSettingsOpenAndNotQueued) {
    struct Case {
        const char* what;
        bool ticket, settings;
    };
    for (const Case& c : {Case{"ticket", true, false}, Case{"settings", false, true}}) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        buildLoose(false);
        gm->ticketOpen = c.ticket;
        RunState::settingsPopupOpen = c.settings;
        swipe({400, 0});
        seconds(1.1f);
        EXPECT_FALSE(first().busy);
        EXPECT_FALSE(first().isOut);
        gm->ticketOpen = false;
        RunState::settingsPopupOpen = false;
        frames(2);
        EXPECT_FALSE(first().busy) << "the refused swipe was not kept for later";
        swipe({400, 0});
        EXPECT_TRUE(first().busy);
    }
    // Busy: a second swipe during the turn does not turn it back (or again).
    TearDown();
    SetUp();
    buildLoose(false);
    swipe({400, 0});
    ASSERT_TRUE(first().busy);
    seconds(0.3f);
    swipe({-400, 0});
    seconds(1.0f);
    EXPECT_TRUE(first().isOut);
    EXPECT_EQ(loose[0]->localPosition(), first().outPosition);
}

// A screw enabled while the finger is already down never saw that press: the release is no swipe
// for it.
TEST_F(Screws, AReleaseWhosePressCameBeforeTheScrewWasListeningIsNoSwipe) {
    buildLoose(false);
    first().setEnabled(false);
    frames(1);
    double at = script().later(kStep);
    script().press(at, {100, 500});
    runUntil(at + 0.1);
    first().setEnabled(true);
    frames(2);
    script().release(script().later(kStep), {700, 500});
    frames(3);
    EXPECT_FALSE(first().busy);
    swipe({400, 0});
    EXPECT_TRUE(first().busy) << "the next full swipe works";
}

TEST_F(Screws, CoverScrewsComeOutOneByOneAndTheSecondStartsTheCoverRemoval) {
    build({.component = 2, .bottomScrews = true});
    startJob();
    SceneObject* s0 = coverScrew(0);
    SceneObject* s1 = coverScrew(1);
    ASSERT_TRUE(screwOf(s0).enabled());
    ASSERT_FALSE(screwOf(s1).enabled());
    ASSERT_FALSE(colliderOn(cover.get()));

    swipe({400, 0});
    seconds(1.05f);
    EXPECT_EQ(RunState::coverScrewsOut, 1);
    EXPECT_FALSE(s0->activeSelf());
    EXPECT_TRUE(screwOf(s1).enabled());
    EXPECT_TRUE(s1->child(1)->activeSelf());
    EXPECT_FALSE(colliderOn(cover.get())) << "one screw still holds the cover";
    EXPECT_FALSE(left->activeSelf());
    seconds(0.6f);

    swipe({400, 0});
    const double start = e().time().time;
    while (RunState::coverScrewsOut < 2 && e().time().time < start + 2) frames(1);
    const double out = e().time().time;
    EXPECT_TRUE(screwOf(s1).isOut);
    EXPECT_FALSE(s1->getComponent<fb::MeshRenderer>()->enabled());
    EXPECT_FALSE(s1->child(2)->getComponent<fb::MeshRenderer>()->enabled()) << "hidden with its head";
    EXPECT_TRUE(colliderOn(cover.get())) << "the cover removal starts at once";
    EXPECT_TRUE(left->activeSelf());
    EXPECT_TRUE(right->activeSelf());
    EXPECT_TRUE(handShown());
    EXPECT_TRUE(fb::tw::isTweening(*cams->camera)) << "the camera goes to its screw pose";
    runUntil(out + 1.9);
    EXPECT_TRUE(s1->activeSelf());
    runUntil(out + 2.05);
    EXPECT_FALSE(s1->activeSelf()) << "set ready, hidden, for the way back in";
    EXPECT_TRUE(s1->getComponent<fb::MeshRenderer>()->enabled());
    EXPECT_TRUE(s1->child(2)->getComponent<fb::MeshRenderer>()->enabled()) << "out of its hole";
    EXPECT_FALSE(screwOf(s1).busy);
}

TEST_F(Screws, LastCoverScrewBackInEndsTheLevelPointThreeSecondsLater) {
    build({.component = 3, .bottomScrews = true});
    startJob();
    removeCoverScrews();
    setCoverAside(left);
    binDamagedPart();
    installNewPart();
    laySheet();
    SceneObject* s0 = coverScrew(0);
    SceneObject* s1 = coverScrew(1);
    placeCover();
    ASSERT_TRUE(s0->activeSelf());
    EXPECT_FALSE(s1->activeSelf());

    seconds(0.2f);
    swipe({-400, 0});
    seconds(1.05f);
    EXPECT_EQ(RunState::coverScrewsIn, 1);
    EXPECT_FALSE(screwOf(s0).enabled());
    EXPECT_TRUE(s1->activeSelf());
    EXPECT_TRUE(screwOf(s1).isOut) << "the second comes back out, as it was left";
    EXPECT_FALSE(mobilePnl->activeSelf());

    swipe({-400, 0});
    const double start = e().time().time;
    while (RunState::coverScrewsIn < 2 && e().time().time < start + 2) frames(1);
    const double in = e().time().time;
    EXPECT_FALSE(screwOf(s1).isOut);
    runUntil(in + 0.25);
    EXPECT_FALSE(mobilePnl->activeSelf());
    EXPECT_TRUE(settingsBtn->activeSelf());
    runUntil(in + 0.35);
    EXPECT_TRUE(mobilePnl->activeSelf()) << "the deliver panel opens";
    EXPECT_FALSE(settingsBtn->activeSelf());
    EXPECT_FALSE(settingPanel->activeSelf());
    EXPECT_TRUE(screwOf(s1).busy) << "the last screw stays busy: no more swipes";
}

// Which places of the box a screw's flight filled (raised, its lid shrunk) or emptied.
std::vector<int> filledPlaces(const ScrewBox& box) {
    std::vector<int> out;
    for (int i = 0; i < int(box.places.size()); ++i)
        if (box.places[size_t(i)]->object().activeSelf()) out.push_back(i);
    return out;
}

TEST_F(Screws, RemovedComponentScrewsFillTheBoxFromSlotZeroAndNewOnesEmptyItFromSlotThree) {
    build({.component = 2, .componentScrews = true});
    startJob();
    setCoverAside(right);
    seconds(1.1f);
    SceneObject* damaged = part(2);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(screwOf(damaged->child(i)).enabled());
        swipe({400, 0});
        const double start = e().time().time;
        while (RunState::componentScrewsOut == i && e().time().time < start + 2) frames(1);
        const double out = e().time().time;
        runUntil(out + 1.05);
        std::vector<int> expected;
        for (int k = 0; k <= i; ++k) expected.push_back(k);
        EXPECT_EQ(filledPlaces(*screwBox), expected);
        EXPECT_NEAR(place(i).anchoredPosition.y, 0.0f, 1e-3f);
        EXPECT_NEAR(place(i).object().child(0)->localScale().x, 0.0f, 1e-4f) << "its lid is shrunk";
        if (i < 3) {
            EXPECT_FALSE(damaged->child(i)->activeSelf()) << "the screw flew into the box";
            EXPECT_TRUE(screwOf(damaged->child(i + 1)).enabled()) << "the next is armed 0.5 s after";
            EXPECT_FALSE(colliderOn(damaged));
        } else {
            EXPECT_EQ(RunState::componentScrewsOut, 0) << "counted per component";
            EXPECT_TRUE(colliderOn(damaged)) << "draggable 1 s after the fourth";
            EXPECT_TRUE(damaged->getComponent<PartDrag>()->enabled());
            EXPECT_TRUE(handShown());
            runUntil(out + 1.6);
            EXPECT_FALSE(panel().object().activeSelf()) << "the box has closed";
            EXPECT_NEAR(panel().anchoredPosition.x, -1000.0f, 1e-3f);
        }
        runUntil(out + 0.6);
    }

    drag(damaged, kBinPos);
    EXPECT_TRUE(panel().object().activeSelf()) << "the box is back for the new screws";
    SceneObject* fresh = newPart(2);
    drag(fresh, componentPos(2));
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const int slot = 3 - i;
        // The screw just shown takes its screw out of the box: that place is emptying now.
        frames(2);
        EXPECT_TRUE(fresh->child(i)->activeSelf());
        EXPECT_TRUE(screwOf(fresh->child(i)).busy) << "busy while it arrives";
        EXPECT_FALSE(fresh->child(i)->getComponent<fb::MeshRenderer>()->enabled());
        seconds(0.6f);
        std::vector<int> expected;
        for (int k = 0; k < slot; ++k) expected.push_back(k);
        EXPECT_EQ(filledPlaces(*screwBox), expected);
        seconds(0.5f);
        EXPECT_FALSE(screwOf(fresh->child(i)).busy);
        EXPECT_TRUE(fresh->child(i)->getComponent<fb::MeshRenderer>()->enabled());
        swipe({-400, 0});
        const double start = e().time().time;
        while (RunState::componentScrewsIn == i && e().time().time < start + 2) frames(1);
    }
    EXPECT_EQ(RunState::componentScrewsIn, 0);
    EXPECT_TRUE(sheet->activeSelf()) << "the fourth screw in brings the adhesive sheet";
    EXPECT_TRUE(glueTarget->activeSelf());
    EXPECT_TRUE(handShown());
    seconds(1.6f);
    EXPECT_FALSE(panel().object().activeSelf());
}

// Counters are per level: a level left half-way must not count for the next one.
TEST_F(Screws, ANewLevelStartsWithFreshScrewCounters) {
    RunState::coverScrewsOut = 1;
    RunState::coverScrewsIn = 1;
    RunState::componentScrewsOut = 3;
    RunState::componentScrewsIn = 2;
    RunState::newComponentInstalled = true;
    build({.component = 1, .componentScrews = true, .bottomScrews = true});
    startJob();  // the controller's start resets them
    EXPECT_EQ(RunState::coverScrewsIn, 0);
    EXPECT_EQ(RunState::componentScrewsIn, 0);
    EXPECT_FALSE(RunState::newComponentInstalled);
    swipe({400, 0});
    seconds(1.1f);
    EXPECT_EQ(RunState::coverScrewsOut, 1);
    EXPECT_FALSE(colliderOn(cover.get())) << "one cover screw out is not both";
    EXPECT_TRUE(screwOf(coverScrew(1)).enabled());
    seconds(0.5f);
    swipe({400, 0});
    seconds(1.1f);
    setCoverAside(left);
    seconds(1.1f);
    swipe({400, 0});
    seconds(1.6f);
    EXPECT_EQ(RunState::componentScrewsOut, 1);
    EXPECT_EQ(filledPlaces(*screwBox), std::vector<int>{0}) << "the first screw goes to slot 0";
}

}  // namespace
}  // namespace repairtest
