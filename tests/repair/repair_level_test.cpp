// Whole repair levels of the real main scene, played through the scripted pointer only: the job
// ticket, the cover screws, the cover, the component screws, the bin, the new part and its screws,
// the adhesive sheet and the cover back on, until the deliver panel opens.

#include <functional>
#include <string>

#include "content/game_scenes.h"
#include "content/main_scene.h"
#include "content/phone_templates.h"
#include "game/run_state.h"
#include "platform/core/engine.h"
#include "platform/input/input.h"
#include "platform/physics/collider.h"
#include "platform/render/camera.h"
#include "platform/render/render_model.h"
#include "platform/tween/fluent.h"
#include "platform/ui/ui.h"
#include "repair/drop_glow.h"
#include "repair/part_drag.h"
#include "repair/screw.h"
#include "support/engine_fixture.h"
#include "workshop/job_ticket.h"
#include "workshop/level_completion.h"
#include "workshop/phone_customisation.h"
#include "workshop/settings_menu.h"
#include "workshop/title_screen.h"
#include "workshop/tool_sequence.h"
#include "workshop/workshop_controller.h"

namespace repairtest {
namespace {

using fb::SceneObject;
using fb::Vec2;
using fb::Vec3;
using fixbench::PartDrag;
using fixbench::RunState;
using fixbench::Screw;
using fixbench::WorkshopController;

class RepairLevel : public fbtest::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        RunState::resetForNewRun();
        WorkshopController::phoneQueue.clear();
        content::registerGameScenes(e());
    }
    void TearDown() override {
        WorkshopController::phoneQueue.clear();
        WorkshopController::requestedJob.reset();
        WorkshopController::requestedPhone = -1;
        EngineTest::TearDown();
        RunState::resetForNewRun();
    }

    // The level starts at once as a repeat of phone `phoneNumber` with component `component`.
    void startRepair(int phoneNumber, int component) {
        RunState::repeatLevel = true;
        RunState::repairComponent = component;
        RunState::cosmeticLayer = 0;
        RunState::phoneNumber = phoneNumber;
        WorkshopController::requestedJob = fixbench::Job::Repair;
        e().loadSceneNow(fixbench::scenes::kMain);
        script_ = &e().input().useScript(fb::ScriptedInput::Clock::GameTime);
        frames(2);
        gm = WorkshopController::current;
    }

    // --- waiting and gestures

    bool waitFor(const char* what, const std::function<bool()>& ready, double timeout = 8.0) {
        const double until = e().time().time + timeout;
        while (!ready()) {
            if (e().time().time > until) {
                ADD_FAILURE() << "stage never came: " << what;
                return false;
            }
            frames(1);
        }
        return true;
    }
    void run(double seconds) {
        const double until = e().time().time + seconds;
        while (e().time().time < until) frames(1);
    }
    static Vec2 screenOf(Vec3 world) {
        Vec3 s = fb::Camera::main()->worldToScreenPoint(world);
        return {s.x, s.y};
    }
    bool cameraStill() const { return !fb::tw::isTweening(fb::Camera::main()->object()); }

    void tap(Vec2 at) {
        double t = script_->later(kStep);
        run(script_->tap(t, at, 0.05) - e().time().time + 2 * kStep);
    }
    // Waits for the job ticket, presses its button and waits until it has closed (the tools and
    // the parts wait for that). False, with the failure recorded, when a stage never comes.
    bool closeTicket() {
        if (!waitFor("ticket",
                     [&] { return gm->ticketOpen && gm->ticket()->refs.panel->activeInHierarchy(); }))
            return false;
        run(1.0);
        auto buttons = gm->ticket()->refs.panel->getComponentsInChildren<fb::Button>();
        if (buttons.empty()) {
            ADD_FAILURE() << "the ticket has no button";
            return false;
        }
        tap(buttons.front()->object().getComponent<fb::RectTransform>()->screenPosition());
        return waitFor("ticket closed", [&] { return !gm->ticketOpen; });
    }
    void swipe(float dx) {
        const float w = float(e().screenWidth());
        double t = script_->later(kStep);
        double end =
            script_->swipe(t, {0.5f * w - dx / 2, 0.3f * float(e().screenHeight())}, {dx, 0}, 0.2, 6);
        run(end - e().time().time + 2 * kStep);
    }
    // Drags `part` so that it arrives above `target` at the height it is dragged at: pressed on the
    // part's own point, the pointer ends where the target's x and z show at that height.
    void dragTo(SceneObject* part, Vec3 target) {
        const Vec3 from = part->position();
        auto* drag = part->getComponent<PartDrag>();
        const Vec3 w{target.x, drag ? drag->heightWhenHeld() : from.y, target.z};
        double t = script_->later(kStep);
        double end = script_->drag(t, screenOf(from), screenOf(w), 0.6, 18);
        run(end - e().time().time + 2 * kStep);
    }

