/*
 * Drives one screw: update records a press and a release, handleSwipe picks a direction, turn
 * animates it, and turnedOut or turnedIn continues according to the tag. The screws of a group
 * work as a chain, where one that finishes readies the next and the last one starts the following
 * stage. The chain's place is kept in RunState counters shared by the screws. `busy` blocks swipes
 * from the start of a turn until its follow-up clears it.
 */
#include "repair/screw.h"

#include <cmath>

#include "game/camera_mover.h"
#include "game/contract.h"
#include "game/object_tools.h"
#include "game/run_state.h"
#include "game/sound_player.h"
#include "platform/core/engine.h"
#include "platform/input/input.h"
#include "platform/physics/collider.h"
#include "platform/render/camera.h"
#include "platform/render/render_model.h"
#include "platform/tween/fluent.h"
#include "repair/part_drag.h"
#include "repair/placement_hint.h"
#include "repair/screw_box.h"
#include "workshop/workshop_controller.h"

namespace fixbench {

namespace tw = fb::tw;
using fb::SceneObject;
using fb::Vec3;

namespace {
WorkshopController* level() {
    return WorkshopController::current.get();
}

ScrewBox* screwBox() {
    return ScrewBox::find();
}
}  // namespace

void Screw::start() {
    camera = fb::Camera::main();
    renderer = object().getComponent<fb::MeshRenderer>();
    collider = object().getComponent<fb::BoxCollider>();
    glow = object().child(phone::kScrewGlow);
    swipeHint = object().child(phone::kScrewHint);
    if (SceneObject* s = object().child(phone::kScrewShaft)) shaft = s->getComponent<fb::MeshRenderer>();
    // The shaft is drawn while the screw is not seated, so this must be set before the first
    // drawShaftIfUnseated call.
    seated_ = !isOut;
    drawShaftIfUnseated();
    if (collider) collider->setEnabled(false);

    fb::Ref<Screw> self(this);
    if (isOut) {
        // A new component's screw: it arrives from the box, hidden until the flight is over.
        busy = true;
        setDrawn(false);
        flyViaScrewBox(RunState::componentScrewsIn, false);
        tw::sequence()
            .appendInterval(1.0f)
            .appendCallback([self] {
                if (Screw* s = self.get()) {
                    s->busy = false;
                    s->show();
                }
            })
            .link(*this);
        return;
    }
    busy = false;
    tw::sequence()
        .appendInterval(0.5f)
        .appendCallback([self] {
            if (Screw* s = self.get()) s->show();
        })
        .link(*this);
}

void Screw::show() {
    setDrawn(true);
    setActive(glow.get(), true);
    setActive(swipeHint.get(), true);
}

void Screw::setDrawn(bool drawn) {
    if (renderer) renderer->setEnabled(drawn);
    drawShaftIfUnseated();
}

void Screw::drawShaftIfUnseated() {
    if (shaft) shaft->setEnabled(!seated_ && renderer && renderer->enabled());
}

// Forgets a press left over from before the screw was disabled, so that its release cannot turn
// the screw after it is enabled again.
void Screw::onEnable() {
    pressSeen_ = false;
}

// The pointer is read wherever it is on the screen, with no test against this screw. Two enabled
// screws would both answer the same swipe, which is why the chains enable and disable the
// component.
void Screw::update() {
    fb::Input& input = engine().input();
    if (input.pointerDown()) {
        pressPoint = input.pointerPosition();
        pressSeen_ = true;
    } else if (input.pointerUp()) {
        releasePoint = input.pointerPosition();
        // A release whose press came before this screw was listening has no start of its own.
        if (!pressSeen_) return;
        pressSeen_ = false;
        handleSwipe();
    }
}

// The swipe must be strictly more horizontal than vertical. (30, -10) turns a seated screw out,
// (-30, 10) turns a loose one in, and (20, 20) or a plain tap does nothing. There is no minimum
// length.
void Screw::handleSwipe() {
    WorkshopController* c = level();
    if ((c && c->ticketOpen) || busy || RunState::settingsPopupOpen) return;
    fb::Vec2 d = releasePoint - pressPoint;
    if (!(std::fabs(d.x) > std::fabs(d.y))) return;
    if (d.x < 0 && isOut)
        turn(false);
    else if (d.x > 0 && !isOut)
        turn(true);
}

// On the way out the screw is unseated first, so the shaft shows while it rises; on the way in it
// counts as seated at the end, when the shaft has sunk. `isOut` also changes at the end, and
// `busy` keeps a second swipe from acting on the old value meanwhile.
void Screw::turn(bool out) {
    busy = true;
    playSound(Sound::Screw);
    setActive(swipeHint.get(), false);
    if (out) {
        seated_ = false;
        drawShaftIfUnseated();
    }
    fb::Ref<Screw> self(this);
    // The turn runs at a steady rate, as a screwdriver gives it, and the rise (or the sink) eases
    // in and out across the same `turnSeconds`: the player sees the screw wind all the way out
    // before it leaves, and the count still comes at the end of the turn, where the stages wait
    // for it.
    tw::localRotate(object(), out ? outTurn : -outTurn, turnSeconds, fb::RotateMode::AddLocal)
        .ease(fb::Ease::Linear);
    tw::localMove(object(), out ? outPosition : inPosition, turnSeconds)
        .ease(fb::Ease::InOutSine)
        .onComplete([self, out] {
            Screw* s = self.get();
            if (!s) return;
            s->isOut = out;
            if (out) {
                s->turnedOut();
            } else {
                s->seated_ = true;
                s->drawShaftIfUnseated();
                s->turnedIn();
            }
        });
}

void Screw::turnedOut() {
    if (object().compareTag(tags::kCover)) {
        engine().tweens().pauseTarget(object(), true, fb::FaceFilter::Fluent);
        setActive(glow.get(), false);
        coverScrewOut();
    } else {
        componentScrewOut();
    }
}

void Screw::turnedIn() {
    setActive(glow.get(), false);
    if (object().compareTag(tags::kCover))
        coverScrewIn();
    else
        componentScrewIn();
}

// Going in, `count` already includes this screw; coming out, it does not. The first screw removed
// (count 1) takes index 0, and the first one returned (count 0) uses index kScrewsPerComponent -
// 1, so the box empties in the reverse of the order it was filled.
void Screw::flyViaScrewBox(int count, bool intoBox) {
    ScrewBox* box = screwBox();
    if (!box) return;
    if (intoBox)
        box->takeScrew(count - 1, object().position());
    else
        box->giveScrew(phone::kScrewsPerComponent - 1 - count, object().position());
}

void Screw::cameraToOverview() {
    if (auto* cams = CameraMover::instance.get()) cams->moveToPose(poses::kCameraOverview);
}

// --- cover screws

void Screw::coverScrewOut() {
    // An odd count means the first screw of the pair has come out, an even one the second. Since
    // parity is tested, the running total needs no reset here: 3 and 4 act like 1 and 2.
    RunState::coverScrewsOut += 1;
    if (RunState::coverScrewsOut % 2 == 1) {
        SceneObject* parent = object().parent();
        // The other cover screw is next.
        if (SceneObject* sibling = childOf(parent, phone::kSecondCoverScrew)) {
            setBoxEnabled(sibling, true);
            if (auto* s = sibling->getComponent<Screw>()) s->setEnabled(true);
            setActive(sibling->child(phone::kScrewHint), true);
        }
        object().setActive(false);
        busy = false;
        return;
    }
    // The second screw is only undrawn for now; it stays active and busy until readyToGoBackIn
    // runs 2 s later.
    setDrawn(false);
    cameraToOverview();
    invoke(&Screw::readyToGoBackIn, 2.0f, "readyToGoBackIn");
    if (WorkshopController* c = level()) c->callTool(rack::kCoverStep);
}

// show() restores the drawing, glow and swipe hint before the object is deactivated, so activating
// it later is enough to bring back a screw that can be turned in.
void Screw::readyToGoBackIn() {
    // Ready, hidden, for the screwing back in.
    show();
    object().setActive(false);
    busy = false;
}

void Screw::coverScrewIn() {
    // After the first screw the second is activated and this one disables itself; otherwise a
    // swipe to the right would turn it out again. After the second, `busy` stays set, so no swipe
    // gets in before finishRepair.
    RunState::coverScrewsIn += 1;
    if (RunState::coverScrewsIn % 2 == 1) {
        SceneObject* parent = object().parent();
        setActive(childOf(parent, phone::kSecondCoverScrew), true);
        if (collider) collider->setEnabled(false);
        busy = false;
        setEnabled(false);
        return;
    }
    invoke(&Screw::finishRepair, 0.3f, "finishRepair");
    if (collider) collider->setEnabled(false);
}

void Screw::finishRepair() {
    // Stops tweens still running on the camera object before the level is told that the repair is
    // over.
    if (fb::Camera* cam = fb::Camera::main()) tw::kill(cam->object());
    if (WorkshopController* c = level()) {
        c->hideSettingsControls();
        c->repairFinished();
    }
}

// --- component screws

void Screw::componentScrewOut() {
    RunState::componentScrewsOut += 1;
    // A copy, because the callback below runs 0.5 s later. It is also the child index of the next
    // screw: after the first removal it is 1, which selects child 1.
    const int removed = RunState::componentScrewsOut;
    flyViaScrewBox(removed, true);
    if (removed % phone::kScrewsPerComponent != 0) {
        object().setActive(false);
        busy = false;
        fb::Ref<SceneObject> parent(object().parent());
        tw::sequence()
            .appendInterval(0.5f)
            .appendCallback([parent, removed] {
                SceneObject* p = parent.get();
                SceneObject* next = p ? p->child(removed) : nullptr;
                if (!next) return;
                setBoxEnabled(next, true);
                if (auto* s = next->getComponent<Screw>()) s->setEnabled(true);
            })
            .link(*this);
        return;
    }
    // The last screw is out, so the count returns to 0 for the next component. The part itself
    // stays locked until freeComponent runs a second later.
    RunState::componentScrewsOut = 0;
    setActive(glow.get(), false);
    setDrawn(false);
    cameraToOverview();
    if (ScrewBox* box = screwBox()) box->close();
    invoke(&Screw::freeComponent, 1.0f, "freeComponent");
}

// Enables the part's collider and its PartDrag together, so the component can be dragged only
// after its screws are out. The screw's drawing is switched back on before deactivation, leaving
// the inactive object as the sole thing that hides it.
void Screw::freeComponent() {
    if (SceneObject* part = object().parent()) {
        setBoxEnabled(part, true);
        if (auto* m = part->getComponent<PartDrag>()) m->setEnabled(true);
        if (auto* h = PlacementHint::instance.get()) h->pointDamagedToBin(part->position());
    }
    setDrawn(true);
    object().setActive(false);
    busy = false;
}

void Screw::componentScrewIn() {
    // Raised before the next screw is activated, because a loose screw's start passes this count
    // to flyViaScrewBox; a second screw starting with 1 uses the box index below the first one's.
    RunState::componentScrewsIn += 1;
    const int added = RunState::componentScrewsIn;
    if (added % phone::kScrewsPerComponent != 0) {
        SceneObject* parent = object().parent();
        if (SceneObject* next = parent ? parent->child(added) : nullptr) next->setActive(true);
        if (collider) collider->setEnabled(false);
        busy = false;
        setEnabled(false);
        return;
    }
    if (ScrewBox* box = screwBox()) box->close();
    RunState::componentScrewsIn = 0;
    cameraToOverview();
    if (collider) collider->setEnabled(false);
    if (PartDrag* m = PartDrag::current.get())
        if (SceneObject* target = lastChildOf(m->places.get())) target->setActive(true);
    WorkshopController* c = level();
    // Without a level or its phone, the root above this screw serves as the phone for finding the
    // adhesive sheet.
    SceneObject* phoneRoot = c && c->phone ? c->phone.get() : &object().root();
    if (SceneObject* sheet = phoneRoot->child(phone::kAdhesive)) {
        if (auto* h = PlacementHint::instance.get()) h->pointBackToPhone(sheet->position());
        sheet->setActive(true);
    }
    // The screw is now in, so leaving it enabled would let a swipe to the right turn it out again.
    setEnabled(false);
    busy = false;
}

}  // namespace fixbench
