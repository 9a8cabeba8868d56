// The main scene's content contract: what the game's code reaches by field, child index, tag and
// name is there, in the state the code expects, and the places that must line up in the world do.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "content/game_scenes.h"
#include "content/persistent_templates.h"
#include "content/phone_templates.h"
#include "content/workshop_layout.h"
#include "game/camera_mover.h"
#include "game/run_state.h"
#include "game/sound_player.h"
#include "platform/audio/audio.h"
#include "platform/core/engine.h"
#include "platform/paint/paint.h"
#include "platform/physics/collider.h"
#include "platform/render/camera.h"
#include "platform/render/render_model.h"
#include "platform/ui/ui.h"
#include "promo/ad_lifecycle.h"
#include "promo/house_ad.h"
#include "promo/screenshot_share.h"
#include "repair/damaged_look.h"
#include "repair/hand_tool.h"
#include "repair/part_drag.h"
#include "repair/placement_hint.h"
#include "repair/screen_protector.h"
#include "repair/screw.h"
#include "repair/screw_box.h"
#include "repair/scrub_surface.h"
#include "repair/spray_light.h"
#include "repair/sticker_holder.h"
#include "support/engine_fixture.h"
#include "workshop/job_ticket.h"
#include "workshop/level_completion.h"
#include "workshop/phone_customisation.h"
#include "workshop/phone_showcase.h"
#include "workshop/settings_catcher.h"
#include "workshop/settings_menu.h"
#include "workshop/title_screen.h"
#include "workshop/tool_sequence.h"
#include "workshop/workshop_controller.h"

namespace {

using fb::SceneObject;
using fb::Vec3;
using fixbench::RunState;
using fixbench::WorkshopController;
namespace phone = content::phone;
namespace L = content::layout;

// Looks up a component on an object that may be missing. A null object gives null instead of a
// dereference, so calls can be nested, as in on<fb::Image>(o->child(0)), and a missing piece shows
// up as a failed check rather than a crash. The object is taken as const, but the component
// returned can be changed.
template <class T>
T* on(const SceneObject* o) {
    return o ? o->getComponent<T>() : nullptr;
}

// Gives null for a null object and for one without children, so index -1 is not asked for. The
// tests use it where a place is fixed as the last one and not by number: the rack's presentation
// point, the adhesive target among the install places and the lock on a sticker button.
SceneObject* lastChild(const SceneObject* o) {
    return o && o->childCount() > 0 ? o->child(o->childCount() - 1) : nullptr;
}

// Compares exactly, with no tolerance, so a scale of 0.001 does not count as hidden. A null object
// gives false, which makes a missing panel fail its "at 0" check.
bool zeroScale(const SceneObject* o) {
    return o && o->localScale() == Vec3(0);
}

// Straight-line distance between two points, with the limit itself still accepted. Lengths here
// are in metres, so the default of 1e-4 is a tenth of a millimetre. The same function also
// compares unit direction vectors, where the callers pass a looser 1e-3.
bool near(Vec3 a, Vec3 b, float tolerance = 1e-4f) {
    return glm::length(a - b) <= tolerance;
}

// World bounds of the object's box collider, whether it is enabled or not.
fb::Bounds boxBounds(const SceneObject& o) {
    // Without a box collider the result is a box of no size at the object's position, so callers
    // need no null check. An overlap test then turns into asking whether that point lies in the
    // other box.
    auto* box = o.getComponent<fb::BoxCollider>();
    return box ? box->bounds() : fb::Bounds{o.position(), o.position()};
}

// Two boxes are apart as soon as one axis has a gap between them; if none of x, y and z has one,
// they overlap. The comparison is strict, so touching counts as overlap: with a from 0 to 1 and b
// from 1 to 2 on x, 1 < 1 is false and no gap is found.
bool overlap(const fb::Bounds& a, const fb::Bounds& b) {
    for (int i = 0; i < 3; ++i)
        if (a.max[i] < b.min[i] || b.max[i] < a.min[i]) return false;
    return true;
}

// Starts each test with a new run's state, a fresh engine and scene 0 already loaded, and hands it
// the workshop controller found on the main camera. The run state and the phone queue are static
// and outlive the engine, so they are cleared on both sides of the test; otherwise one test's
// progress would leak into the next.
class MainScene : public fbtest::EngineTest {
  protected:
    void SetUp() override {
        // The static state is cleared before the scene is loaded, so the scene is built from a new
        // run whatever the test before left behind.
        RunState::resetForNewRun();
        WorkshopController::phoneQueue.clear();
        EngineTest::SetUp();
        // The scenes have to be registered before one can be loaded by its index on the next line.
        content::registerGameScenes(e());
        e().loadSceneNow(0);
        fb::Camera* cam = fb::Camera::main();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can use gm
        // without checking it for null. TearDown still runs in that case.
        ASSERT_NE(cam, nullptr);
        gm = cam->object().getComponent<WorkshopController>();
        ASSERT_NE(gm, nullptr);
    }
    void TearDown() override {
        // The engine goes first and the static state after it, so anything the scene's objects
        // still write while they are torn down is cleared as well.
        EngineTest::TearDown();
        WorkshopController::phoneQueue.clear();
        RunState::resetForNewRun();
    }

    // A phone from a template, placed as its repair job places it (iPhones at pose 3, the others
    // at pose 2).
    SceneObject& placePhone(const fb::TemplateRef& t, bool iphone) {
        // The phone belongs to the engine's scene; the caller gets a reference and removes the
        // phone with destroy when it has finished with it.
        SceneObject& p = e().instantiate(t);
        SceneObject* pose = gm->refs.phonePoses->child(iphone ? 3 : 2);
        p.setPosition(pose->position());
        p.setRotation(pose->rotation());
        return p;
    }