    static bool colliderOn(SceneObject* o) {
        auto* c = o ? o->getComponent<fb::BoxCollider>() : nullptr;
        return c && c->isActiveAndEnabled();
    }
    static bool screwReady(SceneObject* o) {
        auto* s = o ? o->getComponent<Screw>() : nullptr;
        auto* r = o ? o->getComponent<fb::MeshRenderer>() : nullptr;
        return s && s->isActiveAndEnabled() && !s->busy && (!r || r->enabled());
    }
    static bool draggable(SceneObject* o) {
        auto* m = o ? o->getComponent<PartDrag>() : nullptr;
        return m && m->isActiveAndEnabled() && !m->dropped && colliderOn(o) && !fb::tw::isTweening(*o);
    }
    static bool reached(SceneObject* o) {
        auto* m = o ? o->getComponent<PartDrag>() : nullptr;
        return m && m->dropped;
    }

    // Swipes each screw of `screws` (in order) until `count` has moved on by one.
    bool swipeScrews(const char* what, std::vector<fb::Ref<SceneObject>> screws, float dx,
                     const std::function<int()>& count) {
        for (auto& s : screws) {
            const int before = count();
            for (int attempt = 0; attempt < 3 && count() == before; ++attempt) {
                if (!waitFor(what, [&] { return screwReady(s.get()) && cameraStill(); })) return false;
                swipe(dx);
                waitFor(
                    what, [&] { return count() != before || screwReady(s.get()); }, 3.0);
            }
            if (count() == before) {
                ADD_FAILURE() << what << ": the swipe never turned " << s->name();
                return false;
            }
        }
        return true;
    }
    static std::vector<fb::Ref<SceneObject>> childrenOf(SceneObject* o, int n) {
        std::vector<fb::Ref<SceneObject>> out;
        for (int i = 0; i < n; ++i) out.emplace_back(o->child(i));
        return out;
    }

