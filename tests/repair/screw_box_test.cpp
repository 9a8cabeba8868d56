// The screw box's timings as the player sees them: the flying screw, the places rising and
// sinking, the particle bursts and the panel sliding in and out.

#include "repair/repair_bench.h"
#include "support/log_watch.h"

namespace repairtest {
namespace {

// Fixture for the timing tests. Each one notes the engine time before a request, then runs to
// moments 0.05 s before and after an expected change. The offsets are counted from that noted
// time, so frame rounding does not add up from one step to the next.
class ScrewBoxTest : public RepairBench {
  protected:
    void SetUp() override {
        RepairBench::SetUp();
        build({});
        // One frame runs before the test body, so the tests see the places after the box has had
        // its first frame.
        frames(1);
    }
    SceneObject& flying() { return *screwBox->flyingScrew; }
    fb::ParticleSystem& arrive() { return *screwBox->arriveEffect; }
    fb::ParticleSystem& leave() { return *screwBox->leaveEffect; }
    // Drops the depth and returns where the place is at the moment of the call. A place moves
    // while it rises or sinks, so when this is read matters.
    Vec2 placeOnScreen(int i) {
        Vec3 p = place(i).object().position();
        return {p.x, p.y};
    }
    // Runs frame by frame up to `t` seconds after `from`.
    void until(double from, double t) { runUntil(from + t); }
    // The world point used as the screw's own position. Flights start or end at its projection on
    // the screen.
    const Vec3 screwWorld{0.2f, 0.1f, 0.3f};
};

// 50 is the lowered height that a rising place starts from; a filled place stands at 0.
TEST_F(ScrewBoxTest, PlacesRestAtFiftyUntilTheyHoldAScrew) {
    for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(place(i).anchoredPosition.y, 50.0f);
}

// The order is flight from 0 to 0.5 s, place rising from 0.5 to 1 s, then the burst.
TEST_F(ScrewBoxTest, AddingFliesTheScrewInRaisesThePlaceAtHalfASecondAndBurstsAtOneSecond) {
    const Vec2 from = screenOf(screwWorld);
    const double t0 = e().time().time;
    screwBox->takeScrew(2, screwWorld);
    EXPECT_TRUE(flying().activeSelf());
    EXPECT_NEAR(glm::length(Vec2(flying().position()) - from), 0, 1e-3f)
        << "leaves from the screw's screen point";
    until(t0, 0.45);
    EXPECT_FALSE(place(2).object().activeSelf());
    EXPECT_TRUE(flying().activeSelf());
    until(t0, 0.55);
    EXPECT_TRUE(place(2).object().activeSelf());
    EXPECT_FALSE(flying().activeSelf()) << "the flight is over";
    // Only 0.05 s into its rise, the place has left 50 but need not be near 0 yet.
    EXPECT_LT(place(2).anchoredPosition.y, 50.0f);
    EXPECT_FALSE(arrive().isPlaying());
    until(t0, 0.95);
    EXPECT_FALSE(arrive().isPlaying());
    until(t0, 1.05);
    EXPECT_NEAR(place(2).anchoredPosition.y, 0.0f, 1e-3f);
    // Child 0 is the lid, which shrinks to nothing over a filled place.
    EXPECT_NEAR(place(2).object().child(0)->localScale().x, 0.0f, 1e-4f);
    EXPECT_TRUE(arrive().isPlaying());
    // The effect's parent is what gets moved to the place. The comparison is made once the place
    // has settled at 0, as both positions have to be final.
    EXPECT_NEAR(glm::length(Vec2(arrive().object().parent()->position()) - placeOnScreen(2)), 0, 1.0f)
        << "at the place, within a pixel";
    EXPECT_FALSE(leave().isPlaying());
    for (int i : {0, 1, 3}) EXPECT_FALSE(place(i).object().activeSelf());
}

// The reverse order of adding: the place sinks from 0 to 0.5 s, the screw flies from 0.5 to 1 s,
// then the leaving burst plays.
TEST_F(ScrewBoxTest, RemovingLowersThePlaceAtOnceFliesOutAtHalfASecondAndBurstsAtOneSecond) {
    screwBox->takeScrew(1, screwWorld);
    // Adding takes 1 s, so after 1.2 s the removal starts from a settled place, at height 0 with
    // its lid at scale 0.
    seconds(1.2f);
    const double t0 = e().time().time;
    const Vec2 to = screenOf(screwWorld);
    screwBox->giveScrew(1, screwWorld);
    frames(1);
    EXPECT_GT(place(1).anchoredPosition.y, 0.0f) << "lowering from the first frame";
    EXPECT_GT(place(1).object().child(0)->localScale().x, 0.0f) << "its lid comes back";
    EXPECT_FALSE(flying().activeSelf());
    until(t0, 0.45);
    EXPECT_FALSE(flying().activeSelf());
    until(t0, 0.55);
    EXPECT_FALSE(place(1).object().activeSelf()) << "hidden once lowered";
    // A place that has been emptied stops at 71, not at the 50 it had before its first screw.
    EXPECT_NEAR(place(1).anchoredPosition.y, 71.0f, 1e-3f);
    EXPECT_TRUE(flying().activeSelf());
    EXPECT_FALSE(leave().isPlaying());
    until(t0, 0.95);
    EXPECT_FALSE(leave().isPlaying());
    until(t0, 1.05);
    EXPECT_FALSE(flying().activeSelf());
    // Hiding the image leaves it at its last position, so the landing point can still be read
    // here.
    EXPECT_NEAR(glm::length(Vec2(flying().position()) - to), 0, 1e-3f) << "landed on the screw";
    EXPECT_TRUE(leave().isPlaying());
    EXPECT_NEAR(place(1).object().child(0)->localScale().x, 1.0f, 1e-4f);
}

TEST_F(ScrewBoxTest, ClosingThenOpeningTwoSecondsLaterSlidesInFromTheLeft) {
    screwBox->open();
    EXPECT_TRUE(panel().object().activeSelf());
    // Opening waits 0.5 s and has slid in by 1.55 s, so 1.6 s is enough for the panel to be at
    // rest at 0.
    seconds(1.6f);
    ASSERT_NEAR(panel().anchoredPosition.x, 0.0f, 1e-3f);
    screwBox->close();
    seconds(1.0f);
    EXPECT_GT(panel().anchoredPosition.x, 0.0f) << "leaving to the right";
    EXPECT_TRUE(panel().object().activeSelf());
    seconds(1.0f);
    EXPECT_FALSE(panel().object().activeSelf());
    // Once hidden, the panel is put back at -1000, on the left. This is why the next opening comes
    // in from the left although the panel left to the right.
    EXPECT_NEAR(panel().anchoredPosition.x, -1000.0f, 1e-3f);
    const double t0 = e().time().time;
    screwBox->open();
    EXPECT_TRUE(panel().object().activeSelf());
    until(t0, 0.45);
    EXPECT_NEAR(panel().anchoredPosition.x, -1000.0f, 1e-3f) << "waits half a second";
    until(t0, 1.0);
    EXPECT_GT(panel().anchoredPosition.x, -1000.0f);
    EXPECT_LT(panel().anchoredPosition.x, 0.0f) << "comes in from the left";
    until(t0, 1.55);
    EXPECT_NEAR(panel().anchoredPosition.x, 0.0f, 1e-3f);
}

// The newest request wins: a box opened while it is still closing stays open.
TEST_F(ScrewBoxTest, OpeningWhileStillClosingKeepsTheBoxShown) {
    screwBox->open();
    seconds(1.6f);
    // The two gaps interrupt the closing early and late. The 3 s that follow go past the 2 s by
    // which an undisturbed closing has hidden the panel, so a hide left over from it would show
    // here. The second round starts from the open panel the first one leaves.
    for (float gap : {0.3f, 1.2f}) {
        SCOPED_TRACE(gap);
        screwBox->close();
        seconds(gap);
        screwBox->open();
        seconds(3.0f);
        EXPECT_TRUE(panel().object().activeSelf());
        EXPECT_NEAR(panel().anchoredPosition.x, 0.0f, 1e-3f);
    }
}

// One image serves every flight: a new one takes it over, so the old one's end cannot hide it.
TEST_F(ScrewBoxTest, ASecondFlightTakesTheImageOverUntilItsOwnEnd) {
    // The first flight would end at 0.5 s. The second starts at about 0.3 s and ends at about 0.8
    // s, so 0.55 s lies after the first end and 0.85 s after the second.
    const double t0 = e().time().time;
    screwBox->takeScrew(0, screwWorld);
    seconds(0.3f);
    // Read before the request, while place 3 is still at rest. It starts to rise when the flight
    // ends, and its position would then no longer be the landing point.
    const Vec2 end = placeOnScreen(3);
    screwBox->takeScrew(3, {-0.3f, 0.1f, -0.2f});
    until(t0, 0.55);
    EXPECT_TRUE(flying().activeSelf()) << "the first flight's end did not hide the second";
    until(t0, 0.85);
    EXPECT_FALSE(flying().activeSelf());
    EXPECT_NEAR(glm::length(Vec2(flying().position()) - end), 0, 1e-3f);
}

TEST_F(ScrewBoxTest, MissingEffectsAndPlacesAreSkipped) {
    screwBox->arriveEffect.reset();
    screwBox->leaveEffect.reset();
    screwBox->takeScrew(0, screwWorld);
    seconds(1.2f);
    EXPECT_NEAR(place(0).anchoredPosition.y, 0.0f, 1e-3f) << "the screw still arrives";
    screwBox->giveScrew(0, screwWorld);
    seconds(1.2f);
    EXPECT_FALSE(place(0).object().activeSelf());

    // Valid places are 0 to 3, so these are one below, the first past the end and one far beyond.
    for (int bad : {-1, 4, 99}) {
        SCOPED_TRACE(bad);
        fbtest::ExpectLog expected("no place");
        // The capture spans both calls and the 1.2 s after them, so the message may come at the
        // request or later in its sequence.
        testing::internal::CaptureStderr();
        screwBox->takeScrew(bad, screwWorld);
        screwBox->giveScrew(bad, screwWorld);
        seconds(1.2f);
        EXPECT_NE(testing::internal::GetCapturedStderr().find("no place"), std::string::npos);
        EXPECT_FALSE(flying().activeSelf());
        for (int i = 0; i < 4; ++i) EXPECT_FALSE(place(i).object().activeSelf());
    }
}

// A box whose component sits on the panel itself, hidden at scene start, never runs its own start:
// its callers still find it, and it comes up as if it had.
TEST_F(ScrewBoxTest, ABoxOnAPanelHiddenFromTheStartIsStillFoundAndOpened) {
    SceneObject& hidden = panel().object();
    // The new box takes over the places, the image and the panel before the old one is destroyed.
    // It gets no effects, which a box can do without.
    auto& onPanel = hidden.addComponent<ScrewBox>();
    onPanel.places = screwBox->places;
    onPanel.flyingScrew = screwBox->flyingScrew;
    onPanel.panel = screwBox->panel;
    e().destroy(screwBox.get());
    screwBox = &onPanel;
    frames(2);
    ASSERT_FALSE(ScrewBox::instance);
    // Moves the places off their resting height, so that the 50 read below can only come from the
    // preparation done by find().
    for (int i = 0; i < 4; ++i) place(i).anchoredPosition.y = 0;

    ASSERT_EQ(ScrewBox::find(), &onPanel);
    EXPECT_FLOAT_EQ(place(0).anchoredPosition.y, 50.0f) << "prepared as its start would have";
    onPanel.open();
    seconds(1.6f);
    EXPECT_TRUE(hidden.activeSelf());
    EXPECT_NEAR(panel().anchoredPosition.x, 0.0f, 1e-3f);
}

}  // namespace
}  // namespace repairtest
