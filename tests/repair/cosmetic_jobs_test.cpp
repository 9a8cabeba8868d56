// The screen protector's swipes and the scrubbing tools' thresholds, driven through the scripted
// pointer on small benches.

#include <gtest/gtest.h>

#include <string>

#include "game/contract.h"
#include "game/run_state.h"
#include "platform/core/engine.h"
#include "platform/input/input.h"
#include "platform/paint/paint.h"
#include "platform/physics/collider.h"
#include "platform/render/camera.h"
#include "platform/render/render_model.h"
#include "platform/ui/ui.h"
#include "repair/screen_protector.h"
#include "repair/scrub_surface.h"
#include "support/engine_fixture.h"
#include "workshop/workshop_controller.h"

namespace {

using fb::SceneObject;
using fb::Vec2;
using fb::Vec3;
using fixbench::RunState;

class CosmeticBench : public fbtest::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        RunState::resetForNewRun();
        SceneObject& cam = e().createObject("Main Camera");
        cam.setTag("MainCamera");
        cam.setPosition({0, 2, 0});
        cam.setEulerAngles({90, 180, 0});  // screen right is world -x, screen up world -z
        cam.addComponent<fb::Camera>();
        level = &cam.addComponent<fixbench::WorkshopController>();
    }
    void TearDown() override {
        EngineTest::TearDown();
        RunState::resetForNewRun();
    }
    fb::ScriptedInput& script() { return e().input().script(); }
    static Vec2 screenOf(Vec3 world) {
        Vec3 s = fb::Camera::main()->worldToScreenPoint(world);
        return {s.x, s.y};
    }
    fb::Ref<fixbench::WorkshopController> level;
};

// --- the screen protector: a canvas three levels above the protector image

class ProtectorTest : public CosmeticBench {
  protected:
    void SetUp() override {
        CosmeticBench::SetUp();
        RunState::protectorJob = true;
        canvas = &e().createObject("protector canvas");
        SceneObject& holder = e().createObject("holder", canvas.get());
        SceneObject& base = e().createObject("base", &holder);
        base.addComponent<fb::Image>();
        SceneObject& image = e().createObject("protector", &base);
        image.setPosition({0, 0, -1.9f});
        image.addComponent<fb::Image>();
        protector = &image.addComponent<fixbench::ScreenProtector>();
        waiting = &e().createObject("waiting", canvas.get());
        waiting->setPosition({0, 0, -2.15f});
        settled = &e().createObject("settled", canvas.get());
        settled->setPosition({0, 0, -1.9f});
        protector->waitingPlace = waiting;
        protector->settledPlace = settled;
        frames(1);
    }
    // The pointer goes down where the last swipe ended and moves `dy` pixels every frame for `n`
    // frames (screen y is up). A press far above the last release would itself count as a peel.
    void swipe(float dy, int n) {
        script().press(script().later(0), at);
        frames(1);
        for (int i = 0; i < n; ++i) {
            at.y += dy;
            script().move(script().later(0), at);
            frames(1);
        }
        script().release(script().later(0), at);
        frames(1);
    }
    float z() const { return protector->object().position().z; }

    Vec2 at{300, 800};
    fb::Ref<SceneObject> canvas, waiting, settled;
    fb::Ref<fixbench::ScreenProtector> protector;
};

TEST_F(ProtectorTest, OnlyMoreThanSevenPixelsAFrameUpwardsPeels) {
    const float oneFrame = 0.02f / 3.0f;  // a third of the step at 60 fps
    float start = z();
    swipe(0.0f, 0);
    EXPECT_NEAR(start - z(), oneFrame, 1e-4f) << "the first press lands far above y 0: one peel frame";
    start = z();
    swipe(7.0f, 20);
    EXPECT_EQ(z(), start) << "exactly 7 pixels a frame is not a swipe";
    swipe(-20.0f, 20);
    EXPECT_EQ(z(), start) << "downwards does nothing before the peel";
    swipe(7.5f, 1);
    EXPECT_NEAR(start - z(), oneFrame, 1e-4f);
    start = z();
    at.y += 100.0f;  // the next press lands above where this one ended
    swipe(0.0f, 0);
    EXPECT_NEAR(start - z(), oneFrame, 1e-4f) << "a jump between presses counts as one frame";
}

TEST_F(ProtectorTest, PeelingPastTheDepthFliesItOffAndLayingNeedsACleanScreen) {
    swipe(20.0f, 80);
    EXPECT_TRUE(protector->oldOneOff);
    EXPECT_LT(z(), -2.3f);
    const float flying = z();
    seconds(1.1f);
    EXPECT_NEAR(z(), flying - 1.0f, 0.05f) << "it flies a unit further";
    // Before the screen is cleaned a downward swipe does nothing.
    protector->object().setPosition({0, 0, -2.15f});
    swipe(-20.0f, 20);
    EXPECT_EQ(z(), -2.15f);
    protector->screenCleaned = true;
    swipe(-20.0f, 60);
    EXPECT_FALSE(protector->oldOneOff) << "laid";
    seconds(2.1f);
    EXPECT_NEAR(z(), -1.9f, 1e-3f) << "settled on its place";
    EXPECT_FALSE(protector->finished);
    seconds(1.0f);
    EXPECT_TRUE(protector->finished) << "the job ends 3 s after the lay";
    EXPECT_EQ(canvas->localScale(), Vec3(0.0f)) << "the protector canvas is hidden";
}

TEST_F(ProtectorTest, SwipesAreNotReadWithTheSettingsOpenOrOutsideTheJob) {
    const float start = z();
    RunState::settingsPopupOpen = true;
    swipe(20.0f, 10);
    EXPECT_EQ(z(), start);
    RunState::settingsPopupOpen = false;
    RunState::protectorJob = false;
    swipe(20.0f, 10);
    EXPECT_EQ(z(), start);
}

