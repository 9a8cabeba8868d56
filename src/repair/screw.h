#pragma once
// A screw of the phone in a repair level: swiped right anywhere on the screen to come out, left to
// go back in. Cover screws are tagged "Cover" and counted by RunState's coverScrewsOut /
// coverScrewsIn; component screws carry any other tag and are counted, four per component, by
// componentScrewsOut / componentScrewsIn. Component screws that come out fly into the screw box
// (places 0, 1, 2, 3) and the new component's screws fly out of it (places 3, 2, 1, 0).
//
// Every enabled screw on an active object reads the pointer each frame; the stage steps keep
// exactly one screw waiting for a swipe (the others are disabled, inactive or busy). A screw's
// start step runs once, so one that is deactivated and activated again keeps `isOut` and
// `busy`.

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"

namespace fb {
class SceneObject;
class Camera;
class MeshRenderer;
class BoxCollider;
}  // namespace fb

namespace fixbench {

class Screw : public fb::Component {
  public:
    fb::Ref<fb::Camera> camera;
    fb::Vec3 outTurn{0, 0, 0};           // scene: added about the local axes when unscrewed
    fb::Vec3 outPosition{0, 0, 0};       // scene: local position when out
    fb::Vec3 inPosition{0, 0, 0};        // scene: local position when in
    bool busy = false;                   // turning or waiting for a stage: swipes are refused
    fb::Ref<fb::MeshRenderer> renderer;  // the head
    fb::Ref<fb::MeshRenderer> shaft;     // child 2's: drawn with the head while not seated
    fb::Ref<fb::BoxCollider> collider;
    fb::Ref<fb::SceneObject> glow;       // child 0: the glow under the head
    fb::Ref<fb::SceneObject> swipeHint;  // child 1: the arrow that shows the swipe
    float turnSeconds = 1.0f;
    bool isOut = false;  // scene: the screw is out
    fb::Vec2 pressPoint{0, 0};
    fb::Vec2 releasePoint{0, 0};

    void start() override;
    void onEnable() override;
    void update() override;

    void handleSwipe();
    // Turns the screw out (`out`) or in, then counts it.
    void turn(bool out);
    void turnedOut();
    void turnedIn();
    // The screw box's flight for the `count`th component screw: into the box (`intoBox`, place
    // count - 1) or out of it (place 3 - count).
    void flyViaScrewBox(int count, bool intoBox = true);
    void cameraToOverview();

    // --- cover screws
    void coverScrewOut();
    void readyToGoBackIn();
    void coverScrewIn();
    void finishRepair();
    // --- component screws
    void componentScrewOut();
    void freeComponent();
    void componentScrewIn();

  private:
    void show();
    // Shows or hides the screw (its shaft too while it is not seated).
    void setDrawn(bool drawn);
    void drawShaftIfUnseated();
    // In its hole all the way: the shaft is inside what the screw holds, and is not drawn.
    bool seated_ = true;
    // The press that the next release is measured from was seen by this screw while enabled.
    bool pressSeen_ = false;
};

}  // namespace fixbench
