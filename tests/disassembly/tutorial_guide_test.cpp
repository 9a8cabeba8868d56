// The tutorial of the first disassembly level: its steps, the hint banner's timeline, the colliders
// each step switches, the highlights' pulse, and the level without the tutorial.

#include <memory>
#include <string>

#include "disassembly/disassembly_state.h"
#include "disassembly/tutorial_guide.h"
#include "disassembly/tutorial_highlight.h"
#include "platform/physics/collider.h"
#include "platform/render/render_model.h"
#include "platform/tween/fluent.h"
#include "platform/ui/ui.h"
#include "support/engine_fixture.h"
#include "support/log_watch.h"

namespace {

using fb::Color;
using fb::SceneObject;
using fixbench::DisassemblyState;
using fixbench::TutorialGuide;
using fixbench::TutorialHighlight;
using Slot = fb::Ref<TutorialHighlight> TutorialGuide::SceneRefs::*;
namespace tw = fb::tw;

constexpr Slot kSlots[] = {&TutorialGuide::SceneRefs::device, &TutorialGuide::SceneRefs::backCover,
                           &TutorialGuide::SceneRefs::damagedPart, &TutorialGuide::SceneRefs::newPart,
                           &TutorialGuide::SceneRefs::newBackCover};
const char* const kSlotNames[] = {"device", "back cover", "damaged part", "new part", "new back cover"};

// The tutorial level's objects: the banner on a screen canvas, five highlighted objects with a
// shared material and a box collider each, the new part's inner collider. The guide is made first,
// before any highlight exists, so that its first frame comes before theirs.
class TutorialBench : public fbtest::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        DisassemblyState::resetForNewRun();
        DisassemblyState::tutorialOn = true;
    }
    void TearDown() override {
        EngineTest::TearDown();
        DisassemblyState::resetForNewRun();
    }

    void build() {
        guide = &e().createObject("tutorial").addComponent<TutorialGuide>();
        SceneObject& canvas = e().createObject("Canvas");
        canvas.addComponent<fb::Canvas>();
        SceneObject& bannerObject = e().createObject("hint banner", &canvas);
        banner = &bannerObject.addComponent<fb::RectTransform>();
        banner->sizeDelta = {900, 200};
        banner->anchoredPosition = {TutorialGuide::kBannerRest, 600};
        text = &e().createObject("hint text", &bannerObject).addComponent<fb::Text>();
        bannerObject.setActive(false);

        auto shared = std::make_shared<fb::Material>("phone", Color(0.6f, 0.6f, 0.7f));
        for (size_t i = 0; i < std::size(kSlots); ++i) {
            SceneObject& o = e().createObject(kSlotNames[i]);
            o.addComponent<fb::MeshRenderer>().setSharedMaterial(shared);
            o.addComponent<fb::BoxCollider>();
            guide->refs.*kSlots[i] = &o.addComponent<TutorialHighlight>();
        }
        inside = &e().createObject("new part inside").addComponent<fb::BoxCollider>();
        guide->refs.banner = banner;
        guide->refs.bannerText = text;
        guide->refs.newPartInside = inside;
    }

    TutorialHighlight& highlight(size_t i) { return *(guide->refs.*kSlots[i]); }
    fb::Collider& collider(size_t i) { return *highlight(i).object().getComponent<fb::Collider>(); }
    // The step as the pieces that complete one set it.
    void advanceTo(int step) {
        DisassemblyState::setTutorialStep(step);
        guide->selectStep();
    }
    // Runs frames until `t` seconds of game time have passed since `from`.
    void runTo(double from, double t) {
        while (e().time().time < from + t - 1e-6) frames(1);
    }

    TutorialGuide* guide = nullptr;
    fb::RectTransform* banner = nullptr;
    fb::Text* text = nullptr;
    fb::BoxCollider* inside = nullptr;
};

