#pragma once
// A screw of the phone in a repair level: swiped right anywhere on the screen to come out, left to
// go back in. Cover screws are tagged "Cover" and counted by ScrewRemoved / ScrewAdded; component
// screws carry any other tag and are counted, four per component, by CompScrewRemoved /
// CompScrewAdded. Removed component screws fly into the screw box (slots 0, 1, 2, 3) and the new
// component's screws fly out of it (slots 3, 2, 1, 0).
//
// Every enabled screw on an active object reads the pointer each frame; the stage steps keep
// exactly one screw waiting for a swipe (the others are disabled, inactive or busy). A screw's
// start step runs once, so one that is deactivated and activated again keeps `isOpen` and
// `isScrewRemoving`.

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

class GameManager;
class AnimationsHandler;

class screw : public fb::Component {
  public:
    fb::Ref<GameManager> GM;
    fb::Ref<fb::Camera> camera;
    fb::Vec3 screwRotation{0, 0, 0};     // scene: added about the local axes when unscrewed
    fb::Vec3 screwMovePos{0, 0, 0};      // scene: local position when out
    fb::Vec3 screwBackMovePos{0, 0, 0};  // scene: local position when in
    fb::Ref<AnimationsHandler> animHandler;
    bool isScrewRemoving = false;  // busy: swipes are refused
    fb::Ref<fb::MeshRenderer> mRenderer;
    fb::Ref<fb::BoxCollider> bColider;
    fb::Ref<fb::SceneObject> childo;
    fb::Ref<fb::SceneObject> child1;  // the swipe hint
    float animationDuration = 1.0f;
    bool isOpen = false;  // scene: the screw is out
    fb::Vec2 startTouchPosition{0, 0};
    fb::Vec2 endTouchPosition{0, 0};

    void start() override;
    void onEnable() override;
    void update() override;

    void HandleSwipe();
    void ScrewAction(bool open);
    void ScrewMoved();
    void ScrewMovedBack();
    void ADD_REMOVE_SCREW_MANAGER(int indx, bool add = true);
    void _MoveCamera();

    void Removed();
    void colliderOn();
    void Added();
    void FinalPos();
    void CompScrew_Removed();
    void afterCompScrews();
    void CompScrews_Added();

  private:
    void show();
    // The press that the next release is measured from was seen by this screw while enabled.
    bool pressSeen_ = false;
};

}  // namespace fixbench
