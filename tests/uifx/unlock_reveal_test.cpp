// The unlock reveal: the panel and the dimming come in, the picture flies along its arc to the
// item's screen point, settles into it and hands over to the real item.

#include <deque>
#include <string>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/render/camera.h"
#include "platform/ui/ui.h"
#include "support/engine_fixture.h"
#include "support/log_watch.h"
#include "uifx/unlock_reveal.h"

namespace {

using fb::SceneObject;
using fb::Vec3;
using fixbench::UnlockReveal;

// A camera at z = -10 looking along +Z, so that a point at z = 0 is 10 deep; the item stands on
// the screen's middle height, where the picture starts, so the arc is a symmetric hump.
class UnlockRevealTest : public fbtest::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        SceneObject& cam = e().createObject("Main Camera");
        cam.setTag("MainCamera");
        cam.setPosition({0, 0, -10});
        camera = &cam.addComponent<fb::Camera>();
        canvas = &e().createObject("Canvas");
        canvas->addComponent<fb::Canvas>();
    }

    // The pointers refer to objects owned by the engine's scene. The count rises with each
    // onRevealed call, so a test can tell one reveal from two.
    struct Overlay {
        SceneObject* root;
        UnlockReveal* reveal;
        fb::Image* dimming;
        SceneObject* panel;
        fb::Image* picture;
        SceneObject* item;
        int revealed = 0;
    };

    // The overlay as the content keeps it: inactive, with the panel and the picture side by side
    // under it; shown later, as the level does.
    Overlay& build() {
        Overlay& o = overlays.emplace_back();
        o.root = &e().createObject("unlock overlay", canvas);
        // Switched off before the components go on, so the reveal begins when the test activates
        // the root and not while its references are still being filled in.
        o.root->setActive(false);
        o.root->addComponent<fb::RectTransform>().stretch();
        o.dimming = &o.root->addComponent<fb::Image>();
        // Starts fully opaque, so the zero alpha expected right after showing has to come from the
        // reveal itself.
        o.dimming->color = fb::Color(0, 0, 0, 1);
        o.panel = &e().createObject("panel", o.root);
        o.panel->addComponent<fb::RectTransform>().sizeDelta = {800, 800};
        SceneObject& pic = e().createObject("picture", o.root);
        auto& rect = pic.addComponent<fb::RectTransform>();
        rect.anchoredPosition = {-200, 0};
        rect.sizeDelta = {400, 400};
        o.picture = &pic.addComponent<fb::Image>();
        o.picture->type = fb::Image::Type::Filled;
        o.item = &e().createObject("unlocked item");
        o.item->setPosition({2, 0, 0});
        // An uneven rotation, so the picture has to turn to match the item and the final
        // comparison cannot pass by chance.
        o.item->setEulerAngles({10, 40, 20});
        o.item->setActive(false);
        o.reveal = &o.root->addComponent<UnlockReveal>();
        o.reveal->picture = o.picture;
        o.reveal->item = o.item;
        o.reveal->panel = o.panel;
        o.reveal->onRevealed = [&o] { ++o.revealed; };
        return o;
    }

    void runTo(double from, double t) {
        while (e().time().time < from + t - 1e-6) frames(1);
    }

    fb::Camera* camera = nullptr;
    SceneObject* canvas = nullptr;
    std::deque<Overlay> overlays;  // stable: the callbacks hold their overlay
};

TEST_F(UnlockRevealTest, ShowingPopsThePanelDimsTheScreenAndThenFillsThePicture) {
    Overlay& o = build();
    frames(1);
    o.root->setActive(true);
    // No frame has run since the activation, so these three values must be set by the activation
    // itself; otherwise the finished panel could flash up for a frame.
    EXPECT_EQ(o.panel->localScale(), Vec3(0.0f));
    EXPECT_EQ(o.picture->fillAmount, 0.0f);
    EXPECT_EQ(o.dimming->color.a, 0.0f);
    const double t0 = e().time().time;

    // The dimming eases out over a second to an alpha of 0.5, so 0.51 of the way at 0.3 s is
    // 0.255. The fill is still empty at 1.0 s and complete at 1.5 s.
    struct Sample {
        double at;
        float panelScale, dimming, fill;
    };
    for (const Sample& s : {Sample{0.3, 1.0f, 0.255f, 0.0f}, Sample{1.0, 1.0f, 0.5f, 0.0f},
                            Sample{1.5, 1.0f, 0.5f, 1.0f}, Sample{3.0, 1.0f, 0.5f, 1.0f}}) {
        SCOPED_TRACE(s.at);
        runTo(t0, s.at);
        EXPECT_NEAR(o.panel->localScale().x, s.panelScale, 1e-4f);
        EXPECT_NEAR(o.dimming->color.a, s.dimming, 1e-3f);  // out-quad: 0.51 of the way at 0.3 s
        EXPECT_NEAR(o.picture->fillAmount, s.fill, 1e-4f);
    }
    EXPECT_FALSE(o.item->activeSelf());
    EXPECT_EQ(o.revealed, 0) << "nothing happens until the player confirms";
}

