#pragma once
// What the disassembly scene's pointer driver can grab. A grabbed object follows the pointer on
// the drag plane along the world axes it allows (within its limits, if any), shows its outline
// while held, and on release goes back to the local pose it had when grabbed.
//
// The driver calls `press` on the press that hit the object's collider, `drag` every frame while
// the pointer is held, and `release` once when it goes up; subclasses decide what a press means
// and call `grabNow` when the object is really taken.

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/physics/ray.h"

namespace fb {
class Outline;
class SceneObject;
}  // namespace fb

namespace fixbench {

// The length between two objects' points as the main camera projects them: pixels of the reference
// screen (1080 × 1920, whatever the window's size) in x and y, camera depth in z. Parts, bowl
// screws and the screwdriver snap by it.
float screenDistance(const fb::SceneObject& a, const fb::SceneObject& b);

class Draggable : public fb::Component {
  public:
    static constexpr float kKeep = -999.0f;  // "keep the current value" / "no limit"

    float heightOffset = 0;                      // added to the pointer point's y
    fb::Vec3 grabPosition{kKeep, kKeep, kKeep};  // local position taken at the grab, per axis
    bool followX = false, followY = false, followZ = false;
    bool limited = false;                                                       // the limits below apply
    fb::Vec2 limitX{kKeep, kKeep}, limitY{kKeep, kKeep}, limitZ{kKeep, kKeep};  // (min, max)

    bool returnsOnRelease = false;  // a release tweens it back to its grab pose
    bool dragging = false;          // from the grab to a release that is processed
    bool grabAllowed = true;        // a grab does nothing while false

    virtual void press() { grabNow(); }
    // `ray` is the pointer's ray, `distance` where it meets the drag plane.
    virtual void drag(const fb::Ray& ray, float distance);
    // `returnMode` 1 goes back to the grab pose, 0 to the holder's origin.
    virtual void release(int returnMode = 1);

    void returnToGrabPose(int returnMode = 1);
    void stopAllMovement();

  protected:
    void grabNow();
    // The follow step alone.
    void follow(const fb::Ray& ray, float distance);

    fb::Vec3 savedPosition_{0, 0, 0};
    fb::Vec3 savedEuler_{0, 0, 0};

  private:
    fb::Vec3 velocity_{0, 0, 0};
    fb::Ref<fb::Outline> outline_;
};

}  // namespace fixbench
