/*
 * Drives one hand: its scale makes it visible or not, and one position tween moves it. The
 * placement hints go through loopMove, which restarts the hand only when the wanted move differs
 * from the running one, while coverRemoval chains one-way moves by naming itself as the
 * completion. Both stop the earlier move by name before placing the hand at a new start.
 */
#include "repair/IndicatorHandler.h"

#include "platform/core/scene_object.h"
#include "platform/tween/by_name.h"

namespace fixbench {

namespace tween = fb::tween;
using fb::Ease;
using fb::Vec3;

fb::Ref<IndicatorHandler> IndicatorHandler::instance;

namespace {
Vec3 raised(Vec3 p) {
    return {p.x, p.y + 0.01f, p.z};
}
}  // namespace

void IndicatorHandler::awake() {
    instance = this;
    initialPosition = object().position();
}

void IndicatorHandler::onDestroy() {
    if (instance.get() == this) instance.reset();
}

void IndicatorHandler::showIndicator() {
    object().setLocalScale(Vec3(0.025f));
}

void IndicatorHandler::hideIndicator() {
    object().setLocalScale(Vec3(0.0f));
    tween::stopByName(object(), fb::ByNameKind::Move);
}

void IndicatorHandler::loopMove(Vec3 from, Vec3 to, float time) {
    tween::Args args{.time = time, .ease = Ease::Linear, .loop = tween::Loop::Loop};
    if (tween::hasIdenticalMove(object(), to, args)) return;
    // The old move goes now, so that it cannot take the hand off the new start point before the
    // new move begins.
    tween::stopByName(object(), fb::ByNameKind::Move);
    object().setPosition(from);
    tween::moveTo(object(), to, args);
}

// index starts at 1, so the first call flips it to 0 and moves from coverAnimPos[0] to
// coverAnimPos[1]; the call on completion flips it again and moves back.
void IndicatorHandler::coverRemoval() {
    index = 1 - index;
    Vec3 from = coverAnimPos[index];
    Vec3 to = coverAnimPos[1 - index];
    tween::Args args{.time = 1.5f, .ease = Ease::Linear};
    args.onComplete(this, &IndicatorHandler::coverRemoval, "coverRemoval");
    tween::stopByName(object(), fb::ByNameKind::Move);
    object().setPosition(from);
    tween::moveTo(object(), to, args);
}

void IndicatorHandler::componentRemoval(Vec3 compPosition) {
    componentPosition = compPosition;
    loopMove(raised(compPosition), binPosition, 2.0f);
    showIndicator();
}

// Ends at the point componentRemoval stored last, so that call has to come first.
void IndicatorHandler::componentAddition() {
    loopMove(raised(NewComponentPosition), componentPosition, 2.0f);
}

void IndicatorHandler::putCoverBack(Vec3 startPosition) {
    loopMove(raised(startPosition), raised(initialPosition), 2.0f);
    showIndicator();
}

void IndicatorHandler::addProtector() {
    loopMove(initialPosProtector, finalPosProtector, 2.0f);
}

void IndicatorHandler::removeProtector() {
    loopMove(finalPosProtector, initialPosProtector, 2.0f);
}

}  // namespace fixbench