TEST_F(TutorialBench, StepsShowTheirHintAndPulseOnlyTheirObject) {
    DisassemblyState::setTutorialStep(3);
    build();
    frames(1);
    EXPECT_EQ(TutorialGuide::instance.get(), guide);
    EXPECT_EQ(DisassemblyState::tutorialStep(), 0) << "every start begins at the first step";

    struct Row {
        int step;
        const char* hint;  // the instruction the row shows (null: none, the last one stays)
        int pulsing;       // the highlight that pulses afterwards, -1 none
    };
    const Row rows[] = {
        {0, "Tap on Mobile", 0},  {1, "Remove Back Cover", 1}, {2, "Remove Damage Part", 2},
        {3, "Place New Part", 3}, {4, "Attach Back Cover", 4}, {5, nullptr, -1},
    };
    std::string lastHint;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.step);
        // The first row is the start's own; the highlights were created after the guide, and
        // still the first pulse plays.
        if (row.step > 0) advanceTo(row.step);
        if (row.hint) lastHint = row.hint;
        EXPECT_EQ(guide->currentText, lastHint);
        seconds(2.5f);  // past the pulse's 2 s delay, and past the banner's 2.4 s
        for (int i = 0; i < int(std::size(kSlots)); ++i) {
            SCOPED_TRACE(kSlotNames[i]);
            const fb::MaterialRef& m = highlight(size_t(i)).material();
            ASSERT_TRUE(m);
            if (i == row.pulsing) {
                EXPECT_TRUE(tw::isTweening(m));
                EXPECT_LT(m->color.r, 0.99f) << "on its way to green";
                EXPECT_EQ(m->color.g, 1.0f);
            } else {
                EXPECT_FALSE(tw::isTweening(m));
                EXPECT_EQ(m->color, Color::white());
            }
        }
    }
}

TEST_F(TutorialBench, HighlightsPulseOnTheirOwnMaterialAndStopToWhiteMidPulse) {
    build();
    SceneObject& hidden = e().createObject("never shown");
    hidden.setActive(false);
    hidden.addComponent<fb::MeshRenderer>();
    auto& unshown = hidden.addComponent<TutorialHighlight>();
    DisassemblyState::tutorialOn = false;  // the test plays the highlight itself
    frames(1);

    TutorialHighlight& h = highlight(0);
    auto* renderer = h.object().getComponent<fb::MeshRenderer>();
    EXPECT_EQ(renderer->sharedMaterial(0), h.material()) << "its own instance";
    EXPECT_EQ(highlight(1).object().getComponent<fb::MeshRenderer>()->sharedMaterial(0)->color,
              Color::white());
    EXPECT_NE(highlight(1).material(), h.material());

    h.play();
    seconds(1.9f);
    EXPECT_EQ(h.material()->color, Color::white()) << "the pulse waits 2 s";
    seconds(0.6f);  // half way to green
    EXPECT_NEAR(h.material()->color.r, 0.5f, 0.05f);
    EXPECT_EQ(highlight(1).material()->color, Color::white()) << "the others keep their colour";
    seconds(1.0f);  // half way back
    EXPECT_NEAR(h.material()->color.r, 0.5f, 0.05f);
    EXPECT_TRUE(tw::isTweening(h.material()));
    h.stop();
    EXPECT_EQ(h.material()->color, Color::white());
    seconds(1.0f);
    EXPECT_EQ(h.material()->color, Color::white());
    EXPECT_FALSE(tw::isTweening(h.material()));

    // Never created, it has taken nothing and ignores both.
    EXPECT_FALSE(unshown.material());
    unshown.play();
    unshown.stop();
    EXPECT_FALSE(hidden.getComponent<fb::MeshRenderer>()->sharedMaterial(0));
}

TEST_F(TutorialBench, BannerComesInStaysReadableAndGoesBackToRest) {
    DisassemblyState::tutorialOn = false;  // no hint of the start's own
    build();
    frames(1);
    const double t0 = e().time().time;
    guide->showHint("Remove Back Cover");
    EXPECT_EQ(guide->currentText, "Remove Back Cover");
    EXPECT_TRUE(banner->object().activeSelf());

    struct Sample {
        double at;
        const char* text;
        float x;       // the anchored x expected
        bool between;  // x lies strictly between the neighbouring positions instead
        bool active = true;
    };
    const Sample samples[] = {
        {0.55, "", TutorialGuide::kBannerRest, false},
        {0.75, "Remove Back Cover", 0, true},  // sliding in
        {0.95, "Remove Back Cover", TutorialGuide::kBannerShown, false},
        {2.05, "Remove Back Cover", TutorialGuide::kBannerShown, false},  // still readable
        {2.25, "Remove Back Cover", 0, true},                             // sliding out
        {2.41, "", TutorialGuide::kBannerRest, false, false},
        {3.5, "", TutorialGuide::kBannerRest, false, false},
    };
    for (const Sample& s : samples) {
        SCOPED_TRACE(s.at);
        runTo(t0, s.at);
        EXPECT_EQ(text->text, s.text);
        EXPECT_EQ(banner->object().activeSelf(), s.active);
        const float x = banner->anchoredPosition.x;
        if (!s.between) {
            EXPECT_NEAR(x, s.x, 1e-3f);
        } else if (s.at < 1.0) {
            EXPECT_GT(x, TutorialGuide::kBannerRest);
            EXPECT_LT(x, TutorialGuide::kBannerShown);
        } else {
            EXPECT_GT(x, TutorialGuide::kBannerShown);
            EXPECT_LT(x, TutorialGuide::kBannerGone);
        }
        EXPECT_EQ(banner->anchoredPosition.y, 600.0f);
    }
    EXPECT_EQ(guide->currentText, "Remove Back Cover") << "the latest hint stays known";
}

