/*
 * Compares where a press began with where it ended and, for a mostly horizontal swipe that suits
 * the current state, starts the tweens that turn and lift the screw.
 */
#include "disassembly/swipe_screw.h"

#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "platform/input/input.h"
#include "platform/tween/fluent.h"

namespace fixbench {

namespace tw = fb::tw;

void SwipeScrew::update() {
    fb::Input& input = engine().input();
    if (input.pointerDown()) {
        swipeStart = input.pointerPressPosition();
        return;
    }
    if (!input.pointerUp()) return;
    swipeEnd = input.pointerPosition();
    const fb::Vec2 d = swipeEnd - swipeStart;
    // A swipe of (30, 20) counts; (20, 20) is a tie and is ignored.
    if (!(std::fabs(d.x) > std::fabs(d.y))) return;
    if (d.x > 0 && isOpen)
        close();
    else if (d.x < 0 && !isOpen)
        open();
}

void SwipeScrew::turnBy(float degrees, float lift, bool openAtEnd) {
    fb::SceneObject& self = object();
    // The turn is added to the present rotation; as a target orientation, 360 degrees would equal
    // the starting one.
    tw::localRotate(self, {0, degrees, 0}, seconds, fb::RotateMode::AddLocal);
    // The screw may be gone when the move ends, so the callback holds a reference and checks it.
    fb::Ref<SwipeScrew> me(this);
    tw::localMoveY(self, self.localPosition().y + lift, seconds).onComplete([me, openAtEnd] {
        if (SwipeScrew* s = me.get()) s->isOpen = openAtEnd;
    });
    if (fb::SceneObject* driver = screwdriver.get())
        tw::localRotate(*driver, {0, degrees, 0}, seconds, fb::RotateMode::AddLocal);
}

void SwipeScrew::open() {
    turnBy(fullTurn, rise, true);
}

void SwipeScrew::close() {
    turnBy(-fullTurn, -rise, false);
}

}  // namespace fixbench