    // Plays the level from the ticket to the deliver panel; false (with a failure) at the first
    // stage that does not come.
    bool playRepair(bool leftZone) {
        SceneObject* phone = gm->phone.get();
        if (!phone) {
            ADD_FAILURE() << "no phone";
            return false;
        }
        const int k = RunState::repairComponent;
        fb::Ref<SceneObject> cover = phone->child(content::phone::kCover);
        fb::Ref<SceneObject> damaged = phone->child(k);
        fb::Ref<SceneObject> fresh = phone->child(content::phone::kNewParts)->child(k);
        fb::Ref<SceneObject> sheet = phone->child(content::phone::kAdhesive);
        fb::Ref<SceneObject> installTrigger = phone->child(content::phone::kInstallTriggers)->child(k);
        SceneObject* installPlaces = phone->child(content::phone::kInstallPlaces);
        fb::Ref<SceneObject> glueTarget = installPlaces->child(installPlaces->childCount() - 1);
        fb::Ref<SceneObject> coverPlace = phone->child(content::phone::kCoverPlaces)->child(0);
        SceneObject* coverScrewHolder = phone->child(content::phone::kCoverScrews);
        auto coverScrews = childrenOf(coverScrewHolder, 2);
        const bool partScrews = damaged->childCount() > 0;
        const bool bottomScrews = gm->bottomScrews;

        // The ticket: the tools and the parts wait until it is closed.
        if (!closeTicket()) return false;

        if (bottomScrews &&
            !swipeScrews("cover screws out", coverScrews, 500, [] { return RunState::coverScrewsOut; }))
            return false;

        if (!waitFor("cover grabbable", [&] { return draggable(cover.get()) && cameraStill(); }))
            return false;
        SceneObject* zone = leftZone ? gm->refs.coverZoneLeft.get() : gm->refs.coverZoneRight.get();
        dragTo(cover.get(), zone->position());
        if (!waitFor(
                "cover set aside", [&] { return reached(cover.get()); }, 2.0))
            return false;

        // The count runs 1, 2, 3 and back to 0 at the fourth.
        if (partScrews && !swipeScrews("part screws out", childrenOf(damaged.get(), 4), 500,
                                       [] { return RunState::componentScrewsOut; }))
            return false;
        if (!waitFor(
                "damaged part grabbable", [&] { return draggable(damaged.get()) && cameraStill(); }, 15))
            return false;
        dragTo(damaged.get(), gm->refs.bin->position());
        if (!waitFor(
                "damaged part binned", [&] { return reached(damaged.get()); }, 2.0))
            return false;

        if (!waitFor("new part grabbable", [&] { return draggable(fresh.get()) && cameraStill(); }))
            return false;
        dragTo(fresh.get(), installTrigger->position());
        if (!waitFor(
                "new part installed", [&] { return reached(fresh.get()); }, 2.0))
            return false;

        if (partScrews && !swipeScrews("new screws in", childrenOf(fresh.get(), 4), -500,
                                       [] { return RunState::componentScrewsIn; }))
            return false;

        if (!waitFor("sheet grabbable", [&] { return draggable(sheet.get()) && cameraStill(); }))
            return false;
        dragTo(sheet.get(), glueTarget->position());
        if (!waitFor(
                "sheet laid", [&] { return reached(sheet.get()); }, 2.0))
            return false;

        if (!waitFor("cover recalled", [&] { return draggable(cover.get()) && cameraStill(); })) return false;
        if (reached(cover.get())) {
            ADD_FAILURE() << "the recalled cover placed itself";
            return false;
        }
        dragTo(cover.get(), coverPlace->position());
        if (!waitFor(
                "cover placed", [&] { return reached(cover.get()); }, 2.0))
            return false;

        if (bottomScrews &&
            !swipeScrews("cover screws in", coverScrews, -500, [] { return RunState::coverScrewsIn; }))
            return false;

        return waitFor(
            "deliver panel", [&] { return gm->completion()->refs.deliverPanel->activeInHierarchy(); }, 3.0);
    }

    fb::Ref<WorkshopController> gm;
    fb::ScriptedInput* script_ = nullptr;
};

// The phones cover both kinds of cover and part: phones 1 to 4 are held by bottom screws; parts 2
// and 3 (4 on iPhone models) are screwed down.
TEST_F(RepairLevel, PlaysFromTheTicketToTheDeliverPanel) {
    struct Case {
        int phone, component;
        bool leftZone;
    };
    for (const Case& c : {Case{2, 3, false}, Case{3, 1, true}, Case{7, 2, true}, Case{8, 1, false},
                          Case{12, 4, false}, Case{13, 3, true}}) {
        SCOPED_TRACE(testing::Message() << "phone " << c.phone << ", part " << c.component);
        TearDown();
        SetUp();
        startRepair(c.phone, c.component);
        ASSERT_TRUE(gm);
        ASSERT_EQ(RunState::repairComponent, c.component);
        EXPECT_EQ(gm->phoneNumber, c.phone);
        fb::Ref<SceneObject> damaged = gm->phone->child(c.component);
        EXPECT_TRUE(playRepair(c.leftZone));
        EXPECT_TRUE(RunState::newComponentInstalled);
        EXPECT_EQ(damaged->parent(), gm->refs.tray.get()) << "the old part waits on the tray";
        EXPECT_EQ(RunState::componentScrewsIn, 0);
        EXPECT_EQ(RunState::componentScrewsOut, 0);
    }
}