TEST_F(TutorialBench, StepsSwitchTheCollidersOfWhatMayBeHandledNext) {
    build();
    frames(1);
    struct Row {
        int step;
        bool damagedPart, newPart, newBackCover, newPartInside;
    };
    // The new part can first be hit at step 3, the new back cover at step 4.
    const Row rows[] = {
        {0, true, false, false, true}, {1, true, false, false, true}, {2, true, false, false, true},
        {3, false, true, false, true}, {4, false, true, true, false}, {5, false, true, true, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.step);
        if (row.step > 0) advanceTo(row.step);
        EXPECT_EQ(collider(2).participates(), row.damagedPart);
        EXPECT_EQ(collider(3).participates(), row.newPart);
        EXPECT_EQ(collider(4).participates(), row.newBackCover);
        EXPECT_EQ(inside->participates(), row.newPartInside);
        EXPECT_TRUE(collider(0).participates());
        EXPECT_TRUE(collider(1).participates());
    }
}

TEST_F(TutorialBench, StepsPastTheLastStopTheBackCoverHighlightAndShowNothing) {
    build();
    frames(1);
    for (int step = 1; step < 4; ++step) advanceTo(step);  // each step ends the one before
    for (int step : {5, 6, 42, -1}) {
        SCOPED_TRACE(step);
        advanceTo(4);
        seconds(3.0f);
        ASSERT_TRUE(tw::isTweening(highlight(4).material()));
        ASSERT_FALSE(banner->object().activeSelf());
        advanceTo(step);
        EXPECT_FALSE(tw::isTweening(highlight(4).material()));
        EXPECT_EQ(highlight(4).material()->color, Color::white());
        EXPECT_EQ(guide->currentText, "Attach Back Cover");
        EXPECT_FALSE(banner->object().activeSelf());
        seconds(1.0f);
        EXPECT_EQ(text->text, "");
        EXPECT_EQ(banner->anchoredPosition.x, TutorialGuide::kBannerRest);
        for (size_t i = 0; i < std::size(kSlots); ++i) EXPECT_FALSE(tw::isTweening(highlight(i).material()));
    }
}

// Without the tutorial nothing would switch the new part's and the new back cover's colliders on
// again, so the start leaves them on.
TEST_F(TutorialBench, WithoutTheTutorialNothingShowsAndTheNewPartsStayHittable) {
    DisassemblyState::tutorialOn = false;
    DisassemblyState::setTutorialStep(2);
    build();
    frames(1);
    EXPECT_EQ(TutorialGuide::instance.get(), guide);
    EXPECT_EQ(DisassemblyState::tutorialStep(), 0) << "the start still resets the step";
    EXPECT_EQ(guide->currentText, "");
    for (size_t i = 0; i < std::size(kSlots); ++i) {
        SCOPED_TRACE(kSlotNames[i]);
        EXPECT_TRUE(collider(i).participates());
    }
    for (int step : {0, 3, 4}) {
        SCOPED_TRACE(step);
        advanceTo(step);
        seconds(2.5f);
        EXPECT_EQ(guide->currentText, "");
        EXPECT_FALSE(banner->object().activeSelf());
        EXPECT_EQ(text->text, "");
        for (size_t i = 0; i < std::size(kSlots); ++i) {
            EXPECT_FALSE(tw::isTweening(highlight(i).material()));
            EXPECT_TRUE(collider(i).participates()) << "steps switch nothing either";
        }
        EXPECT_TRUE(inside->participates());
    }
}

TEST_F(TutorialBench, MissingContentIsReportedNotSkippedSilently) {
    build();
    guide->refs.banner.reset();
    guide->refs.device.reset();
    fbtest::ExpectLog expected({"the tutorial's hint banner", "the highlight of a tutorial step"});
    frames(1);
    EXPECT_EQ(expected.count(), 2);
    EXPECT_EQ(guide->currentText, "Tap on Mobile");
    EXPECT_EQ(text->text, "");
}

}  // namespace
