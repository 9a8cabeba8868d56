// Hand tools worked over the phone through the scripted pointer: what fills the progress bar and
// what does not, the work box, the release rules of the protector job, and what a finished tool
// leaves behind.

#include "repair/hand_tool.h"

#include <gtest/gtest.h>

#include <string>

#include "game/contract.h"
#include "game/run_state.h"
#include "platform/core/engine.h"
#include "platform/input/input.h"
#include "platform/physics/collider.h"
#include "platform/render/camera.h"
#include "platform/render/render_model.h"
#include "platform/ui/ui.h"
#include "support/engine_fixture.h"

namespace {

using fb::SceneObject;
using fb::Vec2;
using fb::Vec3;
using fixbench::HandTool;
using fixbench::RunState;

// A top-down camera over a cover at the origin with its spray layer (sticker, dirt, drops) and its
// protector layer, one tool resting above it, and the progress bar.
class HandToolTest : public fbtest::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        // RunState's flags are static and outlive a test, so they are reset here and again in
        // TearDown; a test may set protectorJob or settingsPopupOpen and leave it set.
        RunState::resetForNewRun();
        SceneObject& cam = e().createObject("Main Camera");
        cam.setTag("MainCamera");
        cam.setPosition({0, 2, 0});
        cam.setEulerAngles({90, 180, 0});  // screen right is world -x, screen up world -z
        cam.addComponent<fb::Camera>();

        cover = &e().createObject("cover");
        SceneObject& spray = e().createObject("spray layer", cover.get());
        sticker = &e().createObject("sticker", &spray);
        backing = &e().createObject("backing", sticker.get());
        e().createObject("paint effects", &spray);
        dirt = &e().createObject("dirt", &spray);
        dirt->addComponent<fb::MeshRenderer>().material(0).color = fb::Color(1, 1, 1, 1);
        drops = &e().createObject("drops", &spray);
        drops->addComponent<fb::SpriteRenderer>().color = fb::Color(1, 1, 1, 0);
        e().createObject("cleaning layer", cover.get());
        SceneObject& protector = e().createObject("protector layer", cover.get());
        protectorDrops = &e().createObject("protector drops", &protector);
        protectorDrops->addComponent<fb::SpriteRenderer>().color = fb::Color(1, 1, 1, 0);
        meshCollider = &cover->addComponent<fb::MeshCollider>();
        // Off from the start, so that finding it on after the cloth job proves the tool enabled
        // it.
        meshCollider->setEnabled(false);

        bar = &e().createObject("progress bar");
        fill = &e().createObject("fill", bar.get()).addComponent<fb::Image>();
        fill->fillAmount = 0;  // as the scene builds it
        percent = &e().createObject("percent", bar.get()).addComponent<fb::Text>();
        bar->setActive(false);
    }
    void TearDown() override {
        EngineTest::TearDown();
        RunState::resetForNewRun();
    }

    // Builds one tool at kRest, wires it to the cover and the bar before its first frame, then
    // runs that frame ahead of any press. An empty tag leaves it untagged. The nozzle is child 0,
    // where the spray test looks for the particle system.
    HandTool& makeTool(const std::string& tag) {
        SceneObject& t = e().createObject("tool");
        if (!tag.empty()) t.setTag(tag);
        t.setPosition(kRest);
        auto& box = t.addComponent<fb::BoxCollider>();
        box.size = Vec3(0.03f);
        box.isTrigger = true;
        SceneObject& nozzle = e().createObject("nozzle", &t);
        nozzle.addComponent<fb::ParticleSystem>();
        auto& h = t.addComponent<HandTool>();
        h.cover = cover;
        h.refs = {bar, fill, percent};
        tool = &h;
        frames(1);
        return h;
    }

    static Vec2 screenOf(Vec3 world) {
        Vec3 s = fb::Camera::main()->worldToScreenPoint(world);
        return {s.x, s.y};
    }
    // Presses where the tool is now and keeps that screen point in at_, which rub and release use,
    // so it must come before either of them.
    void press() {
        at_ = screenOf(tool->object().position());
        script().press(script().later(0), at_);
        frames(1);
    }
    // `n` frames of drag events, each one moving the pointer one pixel up and down in turn (the
    // tool stays over the same place), or holding it still.
    void rub(int n, bool moving = true) {
        for (int i = 0; i < n; ++i) {
            if (moving) {
                // up_ keeps its value between calls, so the first event of a later rub is again a
                // real movement and no event is missing from the counts the tests rely on.
                up_ = !up_;
                script().move(script().later(0), at_ + Vec2(0, up_ ? 1.0f : -1.0f));
            }
            frames(1);
        }
    }
    void release() {
        script().release(script().later(0), at_);
        frames(1);
    }
    fb::ScriptedInput& script() { return e().input().script(); }
    bool colliderOn() { return tool->object().getComponent<fb::BoxCollider>()->enabled(); }

    static constexpr Vec3 kRest{0, 0.05f, 0.02f};
    fb::Ref<SceneObject> cover, sticker, backing, dirt, drops, protectorDrops, bar;
    fb::Ref<fb::MeshCollider> meshCollider;
    fb::Ref<fb::Image> fill;
    fb::Ref<fb::Text> percent;
    fb::Ref<HandTool> tool;
    Vec2 at_{0, 0};
    bool up_ = false;
};

