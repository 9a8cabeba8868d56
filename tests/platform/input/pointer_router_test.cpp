// Pointer events on colliders: press, drag every held frame, release to the pressed object; the UI
// takes presses first.

#include "platform/input/pointer_router.h"

#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/input/input.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/scene_helpers.h"
#include "platform/ui/ui.h"
#include "support/engine_fixture.h"

namespace {

using fb::Vec2;
using fb::Vec3;
using fbtest::boxAt;
using fbtest::countOf;
using fbtest::Recorder;
using Log = std::vector<std::string>;

class PointerRouting : public fbtest::EngineTest {
  protected:
    // The base SetUp comes first because the next lines need its engine. With the frame clock, the
    // times in the scripts below are the frame numbers runTo counts.
    void SetUp() override {
        EngineTest::SetUp();
        camera = &fbtest::mainCameraAt(e(), {0, 0, -10});
        script = &e().input().useScript(fb::ScriptedInput::Clock::Frame);
    }
    // Projects the object's centre and drops the depth. The point is fixed when the event is
    // scheduled, so it does not follow an object that moves later.
    Vec2 screenOf(const fb::SceneObject& o) {
        Vec3 s = camera->worldToScreenPoint(o.position());
        return {s.x, s.y};
    }
    // Runs until frame `last` (inclusive).
    void runTo(int last) {
        while (e().time().frameCount < uint64_t(last)) frames(1);
    }