TEST_F(UnlockRevealTest, ThePictureArcsToTheItemInItsFlightTimeAndTheItemShowsHalfASecondLater) {
    Overlay& o = build();
    o.root->setActive(true);
    // The entrance is over by 1.5 s, so the flight starts from a settled picture.
    seconds(2.0f);
    const Vec3 start = o.picture->object().position();
    const Vec3 end = camera->worldToScreenPoint(o.item->position());
    ASSERT_NEAR(start.y, end.y, 1e-3f) << "the bench keeps the arc symmetric";
    // The highest point of the expected arc: midway between the two ends and 150 screen units
    // above them. It holds only while both ends have the same height, hence the assertion before
    // it.
    const Vec3 top = (start + end) * 0.5f + Vec3(0, 150, 0);

    o.reveal->flyToItem();
    EXPECT_FALSE(o.panel->activeSelf()) << "the panel goes at once";
    const double t0 = e().time().time;
    runTo(t0, 0.375);
    // The share of the horizontal way covered at 0.375 s, a quarter of the 1.5 s flight. A
    // quadratic in-out gives 2 x 0.25 x 0.25 = 0.125, while an even pace would give about 0.25 and
    // fail the upper bound.
    const float share = (o.picture->object().position().x - start.x) / (end.x - start.x);
    EXPECT_LT(share, 0.17f) << "in-out: a quarter of the time covers an eighth of the way";
    EXPECT_GT(share, 0.05f);
    runTo(t0, 0.75);
    EXPECT_LT(glm::length(o.picture->object().position() - top), 2.0f) << "half way it passes the arc's top";
    // Still more than a unit away at 1.45 s and there at 1.5 s: the two checks together pin down
    // the flight time.
    runTo(t0, 1.45);
    EXPECT_GT(glm::length(o.picture->object().position() - end), 1.0f) << "not there yet";
    runTo(t0, 1.5);
    EXPECT_LT(glm::length(o.picture->object().position() - end), 1e-2f);
    EXPECT_FALSE(o.item->activeSelf());

    // The hand-over comes at 2.0 s, which is the 1.5 s of flight and the half second after it; the
    // checks at 1.95 s make sure it is not early.
    runTo(t0, 1.95);
    EXPECT_FALSE(o.item->activeSelf());
    EXPECT_TRUE(o.root->activeSelf());
    EXPECT_GT(o.picture->color.a, 0.0f);
    runTo(t0, 2.0);
    EXPECT_TRUE(o.item->activeSelf());
    EXPECT_FALSE(o.picture->object().activeSelf());
    EXPECT_FALSE(o.root->activeSelf());
    EXPECT_EQ(o.picture->color.a, 0.0f);
    EXPECT_EQ(o.dimming->color.a, 0.0f);
    EXPECT_EQ(o.revealed, 1);

    // The turn and the shrink go on to their end out of sight.
    runTo(t0, 2.6);
    EXPECT_NEAR(o.picture->object().localScale().x, 0.2f, 1e-4f);
    // The picture ends with the item's world rotation.
    EXPECT_TRUE(fb::sameRotation(o.picture->object().rotation(), o.item->rotation(), 0.05f));
    EXPECT_EQ(o.revealed, 1);
}

TEST_F(UnlockRevealTest, ConfirmingTwiceStillRevealsOnce) {
    Overlay& o = build();
    o.root->setActive(true);
    seconds(2.0f);
    o.reveal->flyToItem();
    frames(3);
    // The second call comes three frames into the first flight, while that is still under way. The
    // three seconds after it are longer than the two that a flight and its hand-over take.
    o.reveal->flyToItem();
    seconds(3.0f);
    EXPECT_TRUE(o.item->activeSelf());
    EXPECT_EQ(o.revealed, 1);
}

TEST_F(UnlockRevealTest, WithoutItsPictureItemOrPanelConfirmingChangesNothing) {
    // Each case clears one reference of the reveal and names the text its warning must contain.
    // The lambdas capture nothing, so they convert to plain function pointers.
    struct Case {
        const char* missing;
        void (*drop)(UnlockReveal&);
    };
    const Case cases[] = {
        {"the unlocked item's picture", [](UnlockReveal& r) { r.picture.reset(); }},
        {"the unlocked item", [](UnlockReveal& r) { r.item.reset(); }},
        {"the unlock panel", [](UnlockReveal& r) { r.panel.reset(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.missing);
        // The log watcher does this only at the start of a test, and here several cases share one
        // test.
        fb::resetLogOnce();
        fbtest::ExpectLog expected(c.missing);
        Overlay& o = build();
        // Cleared before the overlay is shown, so both the showing and the confirming run without
        // the reference.
        c.drop(*o.reveal);
        o.root->setActive(true);
        seconds(2.0f);
        // Read through the fixture's own pointer, which stays valid when the reveal's reference
        // has been cleared.
        const Vec3 before = o.picture->object().position();
        o.reveal->flyToItem();
        seconds(3.0f);
        // A lower bound, as the test does not fix how often the warning comes in a case.
        EXPECT_GE(expected.count(), 1);
        EXPECT_TRUE(o.panel->activeSelf());
        EXPECT_EQ(o.picture->object().position(), before);
        EXPECT_FALSE(o.item->activeSelf());
        EXPECT_TRUE(o.root->activeSelf());
        EXPECT_EQ(o.revealed, 0);
        // Hides this overlay before the next case builds another on the same canvas.
        o.root->setActive(false);
    }
}

}  // namespace