TEST_F(HandToolTest, OnlyDragEventsWithAMovingPointerInsideTheBoxFillTheBar) {
    makeTool("");
    press();
    rub(60, false);
    EXPECT_EQ(fill->fillAmount, 0.0f) << "a still pointer fills nothing";
    EXPECT_FALSE(bar->activeSelf());
    rub(10);
    EXPECT_NEAR(fill->fillAmount, 10 * HandTool::kFillStep, 1e-6f);
    EXPECT_TRUE(bar->activeSelf());
    EXPECT_EQ(percent->text, "4 %");  // 3.5 rounds to the even neighbour
    // Moved out of the box (the cover goes away under it): the tool works no more.
    cover->setPosition({0.5f, 0, 0});
    rub(10);
    EXPECT_NEAR(fill->fillAmount, 10 * HandTool::kFillStep, 1e-6f);
}

// In x the limit lies between 0.0499 and 0.0505 on both sides. In z the box is lopsided: it ends
// between 0.175 and 0.185 one way and between 0.075 and 0.085 the other.
TEST_F(HandToolTest, TheWorkBoxIsAroundTheCoverAndIncludesItsEdge) {
    struct Case {
        float dx, dz;  // working point minus the cover
        bool works;
    };
    const Case cases[] = {{0, 0, true},        {0.0499f, 0, true},   {-0.0499f, 0, true},
                          {0.0505f, 0, false}, {-0.0505f, 0, false}, {0, 0.175f, true},
                          {0, 0.185f, false},  {0, -0.075f, true},   {0, -0.085f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dx << ", " << c.dz);
        makeTool("");
        press();
        rub(2);
        // The tool rubs one pixel each way; place the cover against where the tool is now.
        const Vec3 p = tool->object().position();
        // The cover is moved and the tool stays under the pointer: with dz = 0.185 the cover's z
        // becomes 0.185 less than the tool's, so tool minus cover gives the case's offset again.
        cover->setPosition({p.x - c.dx, 0, p.z - c.dz});
        // Growth is compared instead of the value, because the first two events may already have
        // filled something, depending on where the previous case left the cover.
        const float before = fill->fillAmount;
        rub(2);
        EXPECT_EQ(fill->fillAmount > before, c.works);
        release();
        // Half a second covers the way back, so the tool is at rest when it is destroyed. The bar
        // is shared by all cases, so its fill is emptied by hand.
        seconds(0.5f);
        e().destroy(&tool->object());
        fill->fillAmount = 0;
        frames(1);
    }
}

TEST_F(HandToolTest, The286thCountedEventFinishesTheToolAndTheHandBackComesOneSecondLater) {
    makeTool("");
    press();
    // 285 steps of 0.0035 give 0.9975, just short of full; one more gives 1.001 and finishes the
    // tool.
    rub(285);
    EXPECT_NEAR(fill->fillAmount, 0.9975f, 1e-4f);
    EXPECT_FALSE(tool->finished);
    rub(1);
    EXPECT_TRUE(tool->finished);
    EXPECT_EQ(percent->text, "100 %");
    EXPECT_FALSE(bar->activeSelf());
    EXPECT_EQ(fill->fillAmount, 0.0f);
    EXPECT_FALSE(tool->enabled());
    // The pointer is still down here: finishing alone sends the tool back to its press position,
    // without waiting for a release.
    seconds(0.3f);
    EXPECT_LT(glm::length(tool->object().position() - tool->pressPosition), 1e-4f)
        << "back where it was taken";
    release();
    // A finished tool takes no press.
    const int presses = tool->pressCount;
    press();
    EXPECT_EQ(tool->pressCount, presses);
}