    // Both point to objects the engine owns and are set anew in SetUp.
    fb::Camera* camera = nullptr;
    fb::ScriptedInput* script = nullptr;
    Log log;
};

TEST_F(PointerRouting, PressDragsEveryHeldFrameAndReleasesToTheSameObjectWherever) {
    auto& a = boxAt(e(), "a", {0, 0, 0}, {2, 2, 2});
    a.addComponent<Recorder>(log, "a");
    auto& b = boxAt(e(), "b", {4, 0, 0}, {2, 2, 2});
    b.addComponent<Recorder>(log, "b");

    script->press(2, screenOf(a));
    script->move(6, screenOf(b));  // the pointer leaves a and lies over b
    script->release(9, screenOf(b));
    runTo(2);
    EXPECT_EQ(log, (Log{"a.down"}));
    EXPECT_EQ(e().pointer().pressedObject(), &a);
    runTo(10);
    // The press frame gives a down and frame 9 gives an up, neither with a drag, so six frames
    // remain. The pointer rests on most of them, which shows that drags follow from holding and
    // not from moving.
    EXPECT_EQ(countOf(log, "a.drag"), 6) << "frames 3 to 8, moved or not";
    EXPECT_EQ(log.back(), "a.up");
    EXPECT_EQ(countOf(log, "a.up"), 1);
    EXPECT_EQ(countOf(log, "b.down") + countOf(log, "b.drag") + countOf(log, "b.up"), 0);
    EXPECT_EQ(e().pointer().pressedObject(), nullptr);
}

TEST_F(PointerRouting, APressIsRoutedWhereItHappenedEvenWhenThePointerMovedOnInTheSameFrame) {
    // A quick drag: the press and its first move arrive between the same two frames.
    auto& a = boxAt(e(), "a", {0, 0, 0});
    a.addComponent<Recorder>(log, "a");
    auto& b = boxAt(e(), "b", {4, 0, 0});
    b.addComponent<Recorder>(log, "b");
    // By the end of frame 2 the pointer lies over b, so picking with the frame's final position
    // would press the wrong object. The router has to use the position of the press itself.
    script->press(2, screenOf(a));
    script->move(2, screenOf(b));
    script->release(4, screenOf(b));
    runTo(5);
    EXPECT_EQ(countOf(log, "a.down"), 1);
    EXPECT_EQ(countOf(log, "a.up"), 1);
    EXPECT_EQ(countOf(log, "b.down"), 0);
}

TEST_F(PointerRouting, PressOnNothingDeliversNothingEvenOverAColliderLater) {
    auto& a = boxAt(e(), "a", {0, 0, 0});
    a.addComponent<Recorder>(log, "a");
    // This point misses the box. The target is chosen at the press and not looked up again, so
    // moving onto a while held brings no events.
    script->press(2, {10, 10});
    script->move(3, screenOf(a));
    script->release(5, screenOf(a));
    runTo(6);
    EXPECT_TRUE(log.empty());
    // The next press on it works.
    script->tap(7, screenOf(a));
    runTo(9);
    EXPECT_EQ(log, (Log{"a.down", "a.up"}));
}

TEST_F(PointerRouting, DisabledComponentsAndInactiveObjectsAreSkippedFrameByFrame) {
    auto& a = boxAt(e(), "a", {0, 0, 0});
    // Both recorders sit on the pressed object. Whether a component is enabled is looked at for
    // each event, so the drags pass from "first" to "second" in the middle of one press.
    auto& first = a.addComponent<Recorder>(log, "first");
    auto& second = a.addComponent<Recorder>(log, "second");
    second.setEnabled(false);
    script->press(2, screenOf(a));
    script->release(8, screenOf(a));
    runTo(3);  // down and one drag to "first"
    first.setEnabled(false);
    second.setEnabled(true);
    runTo(5);  // two drags to "second"
    a.setActive(false);
    runTo(7);  // nothing while inactive
    // Being inactive on frames 6 and 7 silences the object but does not end the press, so the
    // release on frame 8 still arrives.
    a.setActive(true);
    runTo(8);  // the release
    EXPECT_EQ(log, (Log{"first.down", "first.drag", "second.drag", "second.drag", "second.up"}));
}

TEST_F(PointerRouting, TargetDestroyedDuringThePressEndsItSilently) {
    struct SelfDestruct : fb::Component {
        int drags = 0;
        void onPointerDrag() override {
            // The first drag, on frame 3, passes and is recorded; the second, on frame 4, destroys
            // the object.
            if (++drags == 2) engine().destroy(&object());
        }
    };
    auto& a = boxAt(e(), "a", {0, 0, 0});
    // Added before the recorder so that it handles the drag first; in the other order a second
    // "a.drag" would be logged.
    a.addComponent<SelfDestruct>();
    a.addComponent<Recorder>(log, "a");
    auto& b = boxAt(e(), "b", {4, 0, 0});
    b.addComponent<Recorder>(log, "b");
    // The Ref turns empty when its object is destroyed, so it can be tested afterwards, where
    // using a would be invalid.
    fb::Ref<fb::SceneObject> ref(a);
    script->press(2, screenOf(a));
    script->release(8, screenOf(a));
    // A later tap shows that the press whose target vanished does not block the next one.
    script->tap(10, screenOf(b));
    runTo(12);
    EXPECT_FALSE(ref);
    // The recorder after the destroyer is skipped on the drag that destroyed its object.
    EXPECT_EQ(log, (Log{"a.down", "a.drag", "b.down", "b.up"}));
}

TEST_F(PointerRouting, PicksTheNearestPressableColliderTheCameraDraws) {
    e().physics().defineLayer(9, "hidden");
    auto& ghost = boxAt(e(), "ghost", {0, 0, -4});
    ghost.setLayer(fb::kLayerIgnoreRaycast);
    auto& hidden = boxAt(e(), "hidden", {0, 0, -3});
    hidden.setLayer(9);
    // Clears bit 9 and leaves the others set, so the camera draws all layers but "hidden".
    camera->cullingMask = ~(1u << 9);
    auto& zone = boxAt(e(), "zone", {0, 0, -2}, {1, 1, 1}, true);  // triggers can be pressed
    auto& back = boxAt(e(), "back", {0, 0, 0});
    // From the camera at z = -10 the centres lie 6, 7, 8 and 10 away. The two nearest are ruled
    // out by their layers, so zone wins over back. All four record, so a wrong pick would show in
    // the log.
    for (auto* o : {&ghost, &hidden, &zone, &back}) o->addComponent<Recorder>(log, o->name());

    script->tap(2, screenOf(back));
    runTo(3);
    EXPECT_EQ(log, (Log{"zone.down", "zone.up"}));
}

TEST_F(PointerRouting, FlatCollidersArePickedWhereTheRayCrossesTheirPlane) {
    auto& node = e().createObject("node");
    node.setPosition({1, 1, 0});
    // The circle has no thickness, so it is hit where the ray meets its plane at z = 0, in front
    // of the wall, whose near face is at z = 4.5.
    node.addComponent<fb::CircleCollider2D>().radius = 0.5f;
    node.addComponent<Recorder>(log, "node");
    auto& wall = boxAt(e(), "wall", {0, 0, 5}, {10, 10, 1});
    wall.addComponent<Recorder>(log, "wall");
    script->tap(2, screenOf(node));
    // 200 pixels to the side is outside the circle's radius but still over the wall, which is 10
    // units wide.
    script->tap(4, screenOf(node) + Vec2(200, 0));  // beside the node: the wall behind
    runTo(5);
    EXPECT_EQ(log, (Log{"node.down", "node.up", "wall.down", "wall.up"}));
}

TEST_F(PointerRouting, NoMainCameraMeansNoColliderPresses) {
    auto& a = boxAt(e(), "a", {0, 0, 0});
    a.addComponent<Recorder>(log, "a");
    // The main camera is found by its tag. The fixture's own pointer stays valid, so screenOf
    // still gives the point where a would have been hit.
    camera->object().setTag("Untagged");
    script->tap(2, screenOf(a));
    runTo(3);
    EXPECT_TRUE(log.empty());
}

// The UI's side: records the UI pointer events that reach its object.
struct UiRecorder : fb::Component, fb::UiPointerTarget {
    // Points to the fixture's log, so UI and collider events end up in one list in the order they
    // happened.
    Log* log;
    explicit UiRecorder(Log& l) : log(&l) {}
    void onUiPointerDown(const fb::UiPointerEvent&) override { log->push_back("ui.down"); }
    void onUiDrag(const fb::UiPointerEvent&) override { log->push_back("ui.drag"); }
    void onUiPointerUp(const fb::UiPointerEvent&) override { log->push_back("ui.up"); }
};

TEST_F(PointerRouting, APressTheUiTakesNeverReachesTheColliderBehind) {
    auto& a = boxAt(e(), "a", {0, 0, 0});
    a.addComponent<Recorder>(log, "a");
    auto& canvas = e().createObject("canvas");
    canvas.addComponent<fb::Canvas>();
    auto& panel = e().createObject("panel", &canvas);
    // Stretched over the whole canvas, the panel covers the point where a is drawn.
    panel.addComponent<fb::RectTransform>().stretch();
    auto& image = panel.addComponent<fb::Image>();
    panel.addComponent<UiRecorder>(log);

    script->press(2, screenOf(a));
    script->release(5, screenOf(a));
    runTo(2);
    // The press belongs to the UI from its first frame, and the collider side records no pressed
    // object for it.
    EXPECT_TRUE(e().pointer().uiOwnsPress());
    EXPECT_EQ(e().pointer().pressedObject(), nullptr);
    runTo(6);
    // Frames 3 and 4 give the two drags and frame 5 the release, the same rhythm as on colliders.
    EXPECT_EQ(log, (Log{"ui.down", "ui.drag", "ui.drag", "ui.up"}));

    // A graphic that is not a raycast target lets the press through.
    log.clear();
    // The panel and its recorder stay in place; without a graphic to hit, the UI does not take the
    // press and the collider behind gets it.
    image.raycastTarget = false;
    script->tap(7, screenOf(a));
    runTo(9);
    EXPECT_EQ(log, (Log{"a.down", "a.up"}));
}

}  // namespace
