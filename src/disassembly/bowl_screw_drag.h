#pragma once
// A screw dragged out of the bowl. While the device is on the turntable it looks for the nearest
// empty hole within its snap radius that takes a screw and shows that hole's highlight; released
// there, the screw is seated, the device turns to the hole's pose and the screwdriver flies in to
// screw it down. Released anywhere else it goes back to its place in the bowl.

#include <limits>
#include <vector>

#include "disassembly/draggable.h"

namespace fixbench {

class BowlScrewDrag : public Draggable {
  public:
    std::vector<fb::Ref<fb::SceneObject>> holes;
    fb::Ref<fb::SceneObject> nearestHole;
    float shortestDistance = std::numeric_limits<float>::max();
    fb::Ref<fb::SceneObject> previousHole;  // the hole looked at last
    float snapRadius = 100.0f;

    static constexpr float kLaidScale = 1.5f;

    void start() override;
    void press() override;
    void drag(const fb::Ray& ray, float distance) override;
    void release(int returnMode = 1) override;

  private:
    bool accepted() const;
    void seatIn(fb::SceneObject& hole);
};

}  // namespace fixbench