TEST_F(HandToolTest, ReleaseRulesOutsideAndInsideTheProtectorJob) {
    for (bool protectorJob : {false, true}) {
        SCOPED_TRACE(protectorJob ? "protector job" : "other jobs");
        RunState::protectorJob = protectorJob;
        makeTool("");
        press();
        EXPECT_NEAR(tool->dragHeight, kRest.y + HandTool::kLift, 1e-5f) << "the first press lifts";
        rub(20);
        const Vec3 letGo = tool->object().position();
        release();
        if (protectorJob) {
            EXPECT_TRUE(colliderOn());
            seconds(0.5f);
            EXPECT_LT(glm::length(tool->object().position() - letGo), 1e-5f)
                << "it stays where it was let go";
        } else {
            EXPECT_FALSE(colliderOn()) << "nothing can be touched on the way back";
            seconds(0.3f);
            EXPECT_LT(glm::length(tool->object().position() - kRest), 1e-4f);
            EXPECT_TRUE(colliderOn());
        }
        // Outside the job this is the rest height again, so lifting once more gives the same drag
        // height. In the job the tool still sits where it was let go, and another lift would add
        // up with every press.
        const float height = tool->object().position().y;
        press();
        EXPECT_NEAR(tool->dragHeight, protectorJob ? height : height + HandTool::kLift, 1e-5f)
            << "a later press lifts again only outside the protector job";
        release();
        seconds(0.5f);
        e().destroy(&tool->object());
        frames(1);
    }
}

TEST_F(HandToolTest, PressesAreRefusedWhileTheSettingsPopUpIsOpen) {
    makeTool("");
    // The flag is raised with the tool already running, so it has to be read when the press comes.
    RunState::settingsPopupOpen = true;
    press();
    rub(20);
    EXPECT_FALSE(tool->held);
    EXPECT_EQ(fill->fillAmount, 0.0f);
}

TEST_F(HandToolTest, TheSprayBottlesDropsShowPastTwentyPercentAndGrowWithTheBar) {
    makeTool(fixbench::tags::kSprayBottle);
    press();
    rub(57);  // 19.95 %
    auto* dropsSprite = drops->getComponent<fb::SpriteRenderer>();
    // 57 steps give 0.1995, still under the 0.2 threshold. The check allows a negative alpha as
    // well as zero.
    EXPECT_LE(dropsSprite->color.a, 0.0f);
    EXPECT_TRUE(tool->object().child(0)->getComponent<fb::ParticleSystem>()->isEmitting());
    rub(100);
    // The alpha lags the bar by one step: after 157 events the fill is 0.5495 and the drops stand
    // at 0.5495 - 0.0035 - 0.2 = 0.346.
    EXPECT_NEAR(dropsSprite->color.a, fill->fillAmount - HandTool::kFillStep - 0.2f, 1e-4f);
    release();
    EXPECT_FALSE(tool->object().child(0)->getComponent<fb::ParticleSystem>()->isEmitting());
}

TEST_F(HandToolTest, TheClothFadesTheDirtAndWhenDoneTakesItAwayAndArmsTheCoversMeshCollider) {
    makeTool(fixbench::tags::kCloth);
    drops->getComponent<fb::SpriteRenderer>()->color.a = 1.0f;
    press();
    rub(143);
    // One step behind again: 143 events leave the fade of 142, which is 1 - 0.497 = 0.503. The
    // next 143 events complete the 286 needed to finish.
    EXPECT_NEAR(dirt->getComponent<fb::MeshRenderer>()->material(0).color.a, 1.0f - 142 * HandTool::kFillStep,
                1e-3f);
    rub(143);
    EXPECT_TRUE(tool->finished);
    EXPECT_TRUE(dirt->activeSelf()) << "taken away 1 s later";
    seconds(1.05f);
    EXPECT_FALSE(dirt->activeSelf());
    EXPECT_FALSE(drops->activeSelf());
    EXPECT_TRUE(meshCollider->enabled());
}

TEST_F(HandToolTest, TheLaserWorksAroundTheStickerAndSendsItsBackingAway) {
    // Twenty centimetres is well outside the cover's own work box, which ends near 0.05 in x, so
    // any progress must be measured from the sticker.
    sticker->setPosition({0.2f, 0, 0});
    makeTool(fixbench::tags::kLaserGun);
    tool->object().setPosition({0.2f, 0.05f, 0});
    frames(1);
    press();
    rub(290);
    EXPECT_TRUE(tool->finished) << "the box is around the sticker, not the cover";
    const Vec3 before = backing->position();
    // The backing slides towards +z, which is down the screen, and is hidden within the 3.1 s
    // waited in all.
    seconds(1.6f);
    EXPECT_GT(backing->position().z, before.z + 0.05f);
    seconds(1.5f);
    EXPECT_FALSE(backing->activeSelf());
}

}  // namespace
