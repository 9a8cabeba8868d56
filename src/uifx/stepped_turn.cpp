#include "uifx/stepped_turn.h"

#include "game/comfort.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/render/render_model.h"

namespace fixbench {

namespace tw = fb::tw;

void SteppedTurn::onEnable() {
    invoke(&SteppedTurn::startTurning, 1.0f, "startTurning");
}

void SteppedTurn::onDisable() {
    if (auto* sprite = object().getComponent<fb::SpriteRenderer>()) sprite->setEnabled(false);
    turn_.kill();
    // A start still due belongs to the showing that just ended: delayed calls outlive a disable,
    // and left alone it would show the sprite and turn it while this is off (or, shown again
    // within the second, start a second turn beside the new one).
    cancelInvoke(&SteppedTurn::startTurning);
}

void SteppedTurn::startTurning() {
    auto* sprite = object().getComponent<fb::SpriteRenderer>();
    if (fb::expect(sprite, "the turning sprite's renderer")) sprite->setEnabled(true);
    // One turn at a time: the kept tween is the only one.
    turn_.kill();
    if (Comfort::reducedMotion) return;
    fb::Vec3 angles = object().localEulerAngles();  // each in [0, 360)
    angles.z += stepDegrees;
    turn_ = tw::localRotate(object(), angles, 0.5f, fb::RotateMode::Shortest)
                .loops(-1, fb::LoopType::Incremental);
}

}  // namespace fixbench
