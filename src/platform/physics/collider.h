#pragma once
// Colliders and the gravity body.
//
// A collider takes part in physics (trigger contacts, ray casts, resting places for falling bodies)
// exactly while it is live: enabled, its object active in the hierarchy, and not destroyed. It joins
// the engine's `PhysicsWorld` in `onEnable` and leaves it in `onDisable`; leaving ends every contact
// it had, so switching a collider off and on again while it still overlaps a trigger reports a new
// contact.
//
// Shapes are read from the collider's fields and its object's world pose whenever the world needs
// them, so moving an object by hand, by a tween or by a parent counts at the next physics step or
// query.
//
// - 3D colliders are oriented boxes: `BoxCollider` (center and size in the object's local units),
//   `MeshCollider` (the local bounds of a mesh). The box turns with the object's world rotation and
//   stretches with its world scale.
// - 2D colliders (`BoxCollider2D`, `CircleCollider2D`) lie in the world XY plane at their object's
//   depth; they turn with the object's rotation about Z only. 2D colliders meet only 2D colliders;
//   3D ray casts do not see them (the pointer router does: it picks flat shapes where its ray
//   crosses their plane).
//
// Trigger contacts: a pair of live colliders on different objects, at least one of them a trigger,
// starts a contact on the physics step in which they begin to overlap; no rigid body is needed on
// either side. See `PhysicsWorld::step`.

#include <cstdint>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/physics/shapes.h"
#include "platform/render/assets.h"

namespace fb {

class PhysicsWorld;
class Rigidbody;

class Collider : public Component {
  public:
    // A trigger reports contacts and is not a resting place for falling bodies.
    bool isTrigger = false;

    virtual bool is2D() const = 0;
    // The shape in world space now (kind None when there is nothing to collide with, e.g. a mesh
    // collider without a mesh).
    WorldShape worldShape() const;
    // Axis-aligned world bounds of `worldShape()`.
    Bounds bounds() const;
    // The rigid body on the same object, if any.
    Rigidbody* attachedRigidbody() const;
    // Live: enabled, active in the hierarchy, and neither it nor its object destroyed.
    bool participates() const;

    void onEnable() final;
    void onDisable() final;

    // The shape before the object's transform: a box (center, size) or, in 2D, a rectangle
    // (center.xy, size.xy) or a circle (center.xy, radius).
    struct LocalShape {
        WorldShape::Kind kind = WorldShape::Kind::None;
        bool circle = false;
        Vec3 center{0, 0, 0};
        Vec3 size{0, 0, 0};
        float radius = 0;
        bool operator==(const LocalShape&) const = default;
    };
    virtual LocalShape localShape() const = 0;

  private:
    friend class PhysicsWorld;
    int32_t worldSlot_ = -1;  // index in the world's list while registered
    uint32_t serial_ = 0;     // registration number; a new one each time it joins
};

// The world shape of `local` under the collider's object's current pose.
WorldShape worldShapeOf(const Collider& collider, const Collider::LocalShape& local);

class BoxCollider final : public Collider {
  public:
    Vec3 center{0, 0, 0};
    Vec3 size{1, 1, 1};
    bool is2D() const override { return false; }
    LocalShape localShape() const override;
};

// A box from the local bounds of a mesh: `mesh` when set, otherwise the mesh of the object's
// `MeshRenderer`. The bounds are the mesh's stored `bounds` (call `recalculateBounds` after
// building a mesh).
class MeshCollider final : public Collider {
  public:
    MeshRef mesh;
    bool is2D() const override { return false; }
    LocalShape localShape() const override;
};

class Collider2D : public Collider {
  public:
    Vec2 offset{0, 0};
    bool is2D() const override { return true; }
};

class BoxCollider2D final : public Collider2D {
  public:
    Vec2 size{1, 1};
    LocalShape localShape() const override;
};

// The radius is scaled by the larger of the object's world X and Y scale.
class CircleCollider2D final : public Collider2D {
  public:
    float radius = 0.5f;
    LocalShape localShape() const override;
};

// A body the world moves: a non-kinematic body moves by its velocity each physics step, gaining
// -9.81 per second on Y when `useGravity` is set. A moving body stops (velocity zero) where its own
// solid colliders would start to penetrate a solid collider of another object, and is placed there
// touching it; it falls out of anything it already overlaps. A body whose colliders are all
// triggers, or that has none, is stopped by nothing. No rotation, no bounce, no mass.
class Rigidbody final : public Component {
  public:
    bool useGravity = true;
    bool isKinematic = false;
    Vec3 velocity{0, 0, 0};

    // The last step that moved the body was stopped by a solid collider.
    bool resting() const { return resting_; }

    void onEnable() final;
    void onDisable() final;

  private:
    friend class PhysicsWorld;
    int32_t worldSlot_ = -1;
    bool resting_ = false;
};

}  // namespace fb