    // Points at the component on the loaded scene's camera and does not own it. It is good only
    // while that scene stays loaded.
    WorkshopController* gm = nullptr;
};

// --- the controller's scene fields

TEST_F(MainScene, TheCameraComesFirstAndCarriesTheControllerAndTheCameraPoses) {
    // The position among the scene's roots is part of the check: the camera must be root 0, and
    // the controller found on it must be the very one that SetUp reached through Camera::main().
    SceneObject* first = e().activeScene().root(0);
    EXPECT_TRUE(first->compareTag("MainCamera"));
    EXPECT_EQ(on<WorkshopController>(first), gm);
    auto* cams = on<fixbench::CameraMover>(first);
    ASSERT_NE(cams, nullptr);
    ASSERT_TRUE(cams->poses);
    EXPECT_EQ(cams->poses->childCount(), 5);
    // The camera looks towards -z in every pose.
    for (int i = 0; i < 5; ++i) {
        // The forward vector has length 1, so z below -0.3 means the view direction is within
        // about 72 degrees of -z. That leaves room for poses that look steeply down at the bench,
        // but not for one that looks straight down or the other way.
        Vec3 forward = cams->poses->child(i)->forward();
        EXPECT_LT(forward.z, -0.3f) << "camera pose " << i;
    }
    EXPECT_NEAR(on<fb::Camera>(first)->fieldOfView, 45.0f, 5.0f);
}

// Each entry pairs a field's name with whether it is filled, so a failure says which reference is
// missing. Most entries only ask for a non-null reference; lists are also checked for their size,
// because other code reads them by index.
TEST_F(MainScene, EverySceneFieldOfTheControllerIsFilled) {
    struct Field {
        const char* name;
        bool set;
    };
    // The whole table is worked out before the first check runs, so an entry must guard its own
    // reads. The icon entries test size() == 2 before they touch [0] and [1], and the palette
    // colours entry tests the palette before it asks for its child count.
    const Field fields[] = {
        {"refs.phoneTemplates", gm->refs.phoneTemplates.size() == 15},
        {"refs.passcodePhone", bool(gm->refs.passcodePhone)},
        {"refs.adsObject", bool(gm->refs.adsObject)},
        {"refs.soundPlayer", bool(gm->refs.soundPlayer)},
        {"refs.phonePoses", bool(gm->refs.phonePoses)},
        {"refs.protectorCanvas", bool(gm->refs.protectorCanvas)},
        {"title.refs.playButton", bool(gm->title()->refs.playButton)},
        {"title.refs.panel", bool(gm->title()->refs.panel)},
        {"title.refs.objects", bool(gm->title()->refs.objects)},
        {"title.refs.logo", bool(gm->title()->refs.logo)},
        {"title.refs.loadingBar", bool(gm->title()->refs.loadingBar)},
        {"settings.refs.button", bool(gm->settings()->refs.button)},
        {"refs.homeButton", bool(gm->refs.homeButton)},
        {"settings.refs.panel", bool(gm->settings()->refs.panel)},
        {"completion.refs.deliverPanel", bool(gm->completion()->refs.deliverPanel)},
        {"completion.refs.completePanel", bool(gm->completion()->refs.completePanel)},
        {"customisation.refs.sprayPanels", bool(gm->customisation()->refs.sprayPanels)},
        {"refs.skipTab", bool(gm->refs.skipTab)},
        {"tools.refs.rack", bool(gm->tools()->refs.rack)},
        {"tools.refs.emoji", bool(gm->tools()->refs.emoji)},
        {"tools.refs.emojiTextures", !gm->tools()->refs.emojiTextures.empty()},
        {"refs.tray", bool(gm->refs.tray)},
        {"refs.coverZoneLeft", bool(gm->refs.coverZoneLeft)},
        {"refs.coverZoneRight", bool(gm->refs.coverZoneRight)},
        {"refs.bin", bool(gm->refs.bin)},
        {"customisation.refs.doneButton", bool(gm->customisation()->refs.doneButton)},
        {"ticket.refs.panel", bool(gm->ticket()->refs.panel)},
        {"completion.refs.light", bool(gm->completion()->refs.light)},
        {"completion.refs.endBackdrop", bool(gm->completion()->refs.endBackdrop)},
        {"completion.refs.celebration", bool(gm->completion()->refs.celebration)},
        {"completion.refs.stars", bool(gm->completion()->refs.stars)},
        {"completion.refs.banner", bool(gm->completion()->refs.banner)},
        {"completion.refs.burst", bool(gm->completion()->refs.burst)},
        {"completion.refs.praise", bool(gm->completion()->refs.praise)},
        {"completion.refs.buttons", bool(gm->completion()->refs.buttons)},
        {"completion.refs.picture", bool(gm->completion()->refs.picture)},
        {"completion.refs.ratePanel", bool(gm->completion()->refs.ratePanel)},
        {"customisation.refs.paintCan", bool(gm->customisation()->refs.paintCan)},
        {"customisation.refs.stickerPanel", bool(gm->customisation()->refs.stickerPanel)},
        {"customisation.refs.laserBadge", bool(gm->customisation()->refs.laserBadge)},
        {"customisation.refs.laserTool", bool(gm->customisation()->refs.laserTool)},
        {"customisation.refs.palette", bool(gm->customisation()->refs.palette)},
        {"customisation.refs.paletteColours",
         gm->customisation()->refs.palette && int(gm->customisation()->refs.paletteColours.size()) ==
                                                  gm->customisation()->refs.palette->childCount()},
        {"customisation.refs.originalPreview", bool(gm->customisation()->refs.originalPreview)},
        {"customisation.refs.glitterTextures",
         !gm->customisation()->refs.glitterTextures.empty() && gm->customisation()->refs.glitterTextures[0]},
        {"customisation.refs.picker", bool(gm->customisation()->refs.picker)},
        {"settings.refs.soundSwitch", bool(gm->settings()->refs.soundSwitch)},
        {"settings.refs.musicSwitch", bool(gm->settings()->refs.musicSwitch)},
        {"settings.refs.soundIcons", gm->settings()->refs.soundIcons.size() == 2 &&
                                         gm->settings()->refs.soundIcons[0] &&
                                         gm->settings()->refs.soundIcons[1]},
        {"settings.refs.musicIcons", gm->settings()->refs.musicIcons.size() == 2 &&
                                         gm->settings()->refs.musicIcons[0] &&
                                         gm->settings()->refs.musicIcons[1]},
        {"settings.refs.toast", bool(gm->settings()->refs.toast)},
        {"settings.refs.patternLockSwitch", bool(gm->settings()->refs.patternLockSwitch)},
        {"settings.refs.patternLockOverlay", bool(gm->settings()->refs.patternLockOverlay)},
        {"settings.refs.patternLock", bool(gm->settings()->refs.patternLock)},
    };
    // EXPECT is used here and not ASSERT, so one run lists all the empty fields. The loop after it
    // ties each template's name to its place in the list: the first must be named "0" and the
    // fifteenth "14".
    for (const Field& f : fields) EXPECT_TRUE(f.set) << f.name;
    for (size_t n = 0; n < gm->refs.phoneTemplates.size(); ++n)
        EXPECT_EQ(gm->refs.phoneTemplates[n]->name(), std::to_string(n)) << "phone template " << n;
    // Scene values the jobs rely on.
    EXPECT_EQ(gm->tools()->turn, 0);
    EXPECT_FALSE(gm->bottomScrews);
    // The share button shares the live screen (the completion panel with the captured phone).
    EXPECT_FALSE(gm->completion()->refs.shareIcon);
}

// Checks where each listed pose turns the phone's own axes, since the tray, the zones and the
// protector are laid out for those directions. The same pose means different things for the two
// builds: pose 3 turns +z down, which shows an Android's screen but an iPhone's back.
TEST_F(MainScene, PosesPutThePhoneWhereTheTrayAndZonesExpectIt) {
    SceneObject* poses = gm->refs.phonePoses.get();
    // A fatal check, because the table and the lines after it read poses by number, up to index 5.
    ASSERT_EQ(poses->childCount(), 6);
    struct Pose {
        int index;
        Vec3 localUpWorld;   // where the phone's +z (Android back) points
        Vec3 localTopWorld;  // where the phone's +y (its top) points
        bool atWorkPosition;
    };
    const Pose table[] = {
        {2, {0, 1, 0}, {0, 0, -1}, true},   // Android back up
        {3, {0, -1, 0}, {0, 0, -1}, true},  // Android screen up, iPhone back up
        {5, {0, 1, 0}, {0, 0, -1}, true},   // iPhone screen up
        {1, {0, 0, -1}, {0, 1, 0}, false},  // standing, screen to the camera
    };
    for (const Pose& p : table) {
        SceneObject* pose = poses->child(p.index);
        // Two directions are enough to fix the whole turn: a rotation keeps its axes at right
        // angles and of the same handedness, so once +z and +y are right, +x has to be right too.
        EXPECT_TRUE(near(pose->rotation() * Vec3(0, 0, 1), p.localUpWorld, 1e-3f)) << "pose " << p.index;
        EXPECT_TRUE(near(pose->rotation() * Vec3(0, 1, 0), p.localTopWorld, 1e-3f)) << "pose " << p.index;
        if (p.atWorkPosition) {
            EXPECT_TRUE(near(pose->localPosition(), L::kWorkPosition)) << "pose " << p.index;
        }
    }
    // The layout's own mapping agrees with the engine's rotation of pose 2.
    const Vec3 local{0.01f, 0.02f, 0.003f};
    // The three components differ and none is 0, so a swapped axis or a lost sign shows up. Pose 2
    // turns z to up and y to -z, taking (0.01, 0.02, 0.003) to (0.01, 0.003, -0.02). Pose 3 also
    // flips x and gives (-0.01, -0.003, -0.02). Both are then added to the work position.
    EXPECT_TRUE(near(L::worldFromBackUp(local), L::kWorkPosition + poses->child(2)->rotation() * local));
    EXPECT_TRUE(near(L::worldFromScreenUp(local), L::kWorkPosition + poses->child(3)->rotation() * local));
    // Standing in its end pose the phone rests on the bench.
    EXPECT_NEAR(poses->child(1)->position().y - 0.146f * 0.5f, L::kBenchTop, 0.01f);
}

// The bench's zones, bin and tray exist from the start but are inactive, while the placement hint
// and the protector canvas are hidden by a scale of 0. The two ways of hiding are not
// interchangeable, so each object is checked for its own.
TEST_F(MainScene, TheRepairBenchAndTheHintStartHiddenAndTagged) {
    struct Prop {
        const char* name;
        SceneObject* o;
        const char* tag;
        bool trigger;
    };
    const Prop props[] = {
        {"refs.coverZoneLeft", gm->refs.coverZoneLeft.get(), "CoverLeft", true},
        {"refs.coverZoneRight", gm->refs.coverZoneRight.get(), "CoverRight", true},
        {"refs.bin", gm->refs.bin.get(), "Collider", true},
    };
    for (const Prop& p : props) {
        ASSERT_NE(p.o, nullptr) << p.name;
        EXPECT_TRUE(p.o->compareTag(p.tag)) << p.name;
        EXPECT_FALSE(p.o->activeSelf()) << p.name;
        // The box must be a trigger, so that a dragged part can enter the zone and be noticed
        // there instead of being pushed away by a solid surface.
        auto* box = on<fb::BoxCollider>(p.o);
        ASSERT_NE(box, nullptr) << p.name;
        EXPECT_EQ(box->isTrigger, p.trigger) << p.name;
    }
    EXPECT_FALSE(gm->refs.tray->activeSelf());
    // The bin has a solid bottom under its trigger, so a dropped part comes to rest in it.
    bool solidUnderBin = false;
    // The search passes true because the tray, which holds these colliders, is inactive at this
    // point.
    for (auto* box : gm->refs.tray->getComponentsInChildren<fb::BoxCollider>(true))
        if (!box->isTrigger) {
            // A collider counts as the bottom when its top is no higher than the trigger's lowest
            // point and its x and z ranges contain the trigger's centre. Only the column under the
            // centre is tested, not the bin's whole area. One such collider is enough, which is
            // why the results are joined with |=.
            const fb::Bounds b = box->bounds(), bin = boxBounds(*gm->refs.bin);
            solidUnderBin |= b.max.y <= bin.min.y && b.min.x <= bin.center().x && bin.center().x <= b.max.x &&
                             b.min.z <= bin.center().z && bin.center().z <= b.max.z;
        }
    EXPECT_TRUE(solidUnderBin);

    auto* hint = e().findObjectOfType<fixbench::PlacementHint>(true);
    ASSERT_NE(hint, nullptr);
    EXPECT_TRUE(zeroScale(&hint->object()));
    // The point the hint uses for the bin must follow the bin itself: moving the bin by more than
    // 2 cm without moving binPoint fails here.
    EXPECT_TRUE(near(hint->binPoint, boxBounds(*gm->refs.bin).center(), 0.02f));
    EXPECT_TRUE(on<fb::SpriteRenderer>(&hint->object()));
    EXPECT_NE(e().findObjectOfType<fixbench::ScreenshotShare>(), nullptr);

    // The protector canvas registers its ScreenProtector in the first frame, hidden at scale 0;
    // the image is three levels below the canvas.
    frames(1);
    auto* protector = fixbench::ScreenProtector::current.get();
    ASSERT_NE(protector, nullptr);
    // Three steps up from the image must end at the controller's own canvas. An extra layer put
    // between them, or one taken away, would make this climb stop at the wrong object.
    SceneObject* canvas = protector->object().parent()->parent()->parent();
    EXPECT_EQ(canvas, gm->refs.protectorCanvas.get());
    EXPECT_TRUE(zeroScale(canvas));
    EXPECT_TRUE(on<fb::Image>(&protector->object()) && on<fb::Image>(protector->object().parent()));
    EXPECT_TRUE(protector->newProtectorSprite && protector->waitingPlace && protector->settledPlace);
}

// Puts the real camera into each pose and projects the points that the player has to see or drag
// to in that view. When a zone, the tray, the bin or a camera pose moves, this shows whether
// something has slipped off the screen.
TEST_F(MainScene, WhatTheRepairAsksThePlayerToReachIsOnScreenInTheViewsThatShowIt) {
    fb::Camera* cam = fb::Camera::main();
    SceneObject* poses = on<fixbench::CameraMover>(&cam->object())->poses.get();
    const Vec3 w = L::kWorkPosition;
    // The same 0.0125 by which a first press lifts a part in the bench test further down, so the
    // recalled cover is tested at the height where it waits and not on the bench.
    const Vec3 lifted{0, 0.0125f, 0};
    // The back cover comes back 0.15 to either side of its place and waits there to be dragged.
    const Vec3 recallLeft = w + lifted + Vec3(0.15f, 0, 0), recallRight = w + lifted - Vec3(0.15f, 0, 0);
    struct View {
        int pose;
        const char* why;
        std::vector<Vec3> points;
    };
    // The standing phone is tested 0.074 above and below its middle, 0.148 in all. That is a
    // millimetre more at each end than the 0.146 length used where the pose is checked against the
    // bench top.
    const View views[] = {
        {4,
         "work view (spray, cleaning, repair without bottom screws)",
         {w, L::kCoverZoneLeft, L::kCoverZoneRight, boxBounds(*gm->refs.bin).center(), L::kTrayCentre,
          L::kPresentationPoint + Vec3(0, 0.05f, 0), recallLeft, recallRight}},
        {1,
         "overview (protector, screw steps)",
         {w, L::kCoverZoneLeft, L::kCoverZoneRight, boxBounds(*gm->refs.bin).center(), L::kTrayCentre,
          recallLeft, recallRight, Vec3(w.x, w.y, -2.3f)}},
        {0,
         "bottom screws",
         {L::worldFromBackUp({0.011f, -0.0685f, 0.008f}), L::worldFromBackUp({-0.011f, -0.0685f, 0.008f})}},
        {3,
         "front view of the standing phone",
         {L::kEndPosition + Vec3(0, 0.074f, 0), L::kEndPosition - Vec3(0, 0.074f, 0)}},
    };
    for (const View& v : views) {
        SceneObject* pose = poses->child(v.pose);
        // The camera is set straight into the pose instead of being moved there by the camera
        // mover, and no frame runs before the points are projected. There is no movement to wait
        // for, and nothing can shift the camera in between.
        cam->object().setPosition(pose->position());
        cam->object().setRotation(pose->rotation());
        for (size_t i = 0; i < v.points.size(); ++i) {
            // The z test matters as much as the other two: a point behind the camera can still
            // project to x and y values within the screen. A point lying exactly on the screen's
            // edge counts as off it.
            const Vec3 s = cam->worldToScreenPoint(v.points[i]);
            EXPECT_TRUE(s.z > 0 && s.x > 0 && s.x < float(e().screenWidth()) && s.y > 0 &&
                        s.y < float(e().screenHeight()))
                << v.why << ": point " << i << " at screen (" << s.x << ", " << s.y << ")";
        }
    }
}

// --- the tool rack

TEST_F(MainScene, ToolRackHoldsElevenToolsAndThePresentationPoint) {
    // The rack is read by child index: 0 to 10 are the tool slots and 11, the last, is the point
    // where called tools arrive. Adding or removing a child shifts the indices, so the count is
    // checked first and stops the test if it is wrong.
    SceneObject* rack = gm->tools()->refs.rack.get();
    ASSERT_EQ(rack->childCount(), 12);
    struct Tool {
        int index;
        const char* tag;  // empty: any
        bool tool;        // a tool: a box collider to grab it by
        bool hand;        // worked by the hand-tool behaviour (the can and the scrubbers have their own)
        std::function<bool(SceneObject&)> extra;
    };
    // The effect has to sit on child 0 of the tool, not merely somewhere below it. The spray
    // bottle, the laser gun and the heat gun are all held to this.
    auto nozzleWithEffect = [](SceneObject& t) { return on<fb::ParticleSystem>(t.child(0)) != nullptr; };
    // A scrubber must carry its scrubbing behaviour but start with it switched off, just as the
    // hand tools do with theirs in the loop below.
    auto scrubber = [](SceneObject& t) {
        auto* s = on<fixbench::ScrubSurface>(&t);
        return s && !s->enabled();
    };
    // Slot 5 is an object with no components at all. It still has to be there, because taking it
    // out would move slots 6 to 10 down by one. Slot 2 must be the same object as the controller's
    // paint can, and its child 1 must be the particle effect, the paint brush and the light's
    // spray effect in one, starting inactive.
    const Tool tools[] = {
        {0, "SprayBottle", true, true,
         [&](SceneObject& t) { return nozzleWithEffect(t) && on<fb::GradualFade>(t.child(0)); }},
        {1, "Cloth", true, true, nullptr},
        {2, "", true, false,
         [](SceneObject& t) {
             auto* mr = on<fb::MeshRenderer>(&t);
             auto* light = on<fixbench::SprayLight>(&t);
             return &t == WorkshopController::current->customisation()->refs.paintCan.get() && mr &&
                    mr->materialCount() == 2 && on<fb::ParticleSystem>(t.child(1)) &&
                    on<fb::PaintBrush>(t.child(1)) && light && light->sprayEffect.get() == t.child(1) &&
                    light->restPoint && !t.child(1)->activeSelf();
         }},
        {3, "LaserGun", true, true, nozzleWithEffect},
        {4, "", true, true, nullptr},
        {5, "", false, false, [](SceneObject& t) { return t.componentCount() == 0; }},
        {6, "", true, true, nullptr},
        {7, "", true, true, nullptr},
        {8, "", true, false, scrubber},
        {9, "", true, false, scrubber},
        {10, "HeatGun", true, true, nozzleWithEffect},
    };
    for (const Tool& t : tools) {
        SceneObject& tool = *rack->child(t.index);
        if (t.tag[0]) {
            EXPECT_TRUE(tool.compareTag(t.tag)) << "tool " << t.index;
        }
        auto* move = on<fixbench::HandTool>(&tool);
        // Tested both ways: a tool marked hand must have the behaviour, and the can, the scrubbers
        // and the empty slot must not, so a tool does not end up with two behaviours moving it.
        EXPECT_EQ(move != nullptr, t.hand) << "tool " << t.index;
        if (move) {
            EXPECT_FALSE(move->enabled()) << "tool " << t.index;
        }
        EXPECT_EQ(on<fb::BoxCollider>(&tool) != nullptr, t.tool) << "tool " << t.index;
        if (t.extra) {
            EXPECT_TRUE(t.extra(tool)) << "tool " << t.index;
        }
    }
    // Called tools slide in from outside the work view to a point beside the phone.
    const Vec3 p = lastChild(rack)->position();
    // Height is dropped from both points, so this is the distance across the bench: the arrival
    // point lies within 12 cm of the work position. The tools must wait more than 25 cm away in x,
    // so the two limits keep waiting and called tools clearly apart.
    EXPECT_LT(glm::length(Vec3(p.x, 0, p.z) - Vec3(L::kWorkPosition.x, 0, L::kWorkPosition.z)), 0.12f);
    for (int i = 0; i < 11; ++i)
        EXPECT_GT(std::abs(rack->child(i)->position().x - L::kWorkPosition.x), 0.25f) << "tool " << i;
}

// --- the screen UI the controller drives

TEST_F(MainScene, PanelsAreLaidOutTheWayTheirAnimationsStart) {
    // Panels are found through their controller's references and then by child index, in the state
    // from which their opening animations run. Most start at scale 0 and grow, so a panel built at
    // full size would flash up before its animation, and a child out of order would have the wrong
    // thing animated.
    auto fillOf = [](SceneObject* o) { return on<fb::Image>(o ? o->child(0) : nullptr); };
    // A container without children gives false. If it gave true, a star row or button row that had
    // lost its contents would still pass.
    auto childrenAtZero = [](SceneObject* o) {
        if (!o || o->childCount() == 0) return false;
        for (int i = 0; i < o->childCount(); ++i)
            if (!zeroScale(o->child(i))) return false;
        return true;
    };
    SceneObject* card = gm->ticket()->refs.panel->child(0);
    SceneObject* fields = card ? card->child(6) : nullptr;
    auto fiveTexts = [&] {
        if (!fields || fields->childCount() != 5) return false;
        for (int i = 0; i < 5; ++i)
            if (!on<fb::Text>(fields->child(i))) return false;
        return true;
    };
    // The rate panel's stars are reached as child 2 of its frame. Each star's picture is the
    // star's own child 0, and it is the picture that must start at scale 0; the star around it is
    // not tested for scale.
    SceneObject* rateStars = gm->completion()->refs.ratePanel->child(0)
                                 ? gm->completion()->refs.ratePanel->child(0)->child(2)
                                 : nullptr;
    auto starPictures = [&] {
        if (!rateStars || rateStars->childCount() == 0) return false;
        for (int i = 0; i < rateStars->childCount(); ++i)
            if (!zeroScale(rateStars->child(i)->child(0))) return false;
        return true;
    };
    struct Check {
        const char* what;
        bool ok;
    };
    // Entries are evaluated from left to right, so a null test placed first protects the reads
    // after it. The settings panel differs from the others: only its y scale is 0, so it unrolls
    // downwards or upwards instead of growing from a point. The Skip tab is compared with exactly
    // -350, its parked position to the side.
    const Check checks[] = {
        {"loading bar fill",
         fillOf(gm->title()->refs.loadingBar.get()) &&
             fillOf(gm->title()->refs.loadingBar.get())->type == fb::Image::Type::Filled &&
             fillOf(gm->title()->refs.loadingBar.get())->fillMethod == fb::Image::FillMethod::Horizontal},
        {"title group alpha", on<fb::CanvasGroup>(gm->title()->refs.panel.get()) != nullptr},
        {"title holds logo and play",
         gm->title()->refs.logo && gm->title()->refs.playButton &&
             gm->title()->refs.logo->object().isChildOf(*gm->title()->refs.objects) &&
             gm->title()->refs.playButton->isChildOf(*gm->title()->refs.objects)},
        {"ticket at scale 0",
         zeroScale(gm->ticket()->refs.panel.get()) && !gm->ticket()->refs.panel->activeSelf()},
        {"ticket fields", fiveTexts()},
        {"deliver frame at 0", zeroScale(gm->completion()->refs.deliverPanel->child(0)) &&
                                   gm->completion()->refs.deliverPanel->child(0)->child(0)},
        {"deliver pop-in at 0", zeroScale(gm->completion()->refs.deliverPanel->child(0)->child(0))},
        {"complete frame at 0", zeroScale(gm->completion()->refs.completePanel->child(0))},
        {"stars at 0", childrenAtZero(gm->completion()->refs.stars.get())},
        {"buttons at 0", childrenAtZero(gm->completion()->refs.buttons.get())},
        {"banner at 0", zeroScale(gm->completion()->refs.banner.get()) &&
                            on<fb::Image>(gm->completion()->refs.banner.get())},
        {"praise at 0", zeroScale(&gm->completion()->refs.praise->object())},
        {"rate frame at 0", zeroScale(gm->completion()->refs.ratePanel->child(0))},
        {"rate star pictures at 0", starPictures()},
        {"settings rolled up", gm->settings()->refs.panel->localScale().y == 0 &&
                                   gm->settings()->refs.panel->child(0) &&
                                   on<fb::Image>(gm->settings()->refs.panel.get())},
        {"settings catcher", e().findObjectOfType<fixbench::SettingsCatcher>(true) != nullptr &&
                                 e().findObjectOfType<fixbench::SettingsCatcher>(true)->object().isChildOf(
                                     *gm->settings()->refs.panel)},
        {"switch pictures", on<fb::Image>(gm->settings()->refs.soundSwitch.get()) &&
                                on<fb::Image>(gm->settings()->refs.musicSwitch.get())},
        {"toast text",
         on<fb::Text>(gm->settings()->refs.toast->child(0)) && !gm->settings()->refs.toast->activeSelf()},
        {"skip parked", gm->refs.skipTab->anchoredPosition.x == -350.0f},
        {"two colour panels", gm->customisation()->refs.sprayPanels->childCount() == 2 &&
                                  !gm->customisation()->refs.sprayPanels->child(0)->activeSelf() &&
                                  !gm->customisation()->refs.sprayPanels->child(1)->activeSelf()},
        {"colour picker",
         gm->customisation()->refs.picker->getComponentInChildren<fb::ColorPicker>(true) != nullptr},
        {"hidden until needed", !gm->customisation()->refs.doneButton->activeSelf() &&
                                    !gm->customisation()->refs.stickerPanel->activeSelf() &&
                                    !gm->customisation()->refs.picker->activeSelf() &&
                                    !gm->completion()->refs.deliverPanel->activeSelf() &&
                                    !gm->completion()->refs.completePanel->activeSelf() &&
                                    !gm->completion()->refs.ratePanel->activeSelf() &&
                                    !gm->completion()->refs.endBackdrop->activeSelf() &&
                                    !gm->completion()->refs.celebration->activeSelf()},
    };
    for (const Check& c : checks) EXPECT_TRUE(c.ok) << c.what;
}

// Pieces that share the screen while a player looks at them keep apart: the Skip tab shown beside
// the screw box shown, the title's drifting stickers beside the logo card, PLAY and the house ad.
TEST_F(MainScene, TheSkipTabTheScrewBoxAndTheTitlesStickersKeepApart) {
    struct Box {
        std::string name;
        fb::Vec2 min, max;
    };
    // Takes the smallest and largest x and y over all four corners instead of trusting two
    // opposite ones, so a rectangle that is turned still gets a box that covers it completely.
    auto boxOf = [](SceneObject& o) {
        fb::Vec2 c[4];
        o.getComponent<fb::RectTransform>()->screenCorners(c);
        return Box{o.name(), glm::min(glm::min(c[0], c[1]), glm::min(c[2], c[3])),
                   glm::max(glm::max(c[0], c[1]), glm::max(c[2], c[3]))};
    };
    // The boxes are apart if one ends before the other begins on either axis. Because of <=, edges
    // that only touch count as apart, unlike in overlap() above, where touching counts as meeting.
    auto apart = [](const Box& a, const Box& b) {
        return a.max.x <= b.min.x || b.max.x <= a.min.x || a.max.y <= b.min.y || b.max.y <= a.min.y;
    };
    // Both where they stand while shown.
    fb::RectTransform* skip = gm->refs.skipTab.get();
    ASSERT_NE(skip, nullptr);
    // Both pieces start parked off to the side, the tab at -350 and the box at -1000. Setting x to
    // 0 puts them where they stand when shown; measured where they are parked, they could not get
    // in each other's way and the check would prove nothing.
    skip->anchoredPosition.x = 0;
    SceneObject* box = nullptr;
    for (auto* r : e().findObjectsOfType<fb::RectTransform>(true))
        if (r->object().name() == "Screw Box") box = &r->object();
    ASSERT_NE(box, nullptr);
    box->getComponent<fb::RectTransform>()->anchoredPosition.x = 0;
    frames(1);
    EXPECT_TRUE(apart(boxOf(skip->object()), boxOf(*box)));

    SceneObject* screen = gm->title()->refs.panel.get();
    std::vector<Box> keepClear = {boxOf(gm->title()->refs.logo->object()),
                                  boxOf(*gm->title()->refs.playButton)};
    for (auto* ad : gm->title()->refs.objects->getComponentsInChildren<fixbench::HouseAd>(true))
        keepClear.push_back(boxOf(*ad->button));
    // The logo, PLAY and exactly one house ad. If the ad were missing, the loop above would add
    // nothing, and the stickers would go on to be tested against too little.
    ASSERT_EQ(keepClear.size(), 3u);
    int stickers = 0;
    for (int i = 0; i < screen->childCount(); ++i) {
        SceneObject* s = screen->child(i);
        if (s->name() != "Sticker") continue;
        ++stickers;
        // Their bob carries them 18 units up and down.
        Box b = boxOf(*s);
        // The box is stretched to cover the full path of the movement: a sticker from y 500 to 600
        // is tested as 482 to 618. It can therefore not drift into the logo, PLAY or the ad at
        // either end of its bob.
        b.min.y -= 18;
        b.max.y += 18;
        for (const Box& c : keepClear) EXPECT_TRUE(apart(b, c)) << "a sticker and " << c.name;
    }
    // Stickers are picked out by object name, so renaming them would leave the loop with nothing
    // to test. The fixed count turns that into a failure.
    EXPECT_EQ(stickers, 6);
}

TEST_F(MainScene, NoButtonCoversAnotherBesideIt) {
    // Buttons side by side on one panel must not share screen: a press on the overlap reaches only
    // one of them. A lock lies over what it locks on purpose.
    struct Box {
        SceneObject* object;
        fb::Vec2 min, max;
    };
    // Two lists kept in step: byParent[k] holds the boxes of the buttons whose parent is
    // parents[k]. Only buttons with the same direct parent are compared, so swatches, which each
    // sit in a holder of their own, are not compared with one another here.
    std::vector<std::vector<Box>> byParent;
    std::vector<SceneObject*> parents;
    for (fb::Button* b : e().findObjectsOfType<fb::Button>(true)) {
        SceneObject& o = b->object();
        auto* rect = o.getComponent<fb::RectTransform>();
        // Skips buttons that have no rectangle or no parent, and those named "Lock", which are
        // meant to cover another button. The rule goes by the exact name, so a lock called
        // anything else would be reported as an overlap.
        if (!rect || !o.parent() || o.name() == "Lock") continue;
        fb::Vec2 c[4];
        rect->screenCorners(c);
        Box box{&o, glm::min(glm::min(c[0], c[1]), glm::min(c[2], c[3])),
                glm::max(glm::max(c[0], c[1]), glm::max(c[2], c[3]))};
        if (box.max.x - box.min.x < 1.0f || box.max.y - box.min.y < 1.0f) continue;  // scaled to 0
        auto at = std::find(parents.begin(), parents.end(), o.parent());
        if (at == parents.end()) {
            parents.push_back(o.parent());
            byParent.emplace_back();
            // Adding to the vector can move its storage and leaves the iterator from find
            // unusable, so the position is taken anew: the parent just added is the last one.
            at = parents.end() - 1;
        }
        byParent[size_t(at - parents.begin())].push_back(box);
    }
    int pairs = 0;
    // Starting j at i + 1 takes each pair once and keeps a button from being compared with itself:
    // three siblings give the pairs 0-1, 0-2 and 1-2.
    for (const auto& siblings : byParent)
        for (size_t i = 0; i < siblings.size(); ++i)
            for (size_t j = i + 1; j < siblings.size(); ++j) {
                const Box &a = siblings[i], &b = siblings[j];
                ++pairs;
                const bool apart =
                    a.max.x <= b.min.x || b.max.x <= a.min.x || a.max.y <= b.min.y || b.max.y <= a.min.y;
                EXPECT_TRUE(apart) << a.object->name() << " and " << b.object->name() << " under "
                                   << a.object->parent()->name();
            }
    EXPECT_GT(pairs, 10) << "the panels' buttons were found";
}

TEST_F(MainScene, ThePracticeLockFitsTheScreenAboveTheAdStripWithNothingOverlapping) {
    // The taller bottom banner: 160 reference pixels.
    constexpr float kAdStrip = 160;
    SceneObject* overlay = gm->settings()->refs.patternLockOverlay.get();
    ASSERT_NE(overlay, nullptr);
    struct Box {
        std::string name;
        fb::Vec2 min, max;
    };
    std::vector<Box> boxes;
    for (int i = 0; i < overlay->childCount(); ++i) {
        auto* rect = on<fb::RectTransform>(overlay->child(i));
        ASSERT_NE(rect, nullptr) << overlay->child(i)->name();
        fb::Vec2 c[4];
        rect->screenCorners(c);
        // Corners 0 and 2 lie opposite each other, which is enough for a rectangle that is not
        // turned. A turned child would need all four, as in the tests above.
        boxes.push_back({overlay->child(i)->name(), glm::min(c[0], c[2]), glm::max(c[0], c[2])});
    }
    ASSERT_GE(boxes.size(), 5u) << "title, hint, grid, feedback and Close";
    for (size_t i = 0; i < boxes.size(); ++i) {
        const Box& a = boxes[i];
        // Screen y grows upwards and the banner takes the bottom 160, so a child must lie between
        // 160 and 1920 in y and between 0 and 1080 in x. Touching a limit is accepted.
        EXPECT_TRUE(a.min.x >= 0 && a.max.x <= 1080 && a.min.y >= kAdStrip && a.max.y <= 1920) << a.name;
        for (size_t j = i + 1; j < boxes.size(); ++j) {
            const Box& b = boxes[j];
            const bool apart =
                a.max.x <= b.min.x || b.max.x <= a.min.x || a.max.y <= b.min.y || b.max.y <= a.min.y;
            EXPECT_TRUE(apart) << a.name << " and " << b.name;
        }
    }
}

TEST_F(MainScene, SwatchesAndStickersAnswerTheWayTheirHandlersReadThem) {
    // Plain swatches: holders at 0.555 whose child 0 is the button with the swatch colour.
    SceneObject* palette = gm->customisation()->refs.palette.get();
    // Swatch i and colour i belong together by position alone. Reordering the holders without
    // reordering paletteColours would paint a different colour from the one pressed. That both
    // have the same length is checked with the controller's fields.
    for (int i = 0; i < palette->childCount(); ++i) {
        SceneObject* holder = palette->child(i);
        EXPECT_NEAR(holder->localScale().x, 0.555f, 1e-6f);
        auto* image = on<fb::Image>(holder->child(0));
        ASSERT_TRUE(image && on<fb::Button>(holder->child(0))) << "swatch " << i;
        EXPECT_EQ(image->color, gm->customisation()->refs.paletteColours[size_t(i)]) << "swatch " << i;
    }
    // Glitter holders carry the tint; a locked one has its swatch off and a lock that takes the press.
    SceneObject* glitters = gm->customisation()->refs.sprayPanels->child(1)->find("Glitters");
    ASSERT_NE(glitters, nullptr);
    int lockedGlitters = 0;
    for (int i = 0; i < glitters->childCount(); ++i) {
        SceneObject* holder = glitters->child(i);
        ASSERT_TRUE(on<fb::Image>(holder) && on<fb::Button>(holder->child(0))) << "glitter " << i;
        // A locked glitter is recognised by its button not being interactable. The press must then
        // go to a second button, child 1 of the holder. The count below makes sure that at least
        // one locked glitter was there to test.
        if (!on<fb::Button>(holder->child(0))->interactable) {
            ++lockedGlitters;
            EXPECT_TRUE(on<fb::Button>(holder->child(1))) << "glitter " << i;
        }
    }
    EXPECT_GT(lockedGlitters, 0);
    // One texture for each holder, since the two are matched by position; a holder without a
    // texture would have nothing to spray.
    EXPECT_EQ(size_t(glitters->childCount()), gm->customisation()->refs.glitterTextures.size());
    // Sticker buttons are named by their sprite number.
    int stickers = 0, locked = 0;
    for (int i = 0; i < gm->customisation()->refs.stickerPanel->childCount(); ++i) {
        SceneObject* b = gm->customisation()->refs.stickerPanel->child(i);
        if (!on<fb::Button>(b)) continue;
        // The name is compared with the number of buttons met so far and not with the child index,
        // because the panel also has children that are not buttons. If two buttons and a label
        // come first, the button at child 3 must be named "2". A gap or a swap in the names would
        // pick the wrong sticker.
        ASSERT_EQ(b->name(), std::to_string(stickers)) << "sticker button " << i;
        ++stickers;
        if (!on<fb::Button>(b)->interactable) {
            ++locked;
            // The lock is looked for as the button's last child, so anything added to a sticker
            // button has to go before it.
            ASSERT_NE(lastChild(b), nullptr);
            EXPECT_TRUE(on<fb::Button>(lastChild(b))) << "sticker " << b->name();
        }
    }
    EXPECT_GT(stickers, 6);  // numbers above 6 darken the sheet: some must exist
    EXPECT_GT(locked, 0);
}

TEST_F(MainScene, TheScrewBoxIsWiredAndParked) {
    auto* box = e().findObjectOfType<fixbench::ScrewBox>(true);
    ASSERT_NE(box, nullptr);
    // A part carries either no screws or four, as the phone test below checks, so four places take
    // one part's full set.
    ASSERT_EQ(box->places.size(), 4u);
    for (const auto& place : box->places) {
        ASSERT_TRUE(place);
        EXPECT_TRUE(place->object().child(0)) << "a place has its cover image";
    }
    ASSERT_TRUE(box->panel && box->flyingScrew && box->arriveEffect && box->leaveEffect);
    EXPECT_FALSE(box->panel->object().activeSelf());
    // Parked far to the side as well as inactive. The value is compared exactly, since it is where
    // the box's slide begins.
    EXPECT_EQ(box->panel->anchoredPosition.x, -1000.0f);
    EXPECT_FALSE(box->flyingScrew->activeSelf());
    EXPECT_FALSE(box->flyingScrew->isChildOf(box->panel->object()))
        << "the flying screw must not slide with the box";
}

// --- the persistent objects

TEST_F(MainScene, TheFirstStartKeepsTheSoundPlayerAndAdsAndTheMusicPlays) {
    auto* player = fixbench::SoundPlayer::instance.get();
    ASSERT_NE(player, nullptr);
    // The player must have been moved out of the loaded scene into the persistent one. If it
    // stayed in scene 0, it would go away with that scene and the music would stop at a scene
    // change.
    EXPECT_EQ(player->object().scene(), &e().persistentScene());
    EXPECT_NE(e().findObjectOfType<fixbench::AdLifecycle>(), nullptr);
    // The loop turns 0 to kSoundCount - 1 into sounds, so the enum has to run without gaps and
    // kSoundCount must grow with it. Each sound needs its own source with a clip that holds
    // samples; an empty clip would play as silence and go unnoticed.
    for (int i = 0; i < fixbench::kSoundCount; ++i) {
        const auto& source = player->source(fixbench::Sound(i));
        ASSERT_TRUE(source) << "source " << i;
        EXPECT_TRUE(source->clip && !source->clip->samples.empty()) << "source " << i;
    }
    EXPECT_TRUE(player->source(fixbench::Sound::Music)->loop);
    EXPECT_TRUE(player->source(fixbench::Sound::Music)->isPlaying());
    EXPECT_FALSE(player->source(fixbench::Sound::Click)->isPlaying());

    // A reload of the scene makes no second player or ads object.
    e().loadScene(0);
    // Unlike loadSceneNow, loadScene takes effect while frames run, so the counts are read only
    // after two of them. Scene 0 brings its own copies of the player and the ads object, and by
    // then just one of each may be left. The old scene's objects, gm among them, should not be
    // used past this point.
    frames(2);
    EXPECT_EQ(e().findObjectsOfType<fixbench::SoundPlayer>().size(), 1u);
    EXPECT_EQ(e().findObjectsOfType<fixbench::AdLifecycle>().size(), 1u);
}

// --- the phone templates

struct PhoneCase {
    // Names the phone in failure traces. The protector test also compares it to leave out the
    // passcode phone, so the text is more than a message.
    std::string label;
    fb::TemplateRef tmpl;
    // Chooses the pose, as the two builds face opposite ways: back up is pose 3 for an iPhone and
    // pose 2 for the others, and screen up is 5 against 3.
    bool iphone;
};

// Pairs each model with the template at the same index, so the two lists must be in the same
// order. With fifteen models this gives sixteen phones, the passcode phone being the last.
std::vector<PhoneCase> allPhones() {
    std::vector<PhoneCase> out;
    const auto& models = content::phoneModels();
    for (size_t n = 0; n < models.size(); ++n)
        out.push_back({"phone " + std::to_string(n), content::phoneTemplates()[n],
                       models[n].make == content::Make::Apple});
    // The passcode phone is built like an iPhone model, so that pose 2 shows its screen.
    out.push_back({"passcode phone", content::passcodePhoneTemplate(), true});
    return out;
}

TEST_F(MainScene, EveryPhoneHasTheChildrenItsJobsReach) {
    for (const PhoneCase& c : allPhones()) {
        SCOPED_TRACE(c.label);
        SceneObject& p = e().instantiate(c.tmpl);
        // Stops here if the number of children is wrong, because everything below reaches the
        // phone's parts by fixed index and would read the wrong child or none.
        ASSERT_EQ(p.childCount(), phone::kChildCount);
        SceneObject* cover = p.child(phone::kCover);
        SceneObject* newParts = p.child(phone::kNewParts);
        SceneObject* places = p.child(phone::kInstallPlaces);
        SceneObject* coverPlaces = p.child(phone::kCoverPlaces);

        // 0: the back cover and its job layers.
        EXPECT_TRUE(cover->compareTag("Cover"));
        ASSERT_TRUE(on<fb::BoxCollider>(cover));
        // Both of the cover's colliders start disabled, so the cover cannot be grabbed until a job
        // turns one on.
        EXPECT_FALSE(on<fb::BoxCollider>(cover)->enabled());
        EXPECT_TRUE(on<fb::MeshCollider>(cover) && !on<fb::MeshCollider>(cover)->enabled());
        EXPECT_TRUE(on<fb::MeshRenderer>(cover) && on<fb::PaintableSurface>(cover));
        ASSERT_TRUE(on<fixbench::PartDrag>(cover));
        EXPECT_EQ(on<fixbench::PartDrag>(cover)->places.get(), coverPlaces);
        for (int layer = 0; layer < 3; ++layer)
            EXPECT_FALSE(cover->child(layer)->activeSelf()) << "layer " << layer;
        SceneObject* spray = cover->child(phone::kSprayLayer);
        SceneObject* sticker = spray->child(0);
        ASSERT_TRUE(on<fb::Text>(sticker));
        EXPECT_FALSE(sticker->activeSelf());
        // More than six sprites, because the sticker numbers above 6 are treated in a different
        // way and the sticker buttons' names serve as sprite numbers.
        EXPECT_GT(on<fb::Text>(sticker)->spriteAsset.size(), 6u);
        EXPECT_TRUE(on<fb::SpriteRenderer>(sticker->child(0)->child(0))) << "the sticker's backing sheet";
        ASSERT_TRUE(on<fb::MeshRenderer>(spray->child(2))) << "the spray layer's dirt";
        EXPECT_TRUE(on<fb::SpriteRenderer>(spray->child(3))) << "the spray layer's drops";
        SceneObject* cleaning = cover->child(phone::kCleaningLayer);
        ASSERT_EQ(cleaning->childCount(), 2);
        EXPECT_FALSE(cleaning->child(1)->activeSelf()) << "the second dirt layer waits for the first";
        for (int i = 0; i < 2; ++i)
            EXPECT_TRUE(on<fb::SpriteRenderer>(cleaning->child(i)->child(0)) &&
                        on<fb::SpriteRenderer>(lastChild(cleaning->child(i))))
                << "dirt layer " << i;
        EXPECT_TRUE(on<fb::SpriteRenderer>(cover->child(phone::kProtectorLayer)->child(0)));

        // 1-4: components; 13: the new parts; 11 and 14: their install trigger and place.
        for (int k = phone::kFirstComponent; k <= phone::kLastComponent; ++k) {
            SCOPED_TRACE("component " + std::to_string(k));
            SceneObject* part = p.child(k);
            // One number is used throughout: component k is child k of the phone, of the new
            // parts, of the install triggers and of the install places. A holder that loses a
            // child would pair an old part with the wrong new one.
            SceneObject* fresh = newParts->child(k);
            EXPECT_EQ(part->name(), content::componentName(k));
            for (SceneObject* o : {part, fresh}) {
                EXPECT_EQ(o->localScale(), Vec3(phone::kPartScale));
                ASSERT_TRUE(on<fb::BoxCollider>(o) && on<fb::Rigidbody>(o) && on<fixbench::PartDrag>(o));
                EXPECT_TRUE(on<fb::BoxCollider>(o)->isTrigger);
                EXPECT_FALSE(on<fb::Rigidbody>(o)->useGravity);
                EXPECT_TRUE(on<fb::MeshRenderer>(o));
            }
            // The old part is visible but cannot be grabbed yet, as its collider is off. The new
            // part is the other way round: its collider is ready, but the object is inactive, so
            // activating it is all it takes to make it draggable.
            EXPECT_FALSE(on<fb::BoxCollider>(part)->enabled());
            EXPECT_TRUE(on<fb::BoxCollider>(fresh)->enabled());
            EXPECT_FALSE(fresh->activeSelf());
            // The two references form a chain: the old part leads to the new parts, and the new
            // part leads to the install places where it is to go. Crossing them would send a new
            // part back to the tray.
            EXPECT_EQ(on<fixbench::PartDrag>(part)->places.get(), newParts);
            EXPECT_EQ(on<fixbench::PartDrag>(fresh)->places.get(), places);
            // Four screws and nothing else, or no children at all; the new part matches the old.
            ASSERT_TRUE(part->childCount() == 0 || part->childCount() == 4);
            ASSERT_EQ(fresh->childCount(), part->childCount());
            for (int s = 0; s < part->childCount(); ++s) {
                // The same screw is compared on the old part and on the new one, in opposite
                // states. On the old part it is seated, visible and switched off, waiting to be
                // unscrewed. On the new part it is out, hidden and already switched on, ready to
                // be driven in. Each one must stand at the position that its own state calls for.
                auto* in = on<fixbench::Screw>(part->child(s));
                auto* out = on<fixbench::Screw>(fresh->child(s));
                ASSERT_TRUE(in && out) << "screw " << s;
                EXPECT_TRUE(!in->isOut && !in->enabled() && part->child(s)->activeSelf()) << "screw " << s;
                EXPECT_TRUE(out->isOut && out->enabled() && !fresh->child(s)->activeSelf()) << "screw " << s;
                EXPECT_TRUE(near(part->child(s)->localPosition(), in->inPosition)) << "screw " << s;
                EXPECT_TRUE(near(fresh->child(s)->localPosition(), out->outPosition)) << "screw " << s;
                EXPECT_TRUE(part->child(s)->child(1) && !part->child(s)->child(1)->activeSelf())
                    << "screw " << s;
            }
            // Two switches keep the trigger quiet at the start: the object is inactive and its
            // collider is disabled. Both have to be turned on before a new part can be noticed
            // there.
            SceneObject* trigger = p.child(phone::kInstallTriggers)->child(k);
            EXPECT_TRUE(trigger->compareTag("NewPos"));
            EXPECT_FALSE(trigger->activeSelf());
            EXPECT_TRUE(on<fb::BoxCollider>(trigger) && on<fb::BoxCollider>(trigger)->isTrigger &&
                        !on<fb::BoxCollider>(trigger)->enabled());
            EXPECT_TRUE(near(places->child(k)->localPosition(), part->localPosition())) << "install place";
        }
        // The holders are in the phone's own frame.
        for (int h : {phone::kCoverScrews, phone::kInstallTriggers, phone::kNewParts, phone::kInstallPlaces,
                      phone::kCoverPlaces}) {
            // With no shift and no turn of their own, the holders leave their children's local
            // positions in phone coordinates. That is what allows a part's local position to be
            // compared directly with that of its install place, though they have different
            // parents.
            EXPECT_EQ(p.child(h)->localPosition(), Vec3(0)) << "holder " << h;
            EXPECT_TRUE(fb::sameRotation(p.child(h)->localRotation(), fb::Quat(1, 0, 0, 0)))
                << "holder " << h;
        }

        // 5: the screen; 8: the two cover screws, waiting to be armed.
        auto* screen = on<fb::MeshRenderer>(p.child(phone::kScreen));
        ASSERT_TRUE(screen && screen->sharedMaterial(0));
        EXPECT_TRUE(screen->sharedMaterial(0)->unlit);
        SceneObject* coverScrews = p.child(phone::kCoverScrews);
        ASSERT_EQ(coverScrews->childCount(), 2);
        for (int s = 0; s < 2; ++s) {
            SceneObject* cs = coverScrews->child(s);
            EXPECT_TRUE(cs->compareTag("Cover"));
            ASSERT_TRUE(on<fixbench::Screw>(cs) && on<fb::BoxCollider>(cs));
            EXPECT_TRUE(!on<fixbench::Screw>(cs)->isOut && !on<fixbench::Screw>(cs)->enabled());
            // The screws exist but take no press at the start: neither the behaviour nor the
            // collider is on, and child 1 is hidden.
            EXPECT_FALSE(on<fb::BoxCollider>(cs)->enabled());
            EXPECT_TRUE(cs->child(0) && cs->child(1) && !cs->child(1)->activeSelf());
        }

        // 12: the adhesive sheet; 14 and 15: the targets of the put-back stage.
        SceneObject* sheet = p.child(phone::kAdhesive);
        EXPECT_FALSE(sheet->activeSelf());
        ASSERT_TRUE(on<fixbench::PartDrag>(sheet) && sheet->child(0));
        EXPECT_EQ(on<fixbench::PartDrag>(sheet)->places.get(), coverPlaces);
        SceneObject* glue = lastChild(places);
        EXPECT_TRUE(glue->compareTag("GlueCollider") && !glue->activeSelf());
        EXPECT_TRUE(on<fb::BoxCollider>(glue) && on<fb::BoxCollider>(glue)->isTrigger);
        SceneObject* coverPlace = coverPlaces->child(0);
        EXPECT_TRUE(coverPlace->compareTag("CoverCollider") && !coverPlace->activeSelf());
        EXPECT_TRUE(on<fb::BoxCollider>(coverPlace) && on<fb::BoxCollider>(coverPlace)->isTrigger);
        EXPECT_TRUE(near(coverPlace->localPosition(), cover->localPosition()));
        // The cover places need at least two children, with the first and the last being different
        // objects: the first is the trigger for putting the cover back.
        EXPECT_NE(lastChild(coverPlaces), coverPlace);

        // The root: end animations with wallpapers, the damaged textures, the sticker holder.
        auto* handler = on<fixbench::PhoneShowcase>(&p);
        ASSERT_TRUE(handler);
        EXPECT_FALSE(handler->screenWallpapers.empty());
        auto* textures = on<fixbench::DamagedLook>(&p);
        // Five entries for four components, because the list is indexed by component number from 1
        // to 4. Entry 0 only fills the gap and is not checked.
        ASSERT_TRUE(textures && textures->damagedTextures.size() == 5);
        for (int k = 1; k <= 4; ++k) EXPECT_TRUE(textures->damagedTextures[size_t(k)]) << "texture " << k;
        auto* laser = on<fixbench::StickerHolder>(&p);
        ASSERT_TRUE(laser);
        EXPECT_EQ(laser->sticker.get(), sticker);
        EXPECT_EQ(laser->backing.get(), sticker->child(0));
        e().destroy(&p);
        frames(1);
    }
}

// World bounds of a mesh renderer's mesh on its object.
fb::Bounds meshBounds(const SceneObject& o) {
    // The object must have a mesh renderer with a mesh; neither is checked for null here. It
    // serves for parts such as the camera bump, which is measured by its mesh and not by a
    // collider.
    const fb::Bounds local = on<fb::MeshRenderer>(&o)->mesh->bounds;
    // Starts inside out, with a huge minimum and a hugely negative maximum, so the first corner
    // replaces both.
    fb::Bounds out{Vec3(1e9f), Vec3(-1e9f)};
    // The three lowest bits of c choose the larger or the smaller side on x, y and z: c = 5,
    // binary 101, is the corner with the largest x, smallest y and largest z. All eight are needed
    // because a turn can make any of them the outermost one in the world.
    for (int c = 0; c < 8; ++c) {
        const Vec3 corner{c & 1 ? local.max.x : local.min.x, c & 2 ? local.max.y : local.min.y,
                          c & 4 ? local.max.z : local.min.z};
        const Vec3 w = o.transformPoint(corner);
        out.min = glm::min(out.min, w);
        out.max = glm::max(out.max, w);
    }
    return out;
}

// Seen from the back (x and y on an unturned phone), `inner` lies inside `outer` by `margin`.
bool insideOutline(const fb::Bounds& inner, const fb::Bounds& outer, float margin) {
    // Depth is left out, so a part may stand proud of the body and still be inside its outline.
    // With a body from 0 to 0.070 in x and a margin of 0.001, the inner box must stay between
    // 0.001 and 0.069. A negative margin lets the inner box stick out by that much.
    return inner.min.x >= outer.min.x + margin && inner.max.x <= outer.max.x - margin &&
           inner.min.y >= outer.min.y + margin && inner.max.y <= outer.max.y - margin;
}

// Works on x and y only, so parts lying one above the other still count as overlapping. The
// comparison is strict, so two parts that share just an edge are accepted.
bool overlapSeenFromTheBack(const fb::Bounds& a, const fb::Bounds& b) {
    return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}

// Each body has its own size, so everything laid out from it must still fit: the parts, their
// slots and places, the cover screws, the adhesive target and the camera bump stay inside the
// cover's outline (the charging port and the cover screws sit 2 mm from the lower edge at the
// make's reference size), and the parts keep clear of one another.
TEST_F(MainScene, EveryPhoneKeepsItsPartsScrewsAndCameraInsideItsOwnBody) {
    for (const PhoneCase& c : allPhones()) {
        SCOPED_TRACE(c.label);
        constexpr float kMargin = 0.001f;
        // The phone is left unturned, as the template builds it. The outline checks depend on
        // this: after a repair pose, x and y would no longer be its width and length.
        SceneObject& p = e().instantiate(c.tmpl);
        const fb::Bounds body = boxBounds(*p.child(phone::kCover));
        // The place for the cover is as large as the cover itself, so no margin can be asked for.
        // The slightly negative one absorbs rounding.
        EXPECT_TRUE(insideOutline(boxBounds(*p.child(phone::kCoverPlaces)->child(0)), body, -1e-5f));
        std::vector<fb::Bounds> parts;
        for (int k = phone::kFirstComponent; k <= phone::kLastComponent; ++k) {
            SCOPED_TRACE("component " + std::to_string(k));
            parts.push_back(boxBounds(*p.child(k)));
            EXPECT_TRUE(insideOutline(parts.back(), body, kMargin));
            EXPECT_TRUE(insideOutline(boxBounds(*p.child(phone::kInstallTriggers)->child(k)), body, kMargin));
            EXPECT_TRUE(near(p.child(phone::kInstallPlaces)->child(k)->position(), p.child(k)->position()));
        }
        for (size_t a = 0; a < parts.size(); ++a)
            for (size_t b = a + 1; b < parts.size(); ++b)
                EXPECT_FALSE(overlapSeenFromTheBack(parts[a], parts[b]))
                    << "components " << a + 1 << ", " << b + 1;
        for (int s = 0; s < 2; ++s)
            EXPECT_TRUE(insideOutline(boxBounds(*p.child(phone::kCoverScrews)->child(s)), body, kMargin))
                << "cover screw " << s;
        EXPECT_TRUE(insideOutline(boxBounds(*lastChild(p.child(phone::kInstallPlaces))), body, kMargin));
        EXPECT_TRUE(insideOutline(meshBounds(*p.child(phone::kCover)->child(3)), body, kMargin))
            << "camera bump";
        e().destroy(&p);
    }
    frames(1);
}

// The fifteen bodies as the player tells them apart on the teal cutting mat.
TEST(PhoneModels, EveryBodyDiffersInOutlineAndColourAndStandsOutFromTheMat) {
    const auto& models = content::phoneModels();
    ASSERT_EQ(models.size(), 15u);
    // Scales the colour from 0 to 1 up to 0 to 255 and leaves out alpha, so the limits below are
    // distances between two colours on the familiar byte scale.
    auto rgb = [](fb::Color c) { return glm::vec3(c.r, c.g, c.b) * 255.0f; };
    const glm::vec3 mat{96, 214, 178};
    int whites = 0;
    for (size_t a = 0; a < models.size(); ++a) {
        const content::PhoneModel& m = models[a];
        SCOPED_TRACE("phone " + std::to_string(a));
        EXPECT_GT(glm::distance(rgb(m.body), mat), 90.0f) << "too close to the mat";
        const glm::vec3 body = rgb(m.body);
        // A body is near-white when even its weakest channel is above 200. A strong yellow has a
        // low blue value and is not counted.
        if (std::min({body.r, body.g, body.b}) > 200.0f) ++whites;
        // Compares each pair once, 105 pairs for fifteen models. A new model must therefore differ
        // from all the others in colour, in outline and in its mix of camera, finish and make.
        for (size_t b = a + 1; b < models.size(); ++b) {
            const content::PhoneModel& n = models[b];
            EXPECT_GT(glm::distance(body, rgb(n.body)), 45.0f) << "colour as phone " << b;
            // Outlines differ by at least 2 mm in width, length or corner radius.
            const bool sameOutline = std::abs(m.width - n.width) < 0.002f &&
                                     std::abs(m.length - n.length) < 0.002f &&
                                     std::abs(m.corner - n.corner) < 0.002f;
            // Two outlines are the same only if width, length and corner radius are all within 2
            // mm of each other. One clear difference is enough: phones 70 and 73 mm wide may share
            // length and corners, while 70 and 71 mm may not.
            EXPECT_FALSE(sameOutline) << "outline as phone " << b;
            EXPECT_FALSE(m.bump == n.bump && m.finish == n.finish && m.make == n.make)
                << "camera and finish as phone " << b;
        }
    }
    EXPECT_LE(whites, 1) << "near-white bodies look alike";
}

TEST_F(MainScene, EveryScrewCombinationOccursAmongTheRepairPhones) {
    // Phone 0 never gets a repair. The others: bottom screws (phones 1-4) or not, and a damaged
    // part held by screws or not, in all four combinations.
    bool seen[2][2] = {};
    const auto& templates = content::phoneTemplates();
    // Begins at 1 because phone 0 gets no repair, so a combination found only there would be of no
    // use to a player.
    for (size_t n = 1; n < templates.size(); ++n) {
        SceneObject& p = e().instantiate(templates[n]);
        const bool bottom = n <= 4;
        // Phones held by bottom screws show them; the others keep them out of sight.
        for (int s = 0; s < 2; ++s)
            EXPECT_EQ(on<fb::MeshRenderer>(p.child(phone::kCoverScrews)->child(s))->enabled(), bottom)
                << "phone " << n;
        // The first index says whether the phone has bottom screws, the second whether this part
        // has its four screws. Phone 2 with a screwless part marks seen[1][0]; phone 9 with a
        // screwed part marks seen[0][1]. Each of the four components can be the damaged one, so
        // all are counted.
        for (int k = 1; k <= 4; ++k) seen[bottom][p.child(k)->childCount() == 4] = true;
        e().destroy(&p);
    }
    frames(1);
    for (int b = 0; b < 2; ++b)
        for (int s = 0; s < 2; ++s) EXPECT_TRUE(seen[b][s]) << "bottom screws " << b << ", part screws " << s;
}

TEST_F(MainScene, PhonePlacesLineUpWithTheBenchInTheRepairPose) {
    // Finds the bounds of the mesh object named "Tray" among the inactive tray's children. The box
    // starts inside out, so if no child has that name, its minimum stays above its maximum and the
    // ASSERT that follows stops the test.
    const fb::Bounds tray = [&] {
        fb::Bounds b{Vec3(1e9f), Vec3(-1e9f)};
        for (auto* mr : gm->refs.tray->getComponentsInChildren<fb::MeshRenderer>(true))
            if (mr->object().name() == "Tray") b = mr->worldBounds();
        return b;
    }();
    ASSERT_LT(tray.min.x, tray.max.x);
    // A position is on the tray when it lies strictly within the tray's sides and above its
    // underside. It tests the object's own position, not its whole box, so an object may reach a
    // little over the rim.
    auto onTray = [&](Vec3 p) {
        return p.x > tray.min.x && p.x < tray.max.x && p.z > tray.min.z && p.z < tray.max.z &&
               p.y > tray.min.y;
    };
    const float lift = 0.0125f;  // a first press lifts a part by this much before it is dragged
    for (const PhoneCase& c : allPhones()) {
        SCOPED_TRACE(c.label);
        SceneObject& p = placePhone(c.tmpl, c.iphone);
        SceneObject* cover = p.child(phone::kCover);
        // The new parts and the adhesive sheet wait on the tray, lying face up like the phone.
        for (int k = 1; k <= 4; ++k) {
            SceneObject* fresh = p.child(phone::kNewParts)->child(k);
            EXPECT_TRUE(onTray(fresh->position())) << "new part " << k;
            // The height part of the turned +z axis is above 0.99, so the new part lies flat to
            // within about 8 degrees and faces up.
            EXPECT_GT((fresh->rotation() * Vec3(0, 0, 1)).y, 0.99f) << "new part " << k;
        }
        EXPECT_TRUE(onTray(p.child(phone::kAdhesive)->position()));
        // A part lifted and dragged over its target touches the target's trigger.
        auto lifted = [&](SceneObject& o, Vec3 over) {
            // Moves the object's box sideways over the target but keeps the object's own height
            // plus the lift, as a drag does: an object at height 1.0 is tested at 1.0125 whatever
            // the height of the target. The trigger must therefore be tall enough to reach up to
            // the dragged part.
            fb::Bounds b = boxBounds(o);
            const Vec3 shift = Vec3(over.x, o.position().y + lift, over.z) - o.position();
            return fb::Bounds{b.min + shift, b.max + shift};
        };
        EXPECT_TRUE(overlap(lifted(*cover, L::kCoverZoneLeft), boxBounds(*gm->refs.coverZoneLeft)));
        EXPECT_TRUE(overlap(lifted(*cover, L::kCoverZoneRight), boxBounds(*gm->refs.coverZoneRight)));
        EXPECT_TRUE(
            overlap(lifted(*cover, cover->position()), boxBounds(*p.child(phone::kCoverPlaces)->child(0))));
        EXPECT_FALSE(overlap(boxBounds(*cover), boxBounds(*gm->refs.coverZoneLeft)) ||
                     overlap(boxBounds(*cover), boxBounds(*gm->refs.coverZoneRight)))
            << "the cover starts clear of both zones";
        // Each part is tested in both directions: dragged over its target it must touch the
        // trigger, and lying where it waits it must not. If a new part already touched its trigger
        // on the tray, it could count as installed without having been moved.
        for (int k = 1; k <= 4; ++k) {
            SceneObject* part = p.child(k);
            SceneObject* fresh = p.child(phone::kNewParts)->child(k);
            EXPECT_TRUE(overlap(lifted(*part, gm->refs.bin->position()), boxBounds(*gm->refs.bin)))
                << "part " << k << " reaches the bin";
            EXPECT_TRUE(overlap(lifted(*fresh, part->position()),
                                boxBounds(*p.child(phone::kInstallTriggers)->child(k))))
                << "new part " << k << " reaches its install trigger";
            EXPECT_FALSE(overlap(boxBounds(*fresh), boxBounds(*p.child(phone::kInstallTriggers)->child(k))))
                << "new part " << k << " waits clear of its install trigger";
        }
        SceneObject* sheet = p.child(phone::kAdhesive);
        SceneObject* glue = lastChild(p.child(phone::kInstallPlaces));
        EXPECT_TRUE(overlap(lifted(*sheet, glue->position()), boxBounds(*glue)));
        // Cover screws and the parts' screws point into the phone: they rise outwards.
        auto* cs = on<fixbench::Screw>(p.child(phone::kCoverScrews)->child(0));
        // Both positions are taken through the holder into the world before they are subtracted,
        // so the phone's pose is included. In the repair pose outwards is up, and the screw must
        // rise by more than a millimetre.
        const Vec3 rise = p.child(phone::kCoverScrews)->transformPoint(cs->outPosition) -
                          p.child(phone::kCoverScrews)->transformPoint(cs->inPosition);
        EXPECT_GT(rise.y, 0.001f);
        e().destroy(&p);
        frames(1);
    }
}

TEST_F(MainScene, TheProtectorCanvasLandsOnTheScreenInTheProtectorPose) {
    for (const PhoneCase& c : allPhones()) {
        // Left out by its label, so changing the text in allPhones would bring the passcode phone
        // into this test.
        if (c.label == "passcode phone") continue;
        SCOPED_TRACE(c.label);
        SceneObject& p = e().instantiate(c.tmpl);
        // Pose 5 for an iPhone and pose 3 for the others both lay the phone flat with its screen
        // up, which is how the protector is put on.
        SceneObject* pose = gm->refs.phonePoses->child(c.iphone ? 5 : 3);
        p.setPosition(pose->position());
        p.setRotation(pose->rotation());
        auto* handler = on<fixbench::PhoneShowcase>(&p);
        // The phone lies flat here, so the screen spreads over x and z, and its thickness is along
        // y.
        const fb::Bounds screen = on<fb::MeshRenderer>(p.child(phone::kScreen))->worldBounds();
        const Vec3 at = handler->protectorPosition;
        EXPECT_NEAR(at.x, screen.center().x, 1e-3f);
        EXPECT_NEAR(at.z, screen.center().z, 1e-3f);
        // The canvas must be at or above the top of the screen but less than 2 mm above it: lower,
        // it would vanish into the glass; higher, it would be seen to float.
        EXPECT_GE(at.y, screen.max.y) << "on top of the screen, facing up";
        EXPECT_LT(at.y, screen.max.y + 0.002f);
        // The canvas scaled to this phone covers the screen and no more than the phone.
        auto* canvas = on<fb::Canvas>(gm->refs.protectorCanvas.get());
        const fb::Vec2 size = canvas->worldSize * fb::Vec2(handler->protectorScale);
        // The canvas's own y runs along the phone's length, which in this pose lies along the
        // world's z. So its height is compared with the screen's z size, not its y size, and each
        // side may be off by 4 mm.
        EXPECT_NEAR(size.x, screen.size().x, 0.004f);
        EXPECT_NEAR(size.y, screen.size().z, 0.004f);
        e().destroy(&p);
        frames(1);
    }
}

}  // namespace
