/*
 * Carries a pressed part with the pointer and, when it enters a trigger, lets the trigger's tag
 * decide which repair step follows. A press records the return point and the grab offset, a drag
 * moves the part at a fixed height, and a release sends it back unless a contact has set
 * hasCollided. Each contact handler settles its own part and prepares the next one, finding it by
 * child index under the phone or under newComponentPos. The order of those children is therefore
 * part of the contract with the scene.
 */
#include "repair/Movement.h"

#include "platform/audio/audio.h"
#include "platform/core/engine.h"
#include "platform/input/input.h"
#include "platform/physics/collider.h"
#include "platform/render/camera.h"
#include "platform/tween/fluent.h"
#include "repair/IndicatorHandler.h"
#include "repair/Screw_collect_manager.h"
#include "repair/screw.h"
#include "workshop/AnimationsHandler.h"
#include "game/camera_mover.h"
#include "workshop/GameManager.h"
#include "game/run_state.h"
#include "game/sound_player.h"

namespace fixbench {

namespace tw = fb::tw;
using fb::Ease;
using fb::SceneObject;
using fb::Vec3;

// Each part that starts takes this over, so onDestroy clears it only if it still points to the
// part being destroyed.
fb::Ref<Movement> Movement::current;

namespace {

constexpr float kLift = 0.0125f;           // a first press lifts the part this much
constexpr float kReturnTime = 0.25f;       // a released part goes back in this time
constexpr float kSetAsideShift = 0.3f;     // the back cover slides this far off a cover zone
constexpr float kRecallOffset = 0.15f;     // the recalled cover waits this far beside its place
constexpr float kSheetDropHeight = -0.6f;  // a "Sticker" dragged this low is taken off

IndicatorHandler* hint() {
    return IndicatorHandler::instance.get();
}

fb::BoxCollider* boxOf(SceneObject* o) {
    return o ? o->getComponent<fb::BoxCollider>() : nullptr;
}

void setBoxEnabled(SceneObject* o, bool on) {
    if (auto* c = boxOf(o)) c->setEnabled(on);
}

SceneObject* childOf(SceneObject* o, int index) {
    return o ? o->child(index) : nullptr;
}

SceneObject* lastChildOf(SceneObject* o) {
    return o && o->childCount() > 0 ? o->child(o->childCount() - 1) : nullptr;
}

}  // namespace

// GM is looked for on the main camera's own object. Both GM and UseComponent can stay null, which
// is why later steps test them.
void Movement::start() {
    isFirstTime = true;
    current = this;
    hasCollided = false;
    camera = fb::Camera::main();
    if (camera) GM = camera->object().getComponent<GameManager>();
    UseComponent = childOf(newComponentPos.get(), RunState::repairComponent);
}

void Movement::onDestroy() {
    if (current.get() == this) current.reset();
}

// The phone is the controller's current phone; a part built outside a level (no controller) takes
// the root of its own hierarchy.
SceneObject* Movement::phone() const {
    if (GM && GM->Player) return GM->Player.get();
    return &object().root();
}

// The sheet is known by its place as child 12 of the phone, not by a tag.
bool Movement::isAdhesiveSheet() const {
    SceneObject* ph = phone();
    return ph && ph->child(12) == &object();
}

void Movement::setColliderEnabled(bool on) {
    setBoxEnabled(&object(), on);
}

// hasCollided is part of the test so that a part which has reached its target can't be picked up
// again, and its release can't start a return over the handler's own move.
bool Movement::pointerRefused() const {
    return (GM && GM->isReportOpen) || RunState::protectorJob || RunState::settingsPopupOpen || hasCollided;
}

Vec3 Movement::GetMouseWorldPos() const {
    fb::Camera* cam = camera ? camera.get() : fb::Camera::main();
    // Without a camera this yields a point that gives the present position once the drag adds
    // mOffset, so the part stays where it is in x and z.
    if (!cam) return object().position() - mOffset;
    fb::Vec2 p = engine().input().pointerPosition();
    return cam->screenToWorldPoint({p.x, p.y, mZCoord});
}

// --- pointer

void Movement::onPointerDown() {
    if (pointerRefused()) return;
    Vec3 p = object().position();
    initialPosition = p;
    // The lift counts from the resting height: a part at y = 0.1 is dragged at 0.1125. A second
    // press before the release adds nothing, and once reachCoverZone has cleared isFirstTime the
    // cover is dragged without a lift.
    initialY = (mouseDown == 0 && isFirstTime) ? p.y + kLift : p.y;
    mouseDown += 1;
    hasTapped = true;
    fb::Camera* cam = camera ? camera.get() : fb::Camera::main();
    // The depth has to be stored before the next line, because GetMouseWorldPos projects the
    // pointer at mZCoord.
    mZCoord = cam ? cam->worldToScreenPoint(p).z : 0.0f;
    mOffset = p - GetMouseWorldPos();
}

void Movement::onPointerDrag() {
    if (GM && GM->isReportOpen) return;
    if (hasTapped && !hasCollided) {
        Vec3 m = GetMouseWorldPos();
        // Only x and z follow the pointer; y stays at initialY however the pointer moves.
        object().setPosition({m.x + mOffset.x, initialY, m.z + mOffset.z});
    }
    // The sheet is sent away once: the drag keeps arriving every frame while it is held low, and
    // each further send would push the sheet another unit.
    if (object().compareTag("Sticker") && object().localPosition().y <= kSheetDropHeight && !sheetSent_) {
        sheetSent_ = true;
        setColliderEnabled(false);
        invoke(&Movement::moveSheetAway, 0.75f, "moveSheetAway");
    }
}

void Movement::onPointerUp() {
    // The release is refused by the same test as its press: a press refused while the settings
    // panel was open must not send the part back to an older press point.
    if (pointerRefused()) return;
    mouseDown = 0;
    hasTapped = false;
    // The collider stays off during the 0.25 s return and ColliderOn restores it at the end, so
    // the part can't meet a trigger on its way back.
    setColliderEnabled(false);
    moveBackAnim();
}

void Movement::moveBackAnim() {
    fb::Ref<Movement> self(this);
    tw::move(object(), initialPosition, kReturnTime).ease(Ease::Linear).onComplete([self] {
        if (Movement* m = self.get()) m->ColliderOn();
    });
}

void Movement::ColliderOn() {
    setColliderEnabled(true);
}

// The object moved is the first child of the grandparent, not this part; it goes one unit along z
// in 1.5 s.
void Movement::moveSheetAway() {
    stopSound(Sound::Laser);
    SceneObject* parent = object().parent();
    SceneObject* grandparent = parent ? parent->parent() : nullptr;
    if (SceneObject* sheet = childOf(grandparent, 0)) {
        Vec3 p = sheet->position();
        tw::move(*sheet, {p.x, p.y, p.z + 1.0f}, 1.5f).ease(Ease::Linear);
    }
}

// --- trigger contacts: the first matching test is the only one carried out

void Movement::onTriggerEnter(fb::Collider& other) {
    SceneObject& trigger = other.object();
    // The cover is kept out of the bin and install branches, so crossing those triggers doesn't
    // use it up.
    const bool isCover = object().compareTag("Cover");
    if (trigger.compareTag("Collider") && !isCover) {
        reachBin(other);
    } else if (trigger.compareTag("CoverRight") || trigger.compareTag("CoverLeft")) {
        reachCoverZone(other);
    } else if (trigger.compareTag("NewPos")) {
        // The install trigger stays armed for the rest of the level, under the places where the
        // adhesive sheet and the back cover go, and contacts need no rigid body on either side:
        // only the new component is installed by it.
        if (!isCover && !isAdhesiveSheet()) reachInstallPlace();
    } else if (trigger.compareTag("CoverCollider")) {
        reachCoverPlace();
    } else if (trigger.compareTag("GlueCollider")) {
        reachAdhesiveTarget(other);
    }
}

void Movement::reachBin(fb::Collider& other) {
    SceneObject& bin = other.object();
    Vec3 p = bin.position();
    object().setPosition({p.x, p.y + 0.01f, p.z});
    bin.setActive(false);
    // A return tween still running would pull the part out of the bin again.
    tw::kill(object());
    afterCollide();
    // The damaged component still holds its four screws: the box comes back for the new ones.
    if (object().childCount() >= 2)
        if (auto* box = Screw_collect_manager::get()) box->OpenBoxAnimation();
}

void Movement::afterCollide() {
    // The hint now leads from the new component to the point that callComponentIndicator passed to
    // componentRemoval.
    if (IndicatorHandler* h = hint()) h->componentAddition();
    hasCollided = true;
    playSound(Sound::ComponentRemove);
    hasTapped = false;
    object().setLocalScale(Vec3(80.0f));
    setEnabled(false);
    // Gravity together with a solid box lets the part fall and come to rest on other colliders,
    // which a trigger would pass through.
    if (auto* body = object().getComponent<fb::Rigidbody>()) body->useGravity = true;
    if (auto* box = boxOf(&object())) box->isTrigger = false;
    if (UseComponent) UseComponent->setActive(true);
    SceneObject* parent = object().parent();
    // Under the parent's child 11, only the child with the repair's index has its box switched on.
    setBoxEnabled(childOf(childOf(parent, 11), RunState::repairComponent), true);
}

void Movement::reachCoverZone(fb::Collider& other) {
    hasCollided = true;
    isFirstTime = false;
    hasTapped = false;
    if (IndicatorHandler* h = hint()) h->hideIndicator();
    playSound(Sound::Cover);
    setColliderEnabled(false);
    fb::Engine& e = engine();
    if (SceneObject* left = e.findWithTag("CoverLeft")) e.destroy(left);
    if (SceneObject* right = e.findWithTag("CoverRight")) e.destroy(right);
    // CoverOnCompletion reads this side later to bring the cover back from where it went. A cover
    // at x = 0.5 that meets CoverRight slides to 0.2, otherwise to 0.8.
    atRight = other.object().compareTag("CoverRight");
    Vec3 p = object().position();
    p.x += atRight ? -kSetAsideShift : kSetAsideShift;
    tw::move(object(), p, 2.0f).ease(Ease::InCubic);
    if (GM) GM->binColliderHandler();

    SceneObject* damaged = childOf(object().parent(), RunState::repairComponent);
    if (!damaged) return;
    // A damaged part without children has no screws to take out, so it can be dragged at once, and
    // its hint follows after 1.1 s. With children, the screw box opens and the first screw is made
    // ready instead.
    if (damaged->childCount() == 0) {
        setBoxEnabled(damaged, true);
        invoke(&Movement::callComponentIndicator, 1.1f, "callComponentIndicator");
        return;
    }
    if (auto* box = Screw_collect_manager::get()) box->OpenBoxAnimation();
    // The part is held by a Ref and the sequence is linked to it, since it may be destroyed during
    // the one-second wait.
    fb::Ref<SceneObject> part(damaged);
    tw::sequence()
        .appendInterval(1.0f)
        .appendCallback([part] {
            SceneObject* d = part.get();
            if (!d) return;
            if (SceneObject* first = d->child(0)) {
                setBoxEnabled(first, true);
                if (auto* s = first->getComponent<screw>()) s->setEnabled(true);
                if (SceneObject* swipeHint = first->child(1)) swipeHint->setActive(true);
            }
            if (auto* cams = CameraMover::instance.get()) cams->closeUpOn(d->position());
            // The part's own dragging is switched off while its screws are dealt with.
            if (auto* m = d->getComponent<Movement>()) m->setEnabled(false);
        })
        .link(*damaged);
}

// Looks the part up again when the delay ends, so the hint starts from where the part is then.
void Movement::callComponentIndicator() {
    SceneObject* damaged = childOf(object().parent(), RunState::repairComponent);
    if (!damaged) return;
    if (IndicatorHandler* h = hint()) h->componentRemoval(damaged->position());
}

void Movement::reachInstallPlace() {
    if (IndicatorHandler* h = hint()) h->hideIndicator();
    if (SceneObject* marker = childOf(newComponentPos.get(), RunState::repairComponent))
        marker->setActive(false);
    // Any running tween must end before the part is set in place, or it would carry the part away
    // again.
    tw::kill(object());
    setColliderEnabled(false);
    playSound(Sound::ComponentAttach);
    hasTapped = false;
    // The local position is copied as it is, so it matches in the world only if both parents have
    // the same transform.
    if (UseComponent) object().setLocalPosition(UseComponent->localPosition());
    hasCollided = true;
    RunState::newComponentInstalled = true;
    // A part with screws stops here; the sheet and its target below are shown only for a part
    // without children.
    if (object().childCount() > 0) {
        // Its screws go in one by one; the first comes out of the screw box now.
        if (auto* cams = CameraMover::instance.get()) cams->closeUpOn(object().position());
        object().child(0)->setActive(true);
        return;
    }
    SceneObject* sheet = childOf(phone(), 12);
    if (sheet) sheet->setActive(true);
    // The last child of newComponentPos is the sheet's target, the same one reachAdhesiveTarget
    // later aligns to.
    if (SceneObject* target = lastChildOf(newComponentPos.get())) target->setActive(true);
    if (sheet)
        if (IndicatorHandler* h = hint()) h->putCoverBack(sheet->position());
}

void Movement::reachCoverPlace() {
    if (IndicatorHandler* h = hint()) h->hideIndicator();
    hasCollided = true;
    if (SceneObject* place = childOf(newComponentPos.get(), 0)) {
        fb::Ref<Movement> self(this);
        tw::move(object(), place->position(), 0.15f).ease(Ease::Linear).onComplete([self] {
            if (Movement* m = self.get()) m->coverSoundOn();
        });
    }
    // With a bottom screw the level goes on with screwEnable; otherwise the end animation and the
    // panel start now, without waiting for the 0.15 s move above.
    if (GM && GM->ButtomScrew) {
        screwEnable();
        return;
    }
    if (auto* anim = AnimationsHandler::instance.get()) anim->screwLevelEndAnimation();
    if (GM) GM->openMobilePnl();
}

void Movement::reachAdhesiveTarget(fb::Collider& other) {
    hasCollided = true;
    setColliderEnabled(false);
    other.object().setActive(false);
    if (IndicatorHandler* h = hint()) h->hideIndicator();
    if (GM) {
        tw::kill(GM->object());
        GM->skiplevelbtnAnim(-350.0f);
    }
    // Once the sheet has settled on this place, glueCenterRemove starts the recall of the cover.
    if (SceneObject* laid = lastChildOf(newComponentPos.get())) {
        fb::Ref<Movement> self(this);
        tw::move(object(), laid->position(), 0.15f).ease(Ease::Linear).onComplete([self] {
            if (Movement* m = self.get()) m->glueCenterRemove();
        });
    }
    playSound(Sound::AdhesiveSheet);
}

// --- put-back stage

void Movement::glueCenterRemove() {
    if (SceneObject* backing = object().child(0)) tw::moveZ(*backing, 1.0f, 2.0f).delay(0.2f);
    // The cover is recalled at once, while the backing is still waiting out its 0.2 s delay.
    CoverOnCompletion();
}

// Brings the cover beside its place, on the side it was set aside to: for a place at x = 0 it
// stops at -0.15 if atRight is set, otherwise at 0.15. Height and depth stay as they are, and the
// hint starts only when the 2 s slide ends.
void Movement::CoverOnCompletion() {
    SceneObject* cover = childOf(phone(), 0);
    SceneObject* place = childOf(newComponentPos.get(), 0);
    if (!cover || !place) return;
    Movement* coverMovement = cover->getComponent<Movement>();
    const bool right = coverMovement && coverMovement->atRight;
    Vec3 p = cover->position();
    p.x = place->position().x + (right ? -kRecallOffset : kRecallOffset);
    fb::Ref<Movement> self(this);
    tw::move(*cover, p, 2.0f).ease(Ease::InCubic).onComplete([self, p] {
        if (Movement* m = self.get()) m->placingCoverBackIndicator(p);
    });
    // Undoes the two locks set by reachCoverZone, so the cover accepts the pointer and meets
    // triggers again.
    if (coverMovement) coverMovement->hasCollided = false;
    setBoxEnabled(cover, true);
    place->setActive(true);
}

void Movement::placingCoverBackIndicator(Vec3 startPosition) {
    if (IndicatorHandler* h = hint()) h->putCoverBack(startPosition);
}

void Movement::coverSoundOn() {
    playSound(Sound::Cover);
    SceneObject* ph = phone();
    // The sheet is looked up before the damaged part leaves the phone, since taking a child out
    // can shift the indices after it.
    if (SceneObject* sheet = childOf(ph, 12)) sheet->setActive(false);
    SceneObject* damaged = childOf(ph, RunState::repairComponent);
    if (damaged && GM && GM->tray) damaged->setParent(GM->tray.get(), true);
}

void Movement::screwEnable() {
    if (auto* cams = CameraMover::instance.get()) cams->moveToPose(0);
    // The first screw is child 0 of the holder at index 8 beside this part; it and its first two
    // children are switched on.
    SceneObject* first = childOf(childOf(object().parent(), 8), 0);
    if (!first) return;
    first->setActive(true);
    if (SceneObject* c = first->child(0)) c->setActive(true);
    if (SceneObject* c = first->child(1)) c->setActive(true);
}

}  // namespace fixbench
