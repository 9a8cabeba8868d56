#pragma once
// Drag and drop of one part of the phone in a repair level: the back cover, the damaged component,
// the new component or the adhesive sheet. The role follows from the object's tag ("Cover" for the
// back cover) and from the tag of the trigger the part reaches; the contact handler decides what
// the part does next and which stage of the repair begins.
//
// Flags (`held`, `dropped`, the box collider) make the state every role shares: Ready
// (F, F, on) -> press -> Held (T, F, on) -> release -> Returning (F, F, off, 0.25 s back to the
// press point; a part carried off first shakes within that time) -> Ready. A part that reaches its drop
// target sets `dropped`, after which the pointer is refused until a later stage clears it (only the back
// cover is ever cleared, when it is recalled after the adhesive sheet is laid).
//
// Phone layout relied on (children of the phone root): 0 back cover, 1..4 components, 8 cover
// screw holder, 11 install triggers, 12 adhesive sheet. Each role's `places` is a holder
// used by index: child 0, child `RunState::repairComponent` and its last child.
//
// A part drops the moment its collider meets a target's trigger, so while it is held the target it
// is about to meet lights up (`DropGlow`): a target lights when `dropKindFor` accepts it, exactly as
// the contact handler does, and the part's collider, stretched by `glowReach` across the bench,
// overlaps the target's live trigger. The light goes out when the part leaves that reach, drops,
// or is released.

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"

namespace fb {
class SceneObject;
class Camera;
class Collider;
}  // namespace fb

namespace fixbench {

class DropGlow;

class PartDrag : public fb::Component {
  public:
    // The PartDrag that most recently ran its start step; the screws read its `places`.
    static fb::Ref<PartDrag> current;

    // What meeting a trigger does to this part; `None` for a trigger it passes through.
    enum class DropKind { None, Bin, CoverZone, InstallPlace, CoverPlace, AdhesiveTarget };

    fb::Vec3 grabOffset{0, 0,
                        0};  // object position minus the pointer's point at its height, at the press (y 0)
    float grabDepth = 0;     // screen depth of the object at the press
    bool held = false;       // a press is in progress and the object follows the pointer
    fb::Ref<fb::SceneObject> places;        // scene: the holder of this role's places
    fb::Ref<fb::SceneObject> installPlace;  // child repairComponent of `places`, taken at start
    float dragHeight = 0;                   // the height the held object is dragged at
    int pressCount = 0;                     // presses since the last release
    bool dropped = false;                   // the part reached a drop target: pointer refused
    fb::Vec3 pressPosition{0, 0, 0};        // where a released part returns to
    fb::Ref<fb::Camera> camera;
    bool beforeSetAside = true;  // until the back cover is set aside; a press then lifts the part
    bool setAsideRight = false;  // the back cover was set aside on the "CoverRight" zone
    float glowReach = 0.015f;    // how far across the bench a drop target is lit before it is met

    void start() override;
    void onDisable() override;
    void onDestroy() override;
    void onPointerDown() override;
    void onPointerDrag() override;
    void onPointerUp() override;
    void onTriggerEnter(fb::Collider& other) override;

    // Where the pointer's ray meets the horizontal plane at `height`.
    fb::Vec3 pointerWorldPoint(float height) const;
    // The height the next press would drag it at (a first press lifts it).
    float heightWhenHeld() const;
    DropKind dropKindFor(const fb::SceneObject& trigger) const;

    void returnToPressPoint();
    void enableCollider();
    void sendBackingAway();
    void dropInBin();
    void hintDamagedComponent();
    void recallCover();
    void hintCoverBack(fb::Vec3 startPosition);
    void peelAdhesiveBacking();
    void coverClosed();
    void armCoverScrews();

  private:
    // Where the recalled cover is sent; kept here so that the move's completion captures only
    // a handle (a capture that small needs no storage of its own).
    fb::Vec3 recallTarget_{0, 0, 0};

    fb::SceneObject* phone() const;
    bool isAdhesiveSheet() const;
    void setColliderEnabled(bool on);
    bool pointerRefused() const;
    // The drop target the held part is about to meet, if any: the nearest whose trigger it
    // overlaps when stretched by `glowReach`.
    DropGlow* targetInReach() const;
    void lightTargetInReach();
    void darkenTarget();
    // Side to side about the release point, then back to the press point.
    void shakeThenReturn();

    void reachBin(fb::Collider& other);
    void reachCoverZone(fb::Collider& other);
    void reachInstallPlace();
    void reachCoverPlace();
    void reachAdhesiveTarget(fb::Collider& other);

    bool backingSent_ = false;  // the "Sticker" sheet has been sent away once
    fb::Ref<DropGlow> litTarget_;
};

}  // namespace fixbench
