#pragma once
// The physics world: the live colliders and bodies, the fixed step, and the queries.
//
// Step order (`step`, called by the engine in step 2 of a frame, before the `fixedUpdate`
// callbacks):
//   1. every moving body advances and stops on solid colliders (see `Rigidbody`);
//   2. trigger contacts are found: every pair of live colliders on different objects, at least one
//      a trigger, both 3D or both 2D, that overlaps now and did not at the previous step starts a
//      contact. New contacts are reported in registration order of the colliders:
//      `onTriggerEnter(other)` goes to every live component of the first collider's object, then of
//      the second's. A component that becomes live during the reports does not get them.
//   Both sides of a contact hear of it, whatever the first side's handlers do to the colliders. A
//   contact ends when the pair stops overlapping or either collider stops being live; a later
//   overlap reports again. A collider switched off or destroyed by an earlier report of the same
//   step takes no part in the reports after it.
//
// Ownership: the world holds handles to colliders and bodies, never owns them; components register
// themselves while live. Queries may run at any time on the main thread and see the poses of the
// moment.
//
// Layers: an object's layer (0 to 31) selects the bit 1 << layer of a mask. Layer 2 is "Ignore
// Raycast" and is left out of the default mask. Objects on a layer outside 0..31 are never hit.

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/physics/collider.h"
#include "platform/physics/ray.h"
#include "platform/physics/shapes.h"

namespace fb {

class Engine;
class SceneObject;

constexpr int kLayerDefault = 0;
constexpr int kLayerIgnoreRaycast = 2;
constexpr uint32_t kAllLayers = 0xffffffffu;
constexpr uint32_t kDefaultRaycastLayers = ~(1u << kLayerIgnoreRaycast);
constexpr float kInfiniteDistance = std::numeric_limits<float>::infinity();
constexpr float kGravityY = -9.81f;

enum class QueryTriggers { Collide, Ignore };

struct RaycastHit {
    Ref<Collider> collider;
    Ref<SceneObject> object;
    Vec3 point{0, 0, 0};
    float distance = 0;
    Vec3 normal{0, 0, 0};
};

struct RaycastHit2D {
    Ref<Collider2D> collider;
    Ref<SceneObject> object;
    Vec2 point{0, 0};
    float distance = 0;
    Vec2 normal{0, 0};
};

class PhysicsWorld {
  public:
    explicit PhysicsWorld(Engine& engine);
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // One fixed step of `fixedDelta` seconds (see the step order above).
    void step(float fixedDelta);

    // --- 3D queries (box and mesh colliders)
    // The nearest collider the ray enters within `maxDistance`. Rays starting inside a collider do
    // not hit it. Ties go to the collider registered first.
    std::optional<RaycastHit> raycast(const Ray& ray, float maxDistance = kInfiniteDistance,
                                      uint32_t layerMask = kDefaultRaycastLayers,
                                      QueryTriggers triggers = QueryTriggers::Collide) const;
    // Every collider the ray enters, nearest first.
    std::vector<RaycastHit> raycastAll(const Ray& ray, float maxDistance = kInfiniteDistance,
                                       uint32_t layerMask = kDefaultRaycastLayers,
                                       QueryTriggers triggers = QueryTriggers::Collide) const;

    // --- 2D queries (world XY plane)
    // The nearest 2D collider along the ray; a collider containing `origin` is hit at distance 0,
    // and a zero direction asks only about `origin`. Among equal distances the shape with the
    // smaller world z (nearer a camera looking along +Z) wins, then registration order.
    std::optional<RaycastHit2D> raycast2D(Vec2 origin, Vec2 direction, float distance = kInfiniteDistance,
                                          uint32_t layerMask = kDefaultRaycastLayers,
                                          QueryTriggers triggers = QueryTriggers::Collide) const;
    // The 2D collider containing the point (same tie rule), or null. The pointer is valid for the
    // current call only; keep a `Ref` to hold on to it.
    Collider2D* overlapPoint2D(Vec2 point, uint32_t layerMask = kDefaultRaycastLayers,
                               QueryTriggers triggers = QueryTriggers::Collide) const;

    // --- the pointer's pick
    // What a press through `ray` lands on: the nearest 3D collider the ray enters, or 2D collider
    // the ray crosses in its plane (in front of the origin), whichever is nearer along the ray.
    std::optional<RaycastHit> pick(const Ray& ray, float maxDistance = kInfiniteDistance,
                                   uint32_t layerMask = kDefaultRaycastLayers) const;

    // --- layers
    // Names layer `index` (0..31); false (with a message) for an index out of range or a name
    // already used by another layer. Built in: 0 "Default" and 2 "Ignore Raycast".
    bool defineLayer(int index, std::string name);
    // The index of a named layer, or -1.
    int nameToLayer(std::string_view name) const;
    const std::string& layerToName(int index) const;
    // The mask of the named layers; unknown names add nothing (with a message).
    uint32_t layerMask(std::initializer_list<std::string_view> names) const;

    // --- registration (through the components' onEnable/onDisable)
    void add(Collider& collider);
    void remove(Collider& collider);
    void add(Rigidbody& body);
    void remove(Rigidbody& body);

    // Live colliders now registered, and trigger contacts now open.
    size_t colliderCount() const { return colliders_.size(); }
    size_t bodyCount() const { return bodies_.size(); }
    size_t contactCount() const { return contacts_.size(); }
    // True while the two colliders are in an open trigger contact.
    bool inContact(const Collider& a, const Collider& b) const;

  private:
    struct Entry {
        Ref<Collider> collider;
        uint32_t serial = 0;
        // Shape cache: valid while the object's pose version and the local shape are unchanged.
        uint32_t poseVersion = 0;
        Collider::LocalShape local;
        WorldShape shape;
    };
    struct Pending {
        uint64_t key;
        Ref<Collider> first, second;
    };

    static uint64_t pairKey(uint32_t serialA, uint32_t serialB);
    static bool inMask(const Collider& c, uint32_t layerMask);
    const WorldShape& shapeOf(Entry& e) const;
    bool live(const Entry& e) const;
    // Live, and seen by a query of 2D (`flat`) or 3D colliders with this mask and trigger rule.
    bool queried(const Entry& e, bool flat, uint32_t layerMask, QueryTriggers triggers) const;
    // Calls `onHit(entry, distance, normal)` for each 3D box collider the ray enters (`dir` is its
    // unit direction) within the limit, which starts at `maxDistance` and is then what the last
    // `onHit` returned.
    template <class OnHit>
    void castBoxes(const Ray& ray, const Vec3& dir, float maxDistance, uint32_t layerMask,
                   QueryTriggers triggers, OnHit&& onHit) const;
    void moveBodies(float dt);
    void findContacts();
    void report(const Pending& p);
    void dropContactsOf(uint32_t serial);

    Engine& engine_;
    // Entries are in no particular order (removal swaps in the last); `serial` gives the order.
    mutable std::vector<Entry> colliders_;
    std::vector<Ref<Rigidbody>> bodies_;
    uint32_t nextSerial_ = 1;
    // Open contacts by pair key, sorted: a vector keeps its storage from step to step where a
    // hashed set would allocate a node for every contact of every step.
    std::vector<uint64_t> contacts_;

    // Reused every step.
    std::vector<uint32_t> sweep_;
    std::vector<uint64_t> nextContacts_;
    std::vector<Pending> pending_;
    std::vector<Obb> ownBoxes_, obstacleBoxes_;  // of moveBodies
    std::vector<Ref<Component>> receivers_;      // of a contact's delivery

    std::string layerNames_[32];
};

}  // namespace fb
