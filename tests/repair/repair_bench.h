#pragma once
// A small repair bench for the repair mechanics' behaviour tests: a top-down main camera carrying
// the controller and the camera poses, one phone laid out by the repair job's child indices, the
// two cover zones, the bin over a solid bottom, the tray, the placement hand and the screw box on
// an overlay canvas. Parts are moved only through the scripted pointer and time.
//
// World layout (metres, the camera looks straight down from 4 m, screen up = world +Z):
//   phone at the origin; cover on top of it; components at (+-0.2, 0.03, +-0.3); cover zones at
//   x = 0.9 ("CoverLeft", screen left) and -0.9 ("CoverRight"); bin at (0, 0.03, -1.5); new parts wait on the
//   tray at (0.7, 0.03, -0.6); the adhesive sheet waits at (0.7, 0.05, 0.9) and is laid at
//   (0, 0.045, -0.05), between the component places.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/camera_mover.h"
#include "game/run_state.h"
#include "platform/core/engine.h"
#include "platform/input/input.h"
#include "platform/physics/collider.h"
#include "platform/render/camera.h"
#include "platform/render/render_model.h"
#include "platform/ui/ui.h"
#include "repair/part_drag.h"
#include "repair/placement_hint.h"
#include "repair/screw.h"
#include "repair/screw_box.h"
#include "support/engine_fixture.h"
#include "workshop/job_ticket.h"
#include "workshop/level_completion.h"
#include "workshop/phone_customisation.h"
#include "workshop/phone_showcase.h"
#include "workshop/settings_menu.h"
#include "workshop/title_screen.h"
#include "workshop/tool_sequence.h"
#include "workshop/workshop_controller.h"

