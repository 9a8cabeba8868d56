#pragma once
// A hand tool of the rack (the cleaning spray, the cloth, the heat gun, the laser, and the others).
// The tool sequence brings it beside the phone, enables it and hands it the phone's cover. The
// player picks it up and rubs it over the phone: while its working point lies in a small box around
// the reference point on the phone and the pointer keeps moving, it does its work (its sound, its
// effect, the change on the phone) and fills the shared progress bar by 0.0035 per drag event. A
// full bar finishes the tool: it goes back, and 1 s later its final effect runs and the tool
// sequence takes over again.
//
// The tag decides the kind: "SprayBottle", "Cloth", "HeatGun", "LaserGun", or any other (which only
// fills the bar). In the screen protector job a released tool stays where it was let go.
//
// Phone layout relied on (children of the cover): 0 the spray layer (its child 0 the sticker, whose
// child 0 is the backing sheet; its child 2 the dirt, child 3 the spray drops), 2 the protector
// layer (its child 0 the spray drops).

#include "game/sound_player.h"
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"

namespace fb {
class SceneObject;
class Camera;
class Image;
class Text;
}  // namespace fb

namespace fixbench {

class HandTool : public fb::Component {
  public:
    enum class Kind { SprayBottle, Cloth, HeatGun, LaserGun, Other };

    // The shared progress bar (scene): shown while a tool works.
    struct SceneRefs {
        fb::Ref<fb::SceneObject> progressBar;
        fb::Ref<fb::Image> fill;    // its fill amount is the tool's progress, 0 to 1
        fb::Ref<fb::Text> percent;  // "35 %"
    };
    SceneRefs refs;

    static constexpr float kFillStep = 0.0035f;
    static constexpr float kLift = 0.0125f;

    fb::Ref<fb::SceneObject> cover;  // phone child 0, given by the tool sequence

    // --- the press
    fb::Vec3 grabOffset{0, 0, 0};     // tool position minus the pointer's point at its height (y 0)
    float grabDepth = 0;              // the tool's screen depth
    bool held = false;                // the tool follows the pointer
    float dragHeight = 0;             // the height it is dragged at
    int pressCount = 0;               // presses since the last counted release
    fb::Vec3 pressPosition{0, 0, 0};  // where it goes back to
    fb::Vec3 pressEuler{0, 0, 0};     // heat gun and laser: the rotation to turn back to

    // --- the work
    fb::Ref<fb::SceneObject> reference;        // the work box's centre: the sticker (laser) or the cover
    fb::Ref<fb::SceneObject> workingPoint;     // the nozzle (heat gun, laser) or the tool
    float boxLeft = 0.05f, boxRight = -0.05f;  // bounds of working x minus reference x
    float boxTop = 0.18f, boxBottom = -0.08f;  // bounds of working z minus reference z
    fb::Vec2 lastPointer{0, 0};                // the pointer at the previous drag event (or press)
    bool finished = false;                     // the bar was filled: no more work, no more presses

    // --- what the tools change on the phone
    fb::Ref<fb::SceneObject> sticker;
    fb::Ref<fb::SceneObject> sprayDrops;
    fb::Ref<fb::SceneObject> dirtLayer;  // none in the protector job
    bool clothReady = false;             // the cloth took its layers at its first wipe
    fb::Vec3 sprayRestEuler{0, 0, 0};    // the spray bottle's rotation before its first spray
    fb::Color dropsColour;
    fb::Color dirtColour;

    Kind kind() const;

    void start() override;
    void onPointerDown() override;
    void onPointerDrag() override;
    void onPointerUp() override;

    // --- animations
    void pickUp();
    void turnBack();
    void returnToPressPoint();
    void enableCollider();

    // --- effects
    // The laser's and the heat gun's nozzle: its effect and its sound, on or off.
    void nozzle(Sound sound, bool on);
    void spray();
    void stopSpray();
    void wipe();
    void fadeDirt(float alpha);

    // 1 s after the bar is full: the tool's final effect, then the tool sequence takes over.
    void completeWork();
    void sendBackingAway();
    void hideBacking();
    void finishSprayJob();

    float progress() const;
    // The height the next press would drag it at (a first press lifts it).
    float heightWhenHeld() const;

  private:
    void workStep(fb::Vec2 pointer);
    bool inWorkBox() const;
    void setProgress(float amount);
    fb::Vec3 pointerWorldPoint(float height) const;  // the pointer's ray on the plane y = height
    fb::SceneObject* dropsForThisJob() const;
};

}  // namespace fixbench
