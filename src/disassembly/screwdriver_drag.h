#pragma once
// The screwdriver dragged by the player. While the device is on the turntable it looks for the
// nearest hole with a screw within its snap radius (in the holes' order, a strictly nearer later
// hole wins), asks that hole whether the driver may go in, and shows the hole's highlight; released
// over an accepted hole it sets the device to the hole's pose and starts turning there.

#include <limits>
#include <vector>

#include "disassembly/draggable.h"

namespace fb {
class LineRenderer;
}

namespace fixbench {

class ScrewdriverDrag : public Draggable {
  public:
    fb::Ref<fb::SceneObject> device;
    std::vector<fb::Ref<fb::SceneObject>> holes;
    fb::Ref<fb::SceneObject> nearestHole;
    float shortestDistance = std::numeric_limits<float>::max();
    fb::Ref<fb::SceneObject> previousHole;  // the hole it is under and highlighting
    float snapRadius = 30.0f;
    fb::Ref<fb::LineRenderer> line;

    static constexpr float kHeldScale = 0.7f;
    static constexpr int kSwipeHintAfterDrag = 1;  // the screwdriver's children

    void start() override;
    void press() override;
    void drag(const fb::Ray& ray, float distance) override;
    void release(int returnMode = 1) override;

  private:
    bool accepted() const;
    void setDevicePose(fb::SceneObject& hole);
    void startTurning();
};

}  // namespace fixbench
