/*
 * Turns sideways pointer movement into rotation and travel of the hole that the screwdriver is
 * parented to. update() takes the angle from the pixels moved and the travel from the time the
 * swipe has lasted, and keeps the height between the two limits. A swipe that pushes on at a limit
 * ends in closed() or opened(), which report to the hole's piece, and then handBack() frees the
 * driver and disables this component until ScrewdriverDrag enables it again.
 */
#include "disassembly/screwdriver_turn.h"

#include <algorithm>

#include "disassembly/disassembly_state.h"
#include "disassembly/piece.h"
#include "disassembly/screw_bowl.h"
#include "disassembly/screw_hole.h"
#include "disassembly/screwdriver_drag.h"
#include "game/object_tools.h"
#include "game/sound_player.h"
#include "platform/core/engine.h"
#include "platform/input/input.h"
#include "platform/physics/physics_world.h"
#include "platform/render/camera.h"

namespace fixbench {

namespace {
// A longer gap between two sideways moves is a pause in the swipe, not part of it.
constexpr float kLongestSidewaysGap = 0.05f;
}  // namespace

void ScrewdriverTurn::update() {
    fb::Input& input = engine().input();
    fb::SceneObject& self = object();
    if (input.pointerDown()) {
        // The first held frame measures its movement from here, not from where the previous swipe
        // ended.
        lastPointer = input.pointerPressPosition();
        sinceSideways_ = 0;
        if (fb::Camera* cam = fb::Camera::main())
            if (auto hit = engine().physics().raycast(cam->screenPointToRay(lastPointer)))
                if (hit->object.get() == &self) selected = true;
        setActive(childOf(&self, kSwipeHintAfterDrag), false);
        setActive(childOf(&self, kSwipeHintAfterScrew), false);
        return;
    }
    fb::SceneObject* h = self.parent();
    if (!input.pointerHeld() || !selected || !h) return;
    const fb::Vec2 now = input.pointerPosition();
    pointerDelta = now - lastPointer;
    hole = h;
    holeData = h->getComponent<ScrewHole>();
    ScrewHole* data = holeData.get();
    const float dt = engine().time().deltaTime;
    sinceSideways_ += dt;
    float swipeTime = 0;
    if (pointerDelta.x != 0) {
        // At speed 2, a move reported after two frames of 0.01 s travels 0.04, as two separate
        // moves would. After a pause of a second only 0.05 s counts, so the hole travels 0.1 and
        // does not leap.
        swipeTime = std::min(sinceSideways_, kLongestSidewaysGap);
        sinceSideways_ = 0;
    }
    // Ten pixels leftwards in a frame of 0.02 s give 5 * 10 * 0.02 = 1 degree.
    h->rotate(fb::Vec3(0, 1, 0), turnRate * -pointerDelta.x * dt, fb::Space::Self);
    // The limits are tested on the height before this frame's step. The frame that reaches 0.3
    // only clamps there; the next leftward move closes the hole.
    const float height = h->localPosition().y;
    float step = 0;
    // The turning sound plays through while the swipe lasts; restarted every frame it would never
    // get past its first moment.
    if (pointerDelta.x < 0) {
        if (data) data->reachedClosed = false;
        playSoundIfIdle(Sound::ScrewTurn);
        step = speed * swipeTime;
        if (height >= maxHeight) {
            atTop = true;
            if (data) data->reachedClosed = true;
            closed(*h);
        }
    } else if (pointerDelta.x > 0) {
        playSoundIfIdle(Sound::ScrewTurn);
        if (data) data->reachedOpen = false;
        step = -speed * swipeTime;
        if (height <= minHeight) {
            atBottom = true;
            if (data) data->reachedOpen = true;
            opened(*h);
        }
    } else {
        atTop = atBottom = false;
        swipeAllowed = true;
    }
    // Still works on h after handBack() has detached the driver, which is why the parent was read
    // once at the top.
    fb::Vec3 p = h->localPosition();
    p.y = std::clamp(height + step, minHeight, maxHeight);
    h->setLocalPosition(p);
    targetHeight = p.y;
    lastPointer = now;
}

// A screw that is already closed reports nothing, but the driver is handed back all the same.
void ScrewdriverTurn::closed(fb::SceneObject& h) {
    if (Piece* piece = h.getComponent<Piece>(); piece && piece->isOpen()) piece->reportChange(false);
    handBack();
}

void ScrewdriverTurn::opened(fb::SceneObject& h) {
    if (Piece* piece = h.getComponent<Piece>(); piece && piece->isClosed()) piece->reportChange(true);
    if (ScrewBowl* bowl = ScrewBowl::instance.get()) bowl->receiveScrew();
    handBack();
    // Once this child is hidden the hole counts as empty, and ScrewdriverDrag no longer settles on
    // it.
    setActive(childOf(&h, ScrewHole::kSeatedScrew), false);
}

// The counterpart of ScrewdriverDrag::startTurning(). The driver leaves the hole before it is sent
// back to its grab pose.
void ScrewdriverTurn::handBack() {
    DisassemblyState::turningAllowed = true;
    DisassemblyState::dragAllowed = true;
    DisassemblyState::screwdriverEngaged = false;
    fb::SceneObject& self = object();
    self.setParent(nullptr, true);
    setEnabled(false);
    if (auto* drag = self.getComponent<ScrewdriverDrag>()) drag->returnToGrabPose(1);
    playSound(Sound::ScrewdriverDrop);
}

}  // namespace fixbench