// Under the level's tilted camera a held part keeps the point it was taken by under the finger,
// however far the finger goes up or down the screen: here the cover, carried up the screen and
// back down past the phone, between its two zones.
TEST_F(RepairLevel, AHeldPartStaysUnderTheFinger) {
    startRepair(7, 2);
    ASSERT_TRUE(gm);
    ASSERT_TRUE(closeTicket());
    SceneObject* cover = gm->phone->child(content::phone::kCover);
    ASSERT_TRUE(waitFor("cover grabbable", [&] { return draggable(cover) && cameraStill(); }));

    const Vec2 press = screenOf(cover->position());
    const Vec2 path[] = {{0, 120}, {-40, 320}, {50, 420}, {30, -300}, {-20, -200}};
    double t = script_->later(kStep);
    script_->press(t, press);
    run(0.2);
    const Vec2 offset = screenOf(cover->position()) - press;  // the lift shows a little
    EXPECT_LT(glm::length(offset), 40.0f);
    Vec2 finger = press;
    for (const Vec2& leg : path) {
        const Vec2 from = finger;
        finger = press + leg;
        for (int i = 1; i <= 12; ++i) {
            script_->move(script_->later(kStep), from + (finger - from) * (float(i) / 12));
            run(kStep);
        }
        run(2 * kStep);
        const Vec2 shown = screenOf(cover->position()) - offset;
        EXPECT_LT(glm::length(shown - finger), 3.0f) << "finger at (" << finger.x << ", " << finger.y
                                                     << "), part at (" << shown.x << ", " << shown.y << ")";
    }
    script_->release(script_->later(kStep), finger);
    run(0.5);
}

// In the real scene every drop target of the job carries its light, dark until a part is held
// near it; the cover carried slowly towards a cover zone lights that zone before it drops there,
// and nothing is left lit once it has.
TEST_F(RepairLevel, ACoverCarriedSlowlyTowardsAZoneLightsItBeforeItDropsThere) {
    startRepair(7, 2);
    ASSERT_TRUE(gm);
    SceneObject* ph = gm->phone.get();
    SceneObject* left = gm->refs.coverZoneLeft.get();
    SceneObject* places = ph->child(content::phone::kInstallPlaces);
    std::vector<SceneObject*> targets = {left, gm->refs.coverZoneRight.get(), gm->refs.bin.get(),
                                         places->child(places->childCount() - 1),  // the adhesive target
                                         ph->child(content::phone::kCoverPlaces)->child(0)};
    for (int k = 1; k <= 4; ++k) targets.push_back(ph->child(content::phone::kInstallTriggers)->child(k));
    for (SceneObject* t : targets) {
        ASSERT_TRUE(t);
        SCOPED_TRACE(t->name());
        auto* glow = t->getComponent<fixbench::DropGlow>();
        ASSERT_TRUE(glow && glow->glow) << "a light with its sprite";
        EXPECT_TRUE(glow->glow->object().isChildOf(*t));
        EXPECT_FALSE(glow->lit());
    }

    ASSERT_TRUE(closeTicket());
    SceneObject* cover = ph->child(content::phone::kCover);
    ASSERT_TRUE(waitFor("cover grabbable", [&] { return draggable(cover) && cameraStill(); }));
    auto* drag = cover->getComponent<PartDrag>();
    auto* zoneGlow = left->getComponent<fixbench::DropGlow>();
    const fb::Ref<SceneObject> zone(left);

    // Two pixels a frame, from the cover to where the zone shows at the drag height.
    const Vec2 press = screenOf(cover->position());
    const Vec2 end = screenOf({left->position().x, drag->heightWhenHeld(), left->position().z});
    script_->press(script_->later(kStep), press);
    run(0.2);
    const int steps = int(glm::length(end - press) / 2.0f);
    int litAt = -1, droppedAt = -1;
    for (int i = 1; i <= steps && droppedAt < 0; ++i) {
        script_->move(script_->later(kStep), press + (end - press) * (float(i) / float(steps)));
        run(kStep);
        if (litAt < 0 && zone && zoneGlow->lit()) litAt = i;
        if (drag->dropped) droppedAt = i;
    }
    ASSERT_GT(droppedAt, 0) << "the cover reached the zone";
    EXPECT_GT(litAt, 0) << "the zone lit before the drop";
    EXPECT_LT(litAt, droppedAt - 2) << "for more than a frame or two";
    EXPECT_FALSE(drag->setAsideRight) << "set aside on the zone that lit";
    for (fixbench::DropGlow* g : e().findObjectsOfType<fixbench::DropGlow>()) EXPECT_FALSE(g->lit());
    script_->release(script_->later(kStep), end);
    run(0.5);
}

}  // namespace
}  // namespace repairtest
