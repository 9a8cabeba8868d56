/*
 * Turns a collider's fields and its object's current pose into a world-space shape, and enrols
 * colliders and bodies with the physics world as they switch on and off. The collider classes only
 * describe themselves in local units through `localShape`; `worldShapeOf` then places, turns and
 * scales that description and derives its bounds. Because it takes the local shape as an argument,
 * the physics world can compare that shape with a cached one before paying for the placement. No
 * world shape is stored here, so each call reflects the pose at that moment.
 */
#include "platform/physics/collider.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/physics/physics_world.h"
#include "platform/render/render_model.h"

namespace fb {

namespace {

bool finite(const Vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// The object's world X axis in the XY plane; for an object turned edge-on to the plane, its Y axis
// turned a quarter back.
Vec2 flatAxis(const SceneObject& o) {
    Quat q = o.rotation();
    Vec3 r = q * kRight;
    Vec2 a{r.x, r.y};
    float len = glm::length(a);
    // An object turned a quarter about Y has its X axis along Z, which leaves nothing in the
    // plane; its Y axis (0, 1) then gives (1, 0) below.
    if (len > 1e-6f) return a / len;
    Vec3 u = q * kUp;
    Vec2 b{u.y, -u.x};
    len = glm::length(b);
    return len > 1e-6f ? b / len : Vec2(1, 0);
}

}  // namespace

WorldShape worldShapeOf(const Collider& c, const Collider::LocalShape& local) {
    WorldShape s;
    const SceneObject& o = c.object();
    switch (local.kind) {
        case WorldShape::Kind::None:
            return s;
        case WorldShape::Kind::Box: {
            Quat q = glm::normalize(o.rotation());
            Vec3 scale = o.lossyScale();
            s.kind = WorldShape::Kind::Box;
            s.box.center = o.transformPoint(local.center);
            s.box.axis[0] = q * kRight;
            s.box.axis[1] = q * kUp;
            s.box.axis[2] = q * kForward;
            // A negative scale mirrors the object, but a half extent must not be negative: a size
            // of 2 at scale -3 gives 3.
            s.box.half = glm::abs(local.size * scale) * 0.5f;
            break;
        }
        case WorldShape::Kind::Flat: {
            Vec3 p = o.transformPoint(Vec3(local.center.x, local.center.y, 0));
            Vec3 scale = o.lossyScale();
            s.kind = WorldShape::Kind::Flat;
            s.flat.circle = local.circle;
            s.flat.center = {p.x, p.y};
            s.flat.z = p.z;
            s.flat.axis[0] = flatAxis(o);
            // The first axis turned a quarter counter-clockwise, (1, 0) to (0, 1), so the pair
            // stays perpendicular and of unit length.
            s.flat.axis[1] = {-s.flat.axis[0].y, s.flat.axis[0].x};
            s.flat.half = glm::abs(Vec2(local.size.x * scale.x, local.size.y * scale.y)) * 0.5f;
            s.flat.radius = std::abs(local.radius) * std::max(std::abs(scale.x), std::abs(scale.y));
            break;
        }
    }
    updateBounds(s);
    // A pose gone bad (NaN or infinite) must not poison sorting or queries: such a shape is nothing.
    if (!finite(s.min) || !finite(s.max)) s = WorldShape{};
    return s;
}

WorldShape Collider::worldShape() const {
    return worldShapeOf(*this, localShape());
}

Bounds Collider::bounds() const {
    WorldShape s = worldShape();
    return {s.min, s.max};
}

Rigidbody* Collider::attachedRigidbody() const {
    return object().getComponent<Rigidbody>();
}

bool Collider::participates() const {
    return isActiveAndEnabled() && !destroyed() && !object().destroyed();
}

void Collider::onEnable() {
    engine().physics().add(*this);
}
void Collider::onDisable() {
    engine().physics().remove(*this);
}

Collider::LocalShape BoxCollider::localShape() const {
    LocalShape l;
    l.kind = WorldShape::Kind::Box;
    l.center = center;
    l.size = size;
    return l;
}

Collider::LocalShape MeshCollider::localShape() const {
    LocalShape l;
    const Mesh* m = mesh.get();
    if (!m)
        if (auto* r = object().getComponent<MeshRenderer>()) m = r->mesh.get();
    // Kind None: the collider stays registered, but contacts and queries pass over it until a mesh
    // is found.
    if (!m) return l;
    l.kind = WorldShape::Kind::Box;
    l.center = m->bounds.center();
    l.size = m->bounds.size();
    return l;
}

Collider::LocalShape BoxCollider2D::localShape() const {
    LocalShape l;
    l.kind = WorldShape::Kind::Flat;
    l.center = Vec3(offset, 0);
    l.size = Vec3(size, 0);
    return l;
}

Collider::LocalShape CircleCollider2D::localShape() const {
    LocalShape l;
    l.kind = WorldShape::Kind::Flat;
    l.circle = true;
    l.center = Vec3(offset, 0);
    l.radius = radius;
    return l;
}

void Rigidbody::onEnable() {
    engine().physics().add(*this);
}
void Rigidbody::onDisable() {
    // No step visits a body that has left the world, so the flag would otherwise stay set while it
    // is disabled.
    resting_ = false;
    engine().physics().remove(*this);
}

}  // namespace fb
