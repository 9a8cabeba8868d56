/*
 * Moves a grabbed object with the pointer and sends it home on release. grabNow saves the local
 * pose and raises dragging; follow then shifts the object in world space on its allowed axes, and
 * release uses the saved pose for the way back. A press that does not reach grabNow leaves
 * dragging false, so the drag calls after it move nothing.
 */
#include "disassembly/draggable.h"

#include <algorithm>

#include "disassembly/disassembly_state.h"
#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "platform/render/camera.h"
#include "platform/render/render_model.h"
#include "platform/tween/fluent.h"

namespace fixbench {

using fb::Vec3;
namespace tw = fb::tw;

namespace {
// Shorter than one frame at 60 fps (about 0.017 s), so the return looks like a jump and the
// elastic ease hardly shows.
constexpr float kReturnSeconds = 0.01f;

bool hasLimit(fb::Vec2 pair) {
    return !(pair.x == Draggable::kKeep && pair.y == Draggable::kKeep);
}
}  // namespace

// In a 540 × 960 window both factors are 2, so 100 window pixels count as 200. Without a main
// camera the result is 1e30, far beyond a usable snap radius.
float screenDistance(const fb::SceneObject& a, const fb::SceneObject& b) {
    const fb::Camera* cam = fb::Camera::main();
    if (!cam) return 1e30f;
    // Counted in pixels of the reference screen, as the UI is laid out: the snap radii then cover
    // the same part of the picture in a small window as on a full-size phone screen.
    const Vec3 scale{float(fb::kReferenceWidth) / float(std::max(1, cam->pixelWidth())),
                     float(fb::kReferenceHeight) / float(std::max(1, cam->pixelHeight())), 1.0f};
    return glm::length((cam->worldToScreenPoint(a.position()) - cam->worldToScreenPoint(b.position())) *
                       scale);
}

void Draggable::grabNow() {
    if (!grabAllowed) return;
    fb::SceneObject& o = object();
    savedPosition_ = o.localPosition();
    savedEuler_ = o.localEulerAngles();
    Vec3 p = o.localPosition();
    for (int i = 0; i < 3; ++i)
        if (grabPosition[i] != kKeep) p[i] = grabPosition[i];
    o.setLocalPosition(p);
    o.setLocalEulerAngles({0, 0, 0});
    returnsOnRelease = true;
    dragging = true;
    outline_ = o.getComponent<fb::Outline>();
    if (fb::Outline* line = outline_.get()) line->setEnabled(true);
}

void Draggable::drag(const fb::Ray& ray, float distance) {
    follow(ray, distance);
}

void Draggable::follow(const fb::Ray& ray, float distance) {
    if (!dragging) return;
    fb::SceneObject& o = object();
    const Vec3 p = ray.getPoint(distance);
    const Vec3 now = o.position();
    // The offset goes in before the clamp: a pointer y of 2 with heightOffset 1 and limitY (0,
    // 2.5) gives 2.5, not 3.
    Vec3 goal{followX ? p.x : now.x, followY ? p.y + heightOffset : now.y, followZ ? p.z : now.z};
    if (limited) {
        const bool follows[3] = {followX, followY, followZ};
        const fb::Vec2 limits[3] = {limitX, limitY, limitZ};
        for (int i = 0; i < 3; ++i)
            if (follows[i] && hasLimit(limits[i])) goal[i] = std::clamp(goal[i], limits[i].x, limits[i].y);
    }
    o.setPosition(fb::smoothDamp(now, goal, velocity_, 0.0f, engine().time().deltaTime));
}

// The outline goes off in either case; with attachAllowed off, dragging stays true and no return
// starts.
void Draggable::release(int returnMode) {
    if (fb::Outline* line = outline_.get()) line->setEnabled(false);
    if (!DisassemblyState::attachAllowed) return;
    dragging = false;
    if (returnsOnRelease) returnToGrabPose(returnMode);
}

void Draggable::returnToGrabPose(int returnMode) {
    grabAllowed = true;
    fb::SceneObject& o = object();
    if (returnMode == 0) {
        tw::localMove(o, Vec3(0), kReturnSeconds).ease(fb::Ease::OutElastic);
        tw::localRotate(o, Vec3(0), kReturnSeconds).ease(fb::Ease::OutElastic);
    } else if (returnMode == 1) {
        tw::localMove(o, savedPosition_, kReturnSeconds).ease(fb::Ease::OutElastic);
        tw::localRotate(o, savedEuler_, kReturnSeconds).ease(fb::Ease::OutElastic);
    }
}

// grabNow does not set the follow flags again, so after this a new grab leaves the object still
// until they are set.
void Draggable::stopAllMovement() {
    dragging = false;
    followX = followY = followZ = false;
    returnsOnRelease = false;
}

}  // namespace fixbench
