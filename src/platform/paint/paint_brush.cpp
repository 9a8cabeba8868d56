#include "platform/paint/paint_brush.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/paint/gradual_fade.h"
#include "platform/paint/paintable_surface.h"

namespace fb {

namespace {
// A fade of no length still dries, on the next frame.
constexpr float kShortestDry = 1e-3f;
}  // namespace

float PaintBrush::drySeconds() const {
    const GradualFade* fade = object().getComponent<GradualFade>();
    if (!fade || !fade->isActiveAndEnabled()) return 0.0f;
    return std::max(fade->seconds, kShortestDry);
}

void PaintBrush::update() {
    lastHit = false;
    const SceneObject& o = object();
    const Vec3 axis = o.transformDirection(localDirection);
    const float length = glm::length(axis);
    if (!(length > 1e-6f) || !(reach > 0)) return;
    const Ray ray{o.position(), axis / length};

    PaintableSurface* target = nullptr;
    float nearest = reach;
    Vec3 point{0, 0, 0};
    // Indexed: painting never adds or removes surfaces, but stay safe if a callback ever does.
    const auto& surfaces = PaintableSurface::enabledSurfaces();
    for (size_t i = 0; i < surfaces.size(); ++i) {
        PaintableSurface* s = surfaces[i].get();
        Vec3 hit;
        if (!s || !s->isActiveAndEnabled() || !s->raycast(ray, nearest, hit)) continue;
        nearest = glm::length(hit - ray.origin);
        target = s;
        point = hit;
    }
    if (!target) return;
    lastHit = true;
    lastHitPoint = point;
    target->paintSphere(point, radius, *this, engine().time().deltaTime);
}

}  // namespace fb