namespace repairtest {

using fb::SceneObject;
using fb::Vec2;
using fb::Vec3;
using fixbench::PartDrag;
using fixbench::RunState;
using fixbench::ScrewBox;
using fixbench::WorkshopController;

struct BenchOptions {
    int component = 1;             // the damaged component (1..4)
    bool componentScrews = false;  // the damaged and the new component hold four screws each
    bool bottomScrews = false;     // the back cover is held by two cover screws
};

inline const Vec3 kCameraPos{0, 4, 0};
inline const Vec3 kCameraAngles{90, 180, 0};  // screen right is world -X, screen up world -Z
inline const Vec3 kCoverPos{0, 0.06f, 0};
inline const Vec3 kTrayPos{0.7f, 0.03f, -0.6f};
inline const Vec3 kSheetPos{0.7f, 0.05f, 0.9f};
inline const Vec3 kSheetLaidPos{0, 0.045f, -0.05f};
inline const Vec3 kBinPos{0, 0.03f, -1.5f};

inline Vec3 componentPos(int k) {
    return {(k % 2 == 1) ? -0.2f : 0.2f, 0.03f, k <= 2 ? 0.3f : -0.3f};
}

class RepairBench : public fbtest::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        RunState::resetForNewRun();
    }
    void TearDown() override {
        EngineTest::TearDown();
        RunState::resetForNewRun();
    }

    // --- building

    fb::BoxCollider& box(SceneObject& o, Vec3 size, bool trigger, bool enabled = true) {
        auto& c = o.addComponent<fb::BoxCollider>();
        c.size = size;
        c.isTrigger = trigger;
        c.setEnabled(enabled);
        return c;
    }

    SceneObject& make(const std::string& name, SceneObject* parent, Vec3 worldPos,
                      const std::string& tag = "") {
        SceneObject& o = e().createObject(name, parent);
        o.setPosition(worldPos);
        if (!tag.empty()) o.setTag(tag);
        return o;
    }

    // A screw with its head (child 0) and its swipe hint (child 1, hidden). `rise` is how far it
    // comes out, in its parent's local units.
    SceneObject& makeScrew(SceneObject& parent, const std::string& name, Vec3 localPos, float rise, bool open,
                           bool enabled, const std::string& tag) {
        SceneObject& s = e().createObject(name, &parent);
        s.setLocalPosition(open ? localPos + Vec3(0, rise, 0) : localPos);
        if (!tag.empty()) s.setTag(tag);
        s.addComponent<fb::MeshRenderer>();
        box(s, Vec3(0.02f), false, false);
        auto& sc = s.addComponent<fixbench::Screw>();
        sc.outTurn = {0, 720, 0};
        sc.outPosition = localPos + Vec3(0, rise, 0);
        sc.inPosition = localPos;
        sc.isOut = open;
        sc.setEnabled(enabled);
        e().createObject(name + " head", &s);
        e().createObject(name + " hint", &s).setActive(false);
        // The shaft, drawn by the screw while it is not seated.
        e().createObject(name + " shaft", &s).addComponent<fb::MeshRenderer>().setEnabled(false);
        return s;
    }

    void addComponentScrews(SceneObject& part, bool open, bool enabled) {
        // Local units of a part scaled by 80: 0.0005 is 4 cm in the world.
        const Vec3 corners[4] = {
            {-0.0005f, 0, -0.0005f}, {0.0005f, 0, -0.0005f}, {-0.0005f, 0, 0.0005f}, {0.0005f, 0, 0.0005f}};
        for (int i = 0; i < 4; ++i) {
            SceneObject& s = makeScrew(part, part.name() + " screw " + std::to_string(i), corners[i], 0.0004f,
                                       open, enabled, "");
            s.setLocalScale(Vec3(1.0f / 80.0f));
            if (open) s.setActive(false);
        }
    }

    // A part of the phone that is dragged: trigger collider, weightless rigid body, local scale 80.
    SceneObject& makePart(const std::string& name, SceneObject* parent, Vec3 worldPos, bool colliderOn) {
        SceneObject& part = make(name, parent, worldPos);
        part.setLocalScale(Vec3(80.0f));
        box(part, Vec3(0.12f / 80.0f), true, colliderOn);
        part.addComponent<fb::Rigidbody>().useGravity = false;
        return part;
    }

    void build(BenchOptions o = {}) {
        opt = o;
        fb::Engine& en = e();
        RunState::repairComponent = o.component;

        // Camera, controller and poses.
        SceneObject& cam = en.createObject("Main Camera");
        cam.setTag("MainCamera");
        cam.setPosition(kCameraPos);
        cam.setEulerAngles(kCameraAngles);
        cam.addComponent<fb::Camera>();
        gm = &cam.addComponent<WorkshopController>();
        cams = &cam.addComponent<fixbench::CameraMover>();
        cam.addComponent<fixbench::ToolSequence>();
        cam.addComponent<fixbench::LevelCompletion>();
        cam.addComponent<fixbench::SettingsMenu>();
        SceneObject& poses = en.createObject("camera poses");
        for (int i = 0; i < 6; ++i)
            make("pose " + std::to_string(i), &poses, kCameraPos).setEulerAngles(kCameraAngles);
        cams->poses = &poses;
        // Every phone pose is where the phone is built, so placing it changes nothing.
        SceneObject& phonePoses = en.createObject("phone poses");
        for (int i = 0; i < 6; ++i) make("phone pose " + std::to_string(i), &phonePoses, {0, 0, 0});
        gm->refs.phonePoses = &phonePoses;

        // Scene objects of the repair job.
        tray = &make("tray", nullptr, {0.7f, 0, -0.6f});
        tray->setActive(false);
        left = &make("cover zone left", nullptr, {0.9f, 0.06f, 0}, "CoverLeft");
        box(*left, {0.3f, 0.2f, 0.6f}, true);
        left->setActive(false);
        right = &make("cover zone right", nullptr, {-0.9f, 0.06f, 0}, "CoverRight");
        box(*right, {0.3f, 0.2f, 0.6f}, true);
        right->setActive(false);
        bin = &make("bin", nullptr, kBinPos, "Collider");
        box(*bin, {0.3f, 0.2f, 0.3f}, true);
        bin->setActive(false);
        binBottom = &make("bin bottom", nullptr, {0, -0.3f, -1.5f});
        box(*binBottom, {1, 0.1f, 1}, false);
        SceneObject& tools = en.createObject("tools");
        make("presentation point", &tools, {0, 0.5f, 0});
        mobilePnl = &en.createObject("deliver panel");
        en.createObject("frame", mobilePnl.get());
        en.createObject("button", mobilePnl->child(0));
        mobilePnl->setActive(false);
        settingPanel = &en.createObject("settings panel");
        settingsBtn = &en.createObject("settings button");

        gm->tools()->refs.rack = &tools;
        gm->refs.tray = tray;
        gm->refs.coverZoneLeft = left;
        gm->refs.coverZoneRight = right;
        gm->refs.bin = bin;
        gm->completion()->refs.deliverPanel = mobilePnl;
        gm->settings()->refs.panel = settingPanel;
        gm->settings()->refs.button = settingsBtn;

        hand = &make("hand", nullptr, {0, 0.2f, 0.8f});
        hint = &hand->addComponent<fixbench::PlacementHint>();
        hint->binPoint = kBinPos;
        hint->trayPoint = kTrayPos;
        hint->coverSwing[0] = {0, 0.2f, 0};
        hint->coverSwing[1] = {-0.5f, 0.2f, 0};
        hand->setLocalScale(Vec3(0));

        buildPhone();
        buildScrewBox();
        script();  // polled from the first frame on, so that `later` reads the game clock
    }

    void buildPhone() {
        fb::Engine& en = e();
        phone = &en.createObject("7");
        phone->addComponent<fixbench::PhoneShowcase>();
        gm->phone = phone;

        cover = &make("body", phone.get(), kCoverPos, "Cover");
        box(*cover, {0.1f, 0.04f, 0.1f}, false, false);
        coverMove = &cover->addComponent<PartDrag>();

        for (int k = 1; k <= 4; ++k) {
            SceneObject& part = makePart("part " + std::to_string(k), phone.get(), componentPos(k), false);
            part.addComponent<PartDrag>();
            if (k == opt.component && opt.componentScrews) addComponentScrews(part, false, false);
        }
        make("screen", phone.get(), {0, 0.01f, 0});
        make("6", phone.get(), {0, 0, 0});
        make("7", phone.get(), {0, 0, 0});
        SceneObject& coverScrews = make("cover screws", phone.get(), {0, 0, 0});
        makeScrew(coverScrews, "cover screw 0", {-0.04f, 0.09f, -0.04f}, 0.03f, false, false, "Cover");
        makeScrew(coverScrews, "cover screw 1", {0.04f, 0.09f, -0.04f}, 0.03f, false, false, "Cover");
        make("9", phone.get(), {0, 0, 0});
        make("10", phone.get(), {0, 0, 0});

        SceneObject& installTriggers = make("install triggers", phone.get(), {0, 0, 0});
        make("unused", &installTriggers, {0, 0, 0});
        for (int k = 1; k <= 4; ++k) {
            SceneObject& t =
                make("install " + std::to_string(k), &installTriggers, componentPos(k), "NewPos");
            box(t, {0.12f, 0.1f, 0.12f}, true, false);
            t.setActive(false);
        }

        sheet = &make("adhesive sheet", phone.get(), kSheetPos);
        box(*sheet, {0.15f, 0.02f, 0.15f}, false);
        sheetMove = &sheet->addComponent<PartDrag>();
        make("backing", sheet.get(), kSheetPos);
        sheet->setActive(false);

        SceneObject& newParts = make("new parts", phone.get(), {0, 0, 0});
        make("unused", &newParts, {0, 0, 0});
        for (int k = 1; k <= 4; ++k) {
            SceneObject& part = makePart("new part " + std::to_string(k), &newParts, kTrayPos, true);
            part.addComponent<PartDrag>();
            if (k == opt.component && opt.componentScrews) addComponentScrews(part, true, true);
            part.setActive(false);
        }

        SceneObject& installPlaces = make("install places", phone.get(), {0, 0, 0});
        make("unused", &installPlaces, {0, 0, 0});
        for (int k = 1; k <= 4; ++k)
            make("install place " + std::to_string(k), &installPlaces, componentPos(k));
        glueTarget = &make("adhesive target", &installPlaces, kSheetLaidPos, "GlueCollider");
        box(*glueTarget, {0.1f, 0.1f, 0.1f}, true);
        glueTarget->setActive(false);

        SceneObject& coverPlaces = make("cover places", phone.get(), {0, 0, 0});
        coverPlace = &make("cover place", &coverPlaces, kCoverPos, "CoverCollider");
        box(*coverPlace, {0.08f, 0.1f, 0.08f}, true);
        coverPlace->setActive(false);
        make("sheet place", &coverPlaces, kSheetLaidPos);

        coverMove->places = &coverPlaces;
        sheetMove->places = &coverPlaces;
        for (int k = 1; k <= 4; ++k) {
            phone->child(k)->getComponent<PartDrag>()->places = &newParts;
            newParts.child(k)->getComponent<PartDrag>()->places = &installPlaces;
        }
    }

    void buildScrewBox() {
        fb::Engine& en = e();
        SceneObject& canvasObject = en.createObject("screw box canvas");
        canvasObject.addComponent<fb::Canvas>();
        screwBox = &canvasObject.addComponent<ScrewBox>();
        SceneObject& panel = en.createObject("screw box", &canvasObject);
        auto& panelRect = panel.addComponent<fb::RectTransform>();
        panelRect.anchoredPosition = {-1000, 600};
        panelRect.sizeDelta = {500, 120};
        panel.setActive(false);
        screwBox->panel = &panelRect;
        for (int i = 0; i < 4; ++i) {
            SceneObject& place = en.createObject("place " + std::to_string(i), &panel);
            auto& r = place.addComponent<fb::RectTransform>();
            r.anchoredPosition = {-180.0f + 120.0f * float(i), 0};
            r.sizeDelta = {100, 100};
            SceneObject& lid = en.createObject("lid", &place);
            lid.addComponent<fb::RectTransform>();
            lid.addComponent<fb::Image>();
            place.setActive(false);
            screwBox->places.push_back(&r);
        }
        SceneObject& flying = en.createObject("flying screw", &canvasObject);
        flying.addComponent<fb::RectTransform>();
        flying.addComponent<fb::Image>();
        flying.setActive(false);
        screwBox->flyingScrew = &flying;
        for (int i = 0; i < 2; ++i) {
            SceneObject& holder = en.createObject(i == 0 ? "arrive fx" : "leave fx", &canvasObject);
            auto& ps = en.createObject("particles", &holder).addComponent<fb::ParticleSystem>();
            (i == 0 ? screwBox->arriveEffect : screwBox->leaveEffect) = &ps;
        }
    }

    // --- reading

    SceneObject* part(int k) const { return phone->child(k); }
    SceneObject* newPart(int k) const { return phone->child(13)->child(k); }
    SceneObject* installTrigger(int k) const { return phone->child(11)->child(k); }
    SceneObject* coverScrew(int i) const { return phone->child(8)->child(i); }
    fb::RectTransform& place(int i) const { return *screwBox->places[size_t(i)]; }
    fb::RectTransform& panel() const { return *screwBox->panel; }
    static bool colliderOn(SceneObject* o) {
        auto* c = o->getComponent<fb::BoxCollider>();
        return c && c->isActiveAndEnabled();
    }
    static fixbench::Screw& screwOf(SceneObject* o) { return *o->getComponent<fixbench::Screw>(); }
    bool handShown() const { return hand->localScale().x > 0; }

    // --- pointer

    fb::ScriptedInput& script() {
        if (!scriptStarted_) {
            e().input().useScript(fb::ScriptedInput::Clock::GameTime);
            scriptStarted_ = true;
        }
        return e().input().script();
    }
    static Vec2 screenOf(Vec3 world) {
        Vec3 s = fb::Camera::main()->worldToScreenPoint(world);
        return {s.x, s.y};
    }
    // Presses on `part`, moves the pointer to above `target` (same height as the part) and
    // releases there; runs until the release has been handled. Returns the game time of the
    // release.
    // `reachedAt` is the start of the frame in which the part reached a drop target (-1: never).
    double drag(SceneObject* what, Vec3 target, double duration = 0.5, int moves = 15) {
        Vec3 from = what->position();
        double at = script().later(kStep);
        double end =
            script().drag(at, screenOf(from), screenOf({target.x, from.y, target.z}), duration, moves);
        PartDrag* m = what->getComponent<PartDrag>();
        reachedAt = -1;
        while (e().time().time < end + 2 * kStep) {
            frames(1);
            if (reachedAt < 0 && m && m->dropped) reachedAt = e().time().time;
        }
        return end;
    }
    // Presses on `what`, holds still for `hold` seconds and releases.
    void pressAndHold(SceneObject* what, double hold) {
        double at = script().later(kStep);
        double end = script().tap(at, screenOf(what->position()), hold);
        runUntil(end);
        frames(2);
    }
    // A horizontal (or any) swipe far from every part.
    void swipe(Vec2 delta, Vec2 from = {200, 300}) {
        double at = script().later(kStep);
        double end = script().swipe(at, from, delta, 0.15, 5);
        runUntil(end);
        frames(2);
    }
    void runUntil(double gameTime) {
        while (e().time().time < gameTime) frames(1);
    }

    // --- the job's steps, through the pointer

    void startJob() {
        frames(1);
        gm->repairComponent = opt.component;
        gm->phoneNumber = opt.bottomScrews ? 2 : 7;
        gm->bottomScrews = opt.bottomScrews;
        gm->setUpRepair();
        frames(2);
    }
    void removeCoverScrews() {
        for (int i = 0; i < 2; ++i) {
            swipe({400, 0});
            seconds(1.2f);
        }
        seconds(2.0f);
    }
    void setCoverAside(const fb::Ref<SceneObject>& zone) {
        drag(cover.get(), zone->position());
        seconds(2.2f);
    }
    // After the cover is set aside: the four screws out (when there are any) and the part in the bin.
    void binDamagedPart() {
        if (opt.componentScrews) {
            seconds(1.1f);
            for (int i = 0; i < 4; ++i) {
                swipe({400, 0});
                seconds(1.6f);
            }
            seconds(1.2f);
        }
        drag(part(opt.component), kBinPos);
        seconds(0.5f);
    }
    void installNewPart() {
        drag(newPart(opt.component), componentPos(opt.component) + Vec3(0.03f, 0, 0.02f));
        if (opt.componentScrews) {
            for (int i = 0; i < 4; ++i) {
                seconds(1.2f);
                swipe({-400, 0});
                seconds(1.1f);
            }
            seconds(1.2f);
        }
    }
    void laySheet() {
        seconds(0.2f);
        drag(sheet.get(), kSheetLaidPos);
        seconds(2.5f);
    }
    void placeCover() { drag(cover.get(), kCoverPos); }

    // Handles: the cover zones are destroyed during the job, and the damaged part changes parent.
    BenchOptions opt;
    double reachedAt = -1;
    fb::Ref<WorkshopController> gm;
    fb::Ref<fixbench::CameraMover> cams;
    fb::Ref<fixbench::PlacementHint> hint;
    fb::Ref<ScrewBox> screwBox;
    fb::Ref<SceneObject> phone, cover, sheet, glueTarget, coverPlace, tray, left, right, bin, binBottom, hand,
        mobilePnl, settingPanel, settingsBtn;
    fb::Ref<PartDrag> coverMove, sheetMove;

  private:
    bool scriptStarted_ = false;
};

}  // namespace repairtest