// --- the scrubbing tools: a phone with two dirt layers of 10 x 10 texels

class ScrubTest : public CosmeticBench {
  protected:
    void SetUp() override {
        CosmeticBench::SetUp();
        // A small opaque picture as the dirt: 100 visible texels.
        auto dirt = std::make_shared<fb::Texture>("dirt", 10, 10);
        phone = &e().createObject("phone");
        SceneObject& cover = e().createObject("cover", phone.get());
        e().createObject("spray layer", &cover);
        SceneObject& layers = e().createObject("cleaning layers", &cover);
        for (int k = 0; k < 2; ++k) {
            SceneObject& layer = e().createObject("layer", &layers);
            SceneObject& scrub = e().createObject("scrub", &layer);
            scrub.setEulerAngles({90, 0, 0});  // facing the camera
            scrub.addComponent<fb::SpriteRenderer>().sprite = fb::spriteFromTexture(dirt, "dirt", 100.0f);
            surfaces[k] = &scrub.addComponent<fb::ScratchSurface>();
            SceneObject& remains = e().createObject("remains", &layer);
            remains.addComponent<fb::SpriteRenderer>().color = fb::Color(1, 1, 1, 0.6f);
            if (k == 1) layer.setActive(false);
        }
        // A dab clears exactly one texel. The tool stands well away from the layer, so that the
        // finger on it erases nothing itself.
        surfaces[0]->brushRadius = surfaces[1]->brushRadius = 0.006f;
        level->phone = phone;

        bar = &e().createObject("bar");
        e().createObject("fill", bar.get()).addComponent<fb::Image>();
        e().createObject("percent", bar.get()).addComponent<fb::Text>();
        rest = &e().createObject("rest");
        rest->setPosition({0.4f, 0.1f, 0});
        tool = &e().createObject("sponge");
        tool->setPosition({0.4f, 0.125f, 0});
        auto& box = tool->addComponent<fb::BoxCollider>();
        box.size = Vec3(0.05f);
        box.isTrigger = true;
        scrubber = &tool->addComponent<fixbench::ScrubSurface>();
        scrubber->refs.progressBar = bar;
        scrubber->refs.restPoint = rest;
        frames(1);
    }
    // Erases exactly `count` texels of layer `k`, one dab per texel centre.
    void eraseTexels(int k, int count) {
        fb::ScratchSurface& s = *surfaces[k];
        s.updateProgress();
        SceneObject& o = s.object();
        for (int y = 0; y < 10 && s.erasedTexels() < count; ++y)
            for (int x = 0; x < 10 && s.erasedTexels() < count; ++x)
                s.eraseAt(o.transformPoint({-0.045f + 0.01f * float(x), 0.045f - 0.01f * float(y), 0}));
        ASSERT_EQ(s.erasedTexels(), count);
    }
    void press() {
        at_ = screenOf(tool->position());
        script().press(script().later(0), at_);
        frames(1);
    }
    void drag() {
        at_ += Vec2(1, 0);
        script().move(script().later(0), at_);
        frames(1);
    }
    void release() {
        script().release(script().later(0), at_);
        frames(1);
    }

    fb::Ref<SceneObject> phone, bar, rest, tool;
    fb::Ref<fb::ScratchSurface> surfaces[2];
    fb::Ref<fixbench::ScrubSurface> scrubber;
    Vec2 at_{0, 0};
};

TEST_F(ScrubTest, LetGoBelowNinetyPercentItGoesBackFromNinetyItStays) {
    struct Case {
        int erased;
        bool goesBack;
    };
    for (const Case c : {Case{89, true}, Case{90, false}}) {
        SCOPED_TRACE(c.erased);
        eraseTexels(0, c.erased);
        press();
        drag();
        EXPECT_NEAR(scrubber->progress, c.erased / 100.0f, 1e-6f);
        EXPECT_EQ(bar->child(1)->getComponent<fb::Text>()->text, std::to_string(c.erased) + "%");
        const Vec3 letGo = tool->position();
        release();
        seconds(0.5f);
        if (c.goesBack)
            EXPECT_NEAR(glm::length(tool->position() - (rest->position() + Vec3(0, 0.025f, 0))), 0.0f, 1e-3f);
        else
            EXPECT_NEAR(glm::length(tool->position() - letGo), 0.0f, 1e-5f) << "it stays where it was let go";
        EXPECT_EQ(level->scrubbedLayers, 0);
    }
}

TEST_F(ScrubTest, AtNinetyNineAndAHalfPercentTheLayerIsDoneWhileStillHeldAndTheNextOneComes) {
    eraseTexels(0, 99);
    press();
    drag();
    EXPECT_FALSE(scrubber->done) << "99 % is not yet done";
    release();
    seconds(0.5f);
    eraseTexels(0, 100);
    press();
    drag();
    EXPECT_TRUE(scrubber->done) << "done at once, with the finger still down";
    EXPECT_EQ(level->scrubbedLayers, 1);
    EXPECT_FALSE(bar->activeSelf());
    seconds(0.45f);  // back at its rest: above 97 %, it hands over and the remains fade
    SceneObject* remains = surfaces[0]->object().parent()->child(1);
    seconds(1.1f);
    EXPECT_NEAR(remains->getComponent<fb::SpriteRenderer>()->color.a, 0.0f, 1e-3f);
    EXPECT_TRUE(surfaces[1]->object().parent()->activeSelf()) << "the second layer comes";
    release();
    // Pressed again, a finished tool counts nothing a second time.
    press();
    drag();
    release();
    EXPECT_EQ(level->scrubbedLayers, 1);
}

}  // namespace
