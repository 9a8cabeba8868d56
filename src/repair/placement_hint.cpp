/*
 * Moves a single hand object with tweens and shows or hides it by scale alone. Most hints pass a
 * start and an end to loopMove, while swingOverCover chains one-way moves through its own
 * completion. pointDamagedToBin has to run before pointNewToPlace, which ends at the
 * componentPoint stored there.
 */
#include "repair/placement_hint.h"

#include "platform/core/scene_object.h"
#include "platform/tween/by_name.h"

namespace fixbench {

namespace tween = fb::tween;
using fb::Ease;
using fb::Vec3;

fb::Ref<PlacementHint> PlacementHint::instance;

namespace {
Vec3 raised(Vec3 p) {
    return {p.x, p.y + 0.01f, p.z};
}
}  // namespace

void PlacementHint::awake() {
    instance = this;
    restPosition = object().position();
}

void PlacementHint::onDestroy() {
    if (instance.get() == this) instance.reset();
}

void PlacementHint::show() {
    object().setLocalScale(Vec3(0.025f));
}

void PlacementHint::hide() {
    object().setLocalScale(Vec3(0.0f));
    tween::stopByName(object(), fb::ByNameKind::Move);
}

// The check compares the end and the arguments but not `from`, so a request that differs only in
// its start leaves the running move as it is.
void PlacementHint::loopMove(Vec3 from, Vec3 to, float time) {
    tween::Args args{.time = time, .ease = Ease::Linear, .loop = tween::Loop::Loop};
    if (tween::hasIdenticalMove(object(), to, args)) return;
    // The old move goes now, so that it cannot take the hand off the new start point before the
    // new move begins.
    tween::stopByName(object(), fb::ByNameKind::Move);
    object().setPosition(from);
    tween::moveTo(object(), to, args);
}

// The index flips before it is used. From the initial 1, the first call goes from point 0 to point
// 1, and its completion calls back here to go from 1 to 0.
void PlacementHint::swingOverCover() {
    swingIndex = 1 - swingIndex;
    Vec3 from = coverSwing[swingIndex];
    Vec3 to = coverSwing[1 - swingIndex];
    tween::Args args{.time = 1.5f, .ease = Ease::Linear};
    args.onComplete(this, &PlacementHint::swingOverCover, "swingOverCover");
    tween::stopByName(object(), fb::ByNameKind::Move);
    object().setPosition(from);
    tween::moveTo(object(), to, args);
}

void PlacementHint::pointDamagedToBin(Vec3 componentPosition) {
    componentPoint = componentPosition;
    loopMove(raised(componentPosition), binPoint, 2.0f);
    show();
}

void PlacementHint::pointNewToPlace() {
    loopMove(raised(trayPoint), componentPoint, 2.0f);
}

void PlacementHint::pointBackToPhone(Vec3 startPosition) {
    loopMove(raised(startPosition), raised(restPosition), 2.0f);
    show();
}

void PlacementHint::pointProtectorLay() {
    loopMove(protectorStart, protectorEnd, 2.0f);
}

void PlacementHint::pointProtectorPeel() {
    loopMove(protectorEnd, protectorStart, 2.0f);
}

}  // namespace fixbench
