#include "repair/part_drag.h"

#include <cmath>

#include "game/camera_mover.h"
#include "game/contract.h"
#include "game/object_tools.h"
#include "game/pointer_plane.h"
#include "game/run_state.h"
#include "game/sound_player.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/input/input.h"
#include "platform/physics/collider.h"
#include "platform/physics/shapes.h"
#include "platform/render/camera.h"
#include "platform/tween/fluent.h"
#include "repair/drop_glow.h"
#include "repair/placement_hint.h"
#include "repair/screw.h"
#include "repair/screw_box.h"
#include "workshop/workshop_controller.h"

namespace fixbench {

namespace tw = fb::tw;
using fb::Ease;
using fb::SceneObject;
using fb::Vec3;

fb::Ref<PartDrag> PartDrag::current;

namespace {

constexpr float kLift = 0.0125f;      // a first press lifts the part this much
constexpr float kReturnTime = 0.25f;  // a released part goes back in this time
// A part let go where it cannot drop first shakes side to side at the release point, inside the
// return time: the level and the tests count on the part being back, collider on, 0.25 s later.
constexpr float kShakeTime = 0.1f;  // of kReturnTime; the rest is the way back
constexpr int kShakeSwings = 4;     // out, across, out, centre
constexpr float kShakeAmplitude = 0.003f;
constexpr float kShakeMinCarry = 0.01f;    // a part barely moved (a tap) just settles back
constexpr float kSetAsideShift = 0.3f;     // the back cover slides this far off a cover zone
constexpr float kRecallOffset = 0.15f;     // the recalled cover waits this far beside its place
constexpr float kSheetDropHeight = -0.6f;  // a "Sticker" dragged this low is taken off
// A taken-off "Sticker" sends its grandparent's first child, the sheet it came from, away.
constexpr int kSentAwayChild = 0;

constexpr float kSkipTabParked = -350.0f;

WorkshopController* level() {
    return WorkshopController::current.get();
}

PlacementHint* hint() {
    return PlacementHint::instance.get();
}

}  // namespace

void PartDrag::start() {
    beforeSetAside = true;
    current = this;
    dropped = false;
    camera = fb::Camera::main();
    installPlace = childOf(places.get(), RunState::repairComponent);
}

// A part that stops listening to the pointer leaves no target lit behind it.
void PartDrag::onDisable() {
    darkenTarget();
}

void PartDrag::onDestroy() {
    if (current.get() == this) current.reset();
    darkenTarget();
}

// The phone is the controller's current phone; a part built outside a level (no controller) takes
// the root of its own hierarchy.
SceneObject* PartDrag::phone() const {
    if (WorkshopController* c = level(); c && c->phone) return c->phone.get();
    return &object().root();
}

bool PartDrag::isAdhesiveSheet() const {
    SceneObject* ph = phone();
    return ph && ph->child(phone::kAdhesive) == &object();
}

void PartDrag::setColliderEnabled(bool on) {
    setBoxEnabled(&object(), on);
}

bool PartDrag::pointerRefused() const {
    WorkshopController* c = level();
    return (c && c->ticketOpen) || RunState::protectorJob || RunState::settingsPopupOpen || dropped;
}

Vec3 PartDrag::pointerWorldPoint(float height) const {
    fb::Camera* cam = camera ? camera.get() : fb::Camera::main();
    if (!cam) return object().position() - grabOffset;
    const auto on = pointOnHeight(*cam, engine().input().pointerPosition(), height);
    return on ? *on : object().position() - grabOffset;
}

float PartDrag::heightWhenHeld() const {
    const float y = object().position().y;
    return (pressCount == 0 && beforeSetAside) ? y + kLift : y;
}

// --- pointer

void PartDrag::onPointerDown() {
    if (pointerRefused()) return;
    Vec3 p = object().position();
    pressPosition = p;
    dragHeight = heightWhenHeld();
    pressCount += 1;
    held = true;
    fb::Camera* cam = camera ? camera.get() : fb::Camera::main();
    grabDepth = cam ? cam->worldToScreenPoint(p).z : 0.0f;
    // Measured where the finger meets the part's own height; the lifted part then follows the
    // finger's ray at its drag height, and stays under it.
    grabOffset = p - pointerWorldPoint(p.y);
    grabOffset.y = 0;
}

void PartDrag::onPointerDrag() {
    if (WorkshopController* c = level(); c && c->ticketOpen) return;
    if (held && !dropped) {
        Vec3 m = pointerWorldPoint(dragHeight);
        object().setPosition({m.x + grabOffset.x, dragHeight, m.z + grabOffset.z});
        lightTargetInReach();
    }
    // The sheet is sent away once: the drag keeps arriving every frame while it is held low, and
    // each further send would push the sheet another unit.
    if (object().compareTag(tags::kSticker) && object().localPosition().y <= kSheetDropHeight &&
        !backingSent_) {
        backingSent_ = true;
        setColliderEnabled(false);
        invoke(&PartDrag::sendBackingAway, 0.75f, "sendBackingAway");
    }
}

void PartDrag::onPointerUp() {
    // The release is refused by the same test as its press: a press refused while the settings
    // panel was open must not send the part back to an older press point.
    if (pointerRefused()) return;
    pressCount = 0;
    held = false;
    darkenTarget();
    setColliderEnabled(false);
    Vec3 carried = object().position() - pressPosition;
    carried.y = 0;
    if (glm::length(carried) > kShakeMinCarry)
        shakeThenReturn();
    else
        returnToPressPoint();
}

void PartDrag::returnToPressPoint() {
    fb::Ref<PartDrag> self(this);
    tw::move(object(), pressPosition, kReturnTime).ease(Ease::Linear).onComplete([self] {
        if (PartDrag* m = self.get()) m->enableCollider();
    });
}

// The shake runs across the screen (the camera's right laid flat on the bench) so the player sees
// it whatever the camera's tilt; the way back then takes what is left of the return time.
void PartDrag::shakeThenReturn() {
    fb::Camera* cam = camera ? camera.get() : fb::Camera::main();
    Vec3 side = cam ? cam->object().right() : Vec3(1, 0, 0);
    side.y = 0;
    side = glm::length(side) > 1e-4f ? glm::normalize(side) * kShakeAmplitude : Vec3(kShakeAmplitude, 0, 0);
    const Vec3 released = object().position();
    const float swing = kShakeTime / float(kShakeSwings);
    fb::Ref<PartDrag> self(this);
    auto seq = tw::sequence();
    for (int i = 0; i < kShakeSwings; ++i) {
        const float towards = i == kShakeSwings - 1 ? 0.0f : (i % 2 == 0 ? 1.0f : -1.0f);
        seq.append(tw::move(object(), released + side * towards, swing).ease(Ease::InOutSine));
    }
    seq.append(tw::move(object(), pressPosition, kReturnTime - kShakeTime).ease(Ease::Linear))
        .appendCallback([self] {
            if (PartDrag* m = self.get()) m->enableCollider();
        })
        .link(object());
}

void PartDrag::enableCollider() {
    setColliderEnabled(true);
}

void PartDrag::sendBackingAway() {
    stopSound(Sound::Laser);
    SceneObject* parent = object().parent();
    SceneObject* grandparent = parent ? parent->parent() : nullptr;
    if (SceneObject* sheet = childOf(grandparent, kSentAwayChild)) {
        Vec3 p = sheet->position();
        tw::move(*sheet, {p.x, p.y, p.z + 1.0f}, 1.5f).ease(Ease::Linear);
    }
}

// --- drop targets in reach

void PartDrag::lightTargetInReach() {
    DropGlow* target = targetInReach();
    if (target == litTarget_.get()) return;
    darkenTarget();
    if (target) {
        target->setLit(true);
        litTarget_ = target;
    }
}

void PartDrag::darkenTarget() {
    if (DropGlow* g = litTarget_.get()) g->setLit(false);
    litTarget_.reset();
}

// The contact that drops the part is an overlap of its live collider with a live trigger; the
// reach only widens the part across the bench (not in height), so a lit target is one the part
// meets by moving on at the height it is held at.
DropGlow* PartDrag::targetInReach() const {
    auto* own = componentOf<fb::BoxCollider>(&object());
    if (!own || !own->participates()) return nullptr;
    fb::WorldShape reach = own->worldShape();
    if (reach.kind != fb::WorldShape::Kind::Box) return nullptr;
    for (int i = 0; i < 3; ++i) {
        const Vec3& a = reach.box.axis[i];
        reach.box.half[i] += glowReach * std::sqrt(a.x * a.x + a.z * a.z);
    }
    fb::updateBounds(reach);
    DropGlow* nearest = nullptr;
    float nearestDistance = 0;
    for (const fb::Ref<DropGlow>& ref : DropGlow::all()) {
        DropGlow* g = ref.get();
        if (!g || !g->isActiveAndEnabled()) continue;
        auto* trigger = componentOf<fb::BoxCollider>(&g->object());
        if (!trigger || !trigger->isTrigger || !trigger->participates()) continue;
        if (dropKindFor(g->object()) == DropKind::None) continue;
        const fb::WorldShape shape = trigger->worldShape();
        if (!fb::overlaps(reach, shape)) continue;
        const float d = glm::length(shape.box.center - reach.box.center);
        if (!nearest || d < nearestDistance) {
            nearest = g;
            nearestDistance = d;
        }
    }
    return nearest;
}

// --- trigger contacts: the first matching test is the only one carried out

PartDrag::DropKind PartDrag::dropKindFor(const SceneObject& trigger) const {
    const bool isCover = object().compareTag(tags::kCover);
    if (trigger.compareTag(tags::kBin) && !isCover) return DropKind::Bin;
    if (trigger.compareTag(tags::kCoverRight) || trigger.compareTag(tags::kCoverLeft))
        return DropKind::CoverZone;
    if (trigger.compareTag(tags::kInstallTrigger)) {
        // The install trigger stays armed for the rest of the level, under the places where the
        // adhesive sheet and the back cover go, and contacts need no rigid body on either side:
        // only the new component is installed by it.
        return !isCover && !isAdhesiveSheet() ? DropKind::InstallPlace : DropKind::None;
    }
    if (trigger.compareTag(tags::kCoverPlace)) return DropKind::CoverPlace;
    if (trigger.compareTag(tags::kAdhesiveTarget)) return DropKind::AdhesiveTarget;
    return DropKind::None;
}

void PartDrag::onTriggerEnter(fb::Collider& other) {
    const DropKind kind = dropKindFor(other.object());
    if (kind != DropKind::None) darkenTarget();
    switch (kind) {
        case DropKind::Bin:
            reachBin(other);
            break;
        case DropKind::CoverZone:
            reachCoverZone(other);
            break;
        case DropKind::InstallPlace:
            reachInstallPlace();
            break;
        case DropKind::CoverPlace:
            reachCoverPlace();
            break;
        case DropKind::AdhesiveTarget:
            reachAdhesiveTarget(other);
            break;
        case DropKind::None:
            break;
    }
}

void PartDrag::reachBin(fb::Collider& other) {
    SceneObject& bin = other.object();
    Vec3 p = bin.position();
    object().setPosition({p.x, p.y + 0.01f, p.z});
    bin.setActive(false);
    tw::kill(object());
    dropInBin();
    // The damaged component still holds its four screws: the box comes back for the new ones.
    if (object().childCount() >= 2)
        if (auto* box = ScrewBox::find()) box->open();
}

void PartDrag::dropInBin() {
    if (PlacementHint* h = hint()) h->pointNewToPlace();
    dropped = true;
    playSound(Sound::ComponentRemove);
    held = false;
    object().setLocalScale(Vec3(phone::kPartScale));
    setEnabled(false);
    if (auto* body = object().getComponent<fb::Rigidbody>()) body->useGravity = true;
    if (auto* box = componentOf<fb::BoxCollider>(&object())) box->isTrigger = false;
    if (installPlace) installPlace->setActive(true);
    SceneObject* parent = object().parent();
    setBoxEnabled(childOf(childOf(parent, phone::kInstallTriggers), RunState::repairComponent), true);
}

void PartDrag::reachCoverZone(fb::Collider& other) {
    dropped = true;
    beforeSetAside = false;
    held = false;
    if (PlacementHint* h = hint()) h->hide();
    playSound(Sound::Cover);
    setColliderEnabled(false);
    fb::Engine& e = engine();
    if (SceneObject* left = e.findWithTag(tags::kCoverLeft)) e.destroy(left);
    if (SceneObject* right = e.findWithTag(tags::kCoverRight)) e.destroy(right);
    setAsideRight = other.object().compareTag(tags::kCoverRight);
    Vec3 p = object().position();
    p.x += setAsideRight ? -kSetAsideShift : kSetAsideShift;
    tw::move(object(), p, 2.0f).ease(Ease::InCubic);
    if (WorkshopController* c = level()) c->showBin();

    SceneObject* damaged = childOf(object().parent(), RunState::repairComponent);
    if (!damaged) return;
    if (damaged->childCount() == 0) {
        setBoxEnabled(damaged, true);
        invoke(&PartDrag::hintDamagedComponent, 1.1f, "hintDamagedComponent");
        return;
    }
    if (auto* box = ScrewBox::find()) box->open();
    fb::Ref<SceneObject> part(damaged);
    tw::sequence()
        .appendInterval(1.0f)
        .appendCallback([part] {
            SceneObject* d = part.get();
            if (!d) return;
            if (SceneObject* first = d->child(phone::kFirstScrew)) {
                setBoxEnabled(first, true);
                if (auto* s = first->getComponent<Screw>()) s->setEnabled(true);
                setActive(first->child(phone::kScrewHint), true);
            }
            if (auto* cams = CameraMover::instance.get()) cams->closeUpOn(d->position());
            if (auto* m = d->getComponent<PartDrag>()) m->setEnabled(false);
        })
        .link(*damaged);
}

void PartDrag::hintDamagedComponent() {
    SceneObject* damaged = childOf(object().parent(), RunState::repairComponent);
    if (!damaged) return;
    if (PlacementHint* h = hint()) h->pointDamagedToBin(damaged->position());
}

void PartDrag::reachInstallPlace() {
    if (PlacementHint* h = hint()) h->hide();
    if (SceneObject* marker = childOf(places.get(), RunState::repairComponent)) marker->setActive(false);
    tw::kill(object());
    setColliderEnabled(false);
    playSound(Sound::ComponentAttach);
    held = false;
    if (installPlace) object().setLocalPosition(installPlace->localPosition());
    dropped = true;
    RunState::newComponentInstalled = true;
    if (object().childCount() > 0) {
        // Its screws go in one by one; the first comes out of the screw box now.
        if (auto* cams = CameraMover::instance.get()) cams->closeUpOn(object().position());
        object().child(phone::kFirstScrew)->setActive(true);
        return;
    }
    SceneObject* sheet = childOf(phone(), phone::kAdhesive);
    if (sheet) sheet->setActive(true);
    if (SceneObject* target = lastChildOf(places.get())) target->setActive(true);
    if (sheet)
        if (PlacementHint* h = hint()) h->pointBackToPhone(sheet->position());
}

void PartDrag::reachCoverPlace() {
    if (PlacementHint* h = hint()) h->hide();
    dropped = true;
    if (SceneObject* place = childOf(places.get(), phone::kCoverFinalPlace)) {
        fb::Ref<PartDrag> self(this);
        tw::move(object(), place->position(), 0.15f).ease(Ease::Linear).onComplete([self] {
            if (PartDrag* m = self.get()) m->coverClosed();
        });
    }
    WorkshopController* c = level();
    if (c && c->bottomScrews) {
        armCoverScrews();
        return;
    }
    if (c) c->repairFinished();
}

void PartDrag::reachAdhesiveTarget(fb::Collider& other) {
    dropped = true;
    setColliderEnabled(false);
    other.object().setActive(false);
    if (PlacementHint* h = hint()) h->hide();
    if (WorkshopController* c = level()) {
        tw::kill(c->object());
        c->slideSkipTab(kSkipTabParked);
    }
    if (SceneObject* laid = lastChildOf(places.get())) {
        fb::Ref<PartDrag> self(this);
        tw::move(object(), laid->position(), 0.15f).ease(Ease::Linear).onComplete([self] {
            if (PartDrag* m = self.get()) m->peelAdhesiveBacking();
        });
    }
    playSound(Sound::AdhesiveSheet);
}

// --- put-back stage

void PartDrag::peelAdhesiveBacking() {
    if (SceneObject* backing = object().child(phone::kAdhesiveBacking))
        tw::moveZ(*backing, 1.0f, 2.0f).delay(0.2f);
    recallCover();
}

void PartDrag::recallCover() {
    SceneObject* cover = childOf(phone(), phone::kCover);
    SceneObject* place = childOf(places.get(), phone::kCoverFinalPlace);
    if (!fb::expect(cover, "the phone's cover") || !fb::expect(place, "the cover's final place")) return;
    PartDrag* coverMovement = cover->getComponent<PartDrag>();
    const bool right = coverMovement && coverMovement->setAsideRight;
    Vec3 p = cover->position();
    p.x = place->position().x + (right ? -kRecallOffset : kRecallOffset);
    recallTarget_ = p;
    fb::Ref<PartDrag> self(this);
    tw::move(*cover, p, 2.0f).ease(Ease::InCubic).onComplete([self] {
        if (PartDrag* m = self.get()) m->hintCoverBack(m->recallTarget_);
    });
    if (coverMovement) coverMovement->dropped = false;
    setBoxEnabled(cover, true);
    place->setActive(true);
}

void PartDrag::hintCoverBack(Vec3 startPosition) {
    if (PlacementHint* h = hint()) h->pointBackToPhone(startPosition);
}

void PartDrag::coverClosed() {
    playSound(Sound::Cover);
    SceneObject* ph = phone();
    if (SceneObject* sheet = childOf(ph, phone::kAdhesive)) sheet->setActive(false);
    SceneObject* damaged = childOf(ph, RunState::repairComponent);
    WorkshopController* c = level();
    if (damaged && c && c->refs.tray) damaged->setParent(c->refs.tray.get(), true);
}

void PartDrag::armCoverScrews() {
    if (auto* cams = CameraMover::instance.get()) cams->moveToPose(poses::kCameraBottomScrews);
    SceneObject* first = childOf(childOf(object().parent(), phone::kCoverScrews), 0);
    if (!fb::expect(first, "the first cover screw")) return;
    first->setActive(true);
    setActive(first->child(phone::kScrewGlow), true);
    setActive(first->child(phone::kScrewHint), true);
}

}  // namespace fixbench
