#pragma once
// The on-screen screw box of the component-repair job: a panel with a row of places. A screw taken
// out of the phone flies from its screen position into a place; a screw going back flies out of
// its place to the phone. The box keeps no count of its own: the caller picks the place.
//
// The box, its places and the flying screw are overlay UI, so their world positions are screen
// pixels; phone positions are turned into screen points through `camera`.

#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"

namespace fb {
class SceneObject;
class RectTransform;
class ParticleSystem;
class Camera;
}  // namespace fb

namespace fixbench {

class ScrewBox : public fb::Component {
  public:
    static fb::Ref<ScrewBox> instance;
    // `instance`, or else the scene's box found even on an inactive object (a box whose panel
    // starts hidden never ran its own start), which then becomes `instance`. Null without a box.
    static ScrewBox* find();

    std::vector<fb::Ref<fb::RectTransform>> places;  // scene: the places; child 0 a cover image
    fb::Ref<fb::SceneObject> flyingScrew;            // scene: UI image of a screw for every flight
    fb::Ref<fb::RectTransform> panel;                // scene: the whole panel
    fb::Ref<fb::ParticleSystem> arriveEffect;        // scene: played where a screw arrives
    fb::Ref<fb::ParticleSystem> leaveEffect;         // scene: played where a screw leaves
    fb::Ref<fb::Camera> camera;                      // the main camera, taken at start

    void awake() override;
    void start() override;
    void onDestroy() override;

    // A screw at `worldPosition` flies into place `index`.
    void takeScrew(int index, fb::Vec3 worldPosition);
    // The screw of place `index` flies out to `worldPosition`.
    void giveScrew(int index, fb::Vec3 worldPosition);
    // The panel slides in; `close` slides it out to the right and parks it on the left.
    void open();
    void close();

    fb::Vec2 screenPointOf(fb::Vec3 worldPosition) const;
    void flyScrew(fb::Vec2 start, fb::Vec2 end);
    void fillPlace(int index);
    void emptyPlace(int index);
    void playEffectAt(const fb::Ref<fb::ParticleSystem>& particleSystem, fb::Vec3 position);

  private:
    // Place `index`, or null (with a message) when the box has no such place.
    fb::RectTransform* place(int index) const;
    // The start step, run once: by the engine, or by the first request to a box that never ran.
    void prepare();
    bool prepared_ = false;
};

}  // namespace fixbench
