/*
 * Moves falling bodies, tracks which trigger pairs overlap, and answers ray and point queries over
 * the registered colliders. A step first clears out dead handles, then moves the bodies, then
 * rebuilds the sorted contact set from the new positions and reports the pairs that were not in
 * the old one. Steps and queries share one collider list, whose entries cache world shapes that
 * are refreshed on demand by `shapeOf`. Removal reorders that list, so registration serials, not
 * list positions, identify contacts and settle ties.
 */
#include "platform/physics/physics_world.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace fb {

namespace {

// A move is checked at points no further apart than this fraction of the body's smallest box
// extent, so that a fast body cannot pass through a thin shelf between two checks.
constexpr float kSubstepFraction = 0.5f;
constexpr int kMaxSubsteps = 64;
// Each halving cuts the uncertain stretch in two, so twelve leave 1/4096 of one substep.
constexpr int kBisections = 12;

bool finite(const Vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

Obb shifted(const Obb& b, const Vec3& by) {
    Obb s = b;
    s.center += by;
    return s;
}

bool boundsOverlap(const Vec3& amin, const Vec3& amax, const Vec3& bmin, const Vec3& bmax) {
    // Bounds that merely touch count as overlapping; only a real gap on some axis separates them.
    for (int i = 0; i < 3; ++i)
        if (amax[i] < bmin[i] || bmax[i] < amin[i]) return false;
    return true;
}

// The ray's direction at unit length; false for a ray that asks nothing (no direction, or
// anything not a number).
bool unitDirection(const Ray& ray, Vec3& dir) {
    float len = glm::length(ray.direction);
    // Written as a negation so that a NaN length, which fails every comparison, is refused along
    // with zero.
    if (!(len > 0) || !std::isfinite(len) || !finite(ray.origin)) return false;
    dir = ray.direction / len;
    return true;
}

}  // namespace

PhysicsWorld::PhysicsWorld(Engine& engine) : engine_(engine) {
    layerNames_[kLayerDefault] = "Default";
    layerNames_[kLayerIgnoreRaycast] = "Ignore Raycast";
    // Room for a busy level from the start, so that the first contacts of a game allocate nothing.
    for (auto* v : {&contacts_, &nextContacts_}) v->reserve(64);
    pending_.reserve(16);
    ownBoxes_.reserve(8);
    obstacleBoxes_.reserve(64);
    receivers_.reserve(16);
    // Colliders and bodies join as their objects wake, which in a level is often during play.
    colliders_.reserve(1024);
    sweep_.reserve(1024);
    bodies_.reserve(64);
}

PhysicsWorld::~PhysicsWorld() {
    // Whatever is still registered is being torn down with the engine; make sure no component
    // keeps a slot into a world that is gone.
    for (auto& e : colliders_)
        if (Collider* c = e.collider.get()) c->worldSlot_ = -1;
    for (auto& b : bodies_)
        if (Rigidbody* r = b.get()) r->worldSlot_ = -1;
}

uint64_t PhysicsWorld::pairKey(uint32_t a, uint32_t b) {
    // The smaller serial goes in the high half, so (7, 3) and (3, 7) give the same key, and
    // sorting keys puts pairs with the earliest registered collider first.
    if (a > b) std::swap(a, b);
    return (uint64_t(a) << 32) | b;
}

bool PhysicsWorld::inMask(const Collider& c, uint32_t layerMask) {
    int layer = c.object().layer();
    // Shifting a 32-bit value by a negative count or by more than 31 is undefined, so such a layer
    // matches no mask.
    if (layer < 0 || layer > 31) return false;
    return (layerMask & (1u << layer)) != 0;
}

bool PhysicsWorld::live(const Entry& e) const {
    const Collider* c = e.collider.get();
    // The serial ties the entry to one registration: a collider that left and joined again has a
    // new number and does not pass for its old entry.
    return c && c->serial_ == e.serial && c->participates();
}

// Inlined: it runs for every collider in every query, and a call of its own shows in the cost.
[[gnu::always_inline]] inline bool PhysicsWorld::queried(const Entry& e, bool flat, uint32_t layerMask,
                                                         QueryTriggers triggers) const {
    if (!live(e)) return false;
    const Collider& c = *e.collider;
    if (c.is2D() != flat || !inMask(c, layerMask)) return false;
    return !(c.isTrigger && triggers == QueryTriggers::Ignore);
}

const WorldShape& PhysicsWorld::shapeOf(Entry& e) const {
    const Collider& c = *e.collider;
    uint32_t version = c.object().poseVersion();
    Collider::LocalShape local = c.localShape();
    // The local shape is compared as well as the pose, because fields such as `size` or `radius`
    // are public and can change without the object moving. The cache is written even during const
    // queries, so queries must not run on several threads at once.
    if (version != e.poseVersion || !(local == e.local)) {
        e.shape = worldShapeOf(c, local);
        e.poseVersion = version;
        e.local = local;
    }
    return e.shape;
}

// --- registration

void PhysicsWorld::add(Collider& c) {
    if (c.worldSlot_ >= 0) return;
    // A fresh number on every join means no contact from an earlier registration can match this
    // one, so an overlap after re-enabling counts as new.
    c.serial_ = nextSerial_++;
    c.worldSlot_ = int32_t(colliders_.size());
    Entry e;
    e.collider = &c;
    e.serial = c.serial_;
    colliders_.push_back(std::move(e));
}

void PhysicsWorld::remove(Collider& c) {
    if (c.worldSlot_ < 0) return;
    size_t i = size_t(c.worldSlot_);
    // Contacts are found by serial, so ending them here keeps a disabled collider from appearing
    // in `contacts_` until the next step.
    dropContactsOf(c.serial_);
    c.worldSlot_ = -1;
    // The last entry fills the gap, which keeps removal cheap but means its stored slot must be
    // updated. When the removed entry is itself the last, there is nothing to move.
    if (i != colliders_.size() - 1) {
        colliders_[i] = std::move(colliders_.back());
        if (Collider* moved = colliders_[i].collider.get()) moved->worldSlot_ = int32_t(i);
    }
    colliders_.pop_back();
}

void PhysicsWorld::add(Rigidbody& b) {
    if (b.worldSlot_ >= 0) return;
    b.worldSlot_ = int32_t(bodies_.size());
    bodies_.push_back(&b);
}

void PhysicsWorld::remove(Rigidbody& b) {
    if (b.worldSlot_ < 0) return;
    size_t i = size_t(b.worldSlot_);
    b.worldSlot_ = -1;
    if (i != bodies_.size() - 1) {
        bodies_[i] = bodies_.back();
        if (Rigidbody* moved = bodies_[i].get()) moved->worldSlot_ = int32_t(i);
    }
    bodies_.pop_back();
}

void PhysicsWorld::dropContactsOf(uint32_t serial) {
    // Erasing keeps the remaining keys in order, which the binary searches over `contacts_` depend
    // on.
    std::erase_if(contacts_, [serial](uint64_t key) {
        return uint32_t(key >> 32) == serial || uint32_t(key & 0xffffffffu) == serial;
    });
}

bool PhysicsWorld::inContact(const Collider& a, const Collider& b) const {
    // A collider keeps its old serial after leaving, so the slot is what tells whether it is
    // registered. The answer reflects the last contact search, less the pairs dropped since then.
    if (a.worldSlot_ < 0 || b.worldSlot_ < 0) return false;
    return std::binary_search(contacts_.begin(), contacts_.end(), pairKey(a.serial_, b.serial_));
}

// --- the step

void PhysicsWorld::step(float fixedDelta) {
    // A component freed without its onDisable (possible only when a callback re-activated an
    // object while it was being destroyed) leaves a dead handle behind: sweep those out first.
    for (size_t i = 0; i < colliders_.size();) {
        if (!colliders_[i].collider) {
            dropContactsOf(colliders_[i].serial);
            if (i + 1 != colliders_.size()) colliders_[i] = std::move(colliders_.back());
            colliders_.pop_back();
            if (i < colliders_.size())
                if (Collider* moved = colliders_[i].collider.get()) moved->worldSlot_ = int32_t(i);
            // The index stays put, because the entry just moved into this place has not been
            // checked yet.
            continue;
        }
        ++i;
    }
    std::erase_if(bodies_, [](const Ref<Rigidbody>& b) { return !b; });
    // Compacting shifts the bodies down, so every slot is renumbered; a stale one would make
    // `remove` take out the wrong body.
    for (size_t i = 0; i < bodies_.size(); ++i) bodies_[i]->worldSlot_ = int32_t(i);

    // Bodies move first so that contacts are found at their new places. With a zero or unusable
    // delta nothing moves, but contacts are still refreshed.
    if (fixedDelta > 0 && std::isfinite(fixedDelta)) moveBodies(fixedDelta);
    findContacts();
}

void PhysicsWorld::moveBodies(float dt) {
    std::vector<Obb>& own = ownBoxes_;
    std::vector<Obb>& obstacles = obstacleBoxes_;
    for (size_t bi = 0; bi < bodies_.size(); ++bi) {
        Rigidbody* body = bodies_[bi].get();
        if (!body || !body->isActiveAndEnabled() || body->destroyed() || body->isKinematic) {
            if (body) body->resting_ = false;
            continue;
        }
        // Gravity is added before the move, so a body falls already on its first step: from rest
        // with a delta of 0.02, the speed becomes -0.1962 and the drop about 0.0039.
        if (body->useGravity) body->velocity.y += kGravityY * dt;
        if (!finite(body->velocity)) body->velocity = Vec3(0);
        Vec3 move = body->velocity * dt;
        // A body with no movement keeps its `resting_` flag from the last step that moved it.
        if (move == Vec3(0)) continue;
        SceneObject& o = body->object();

        // The body's own solid boxes.
        own.clear();
        Vec3 ownMin{0}, ownMax{0};
        // Holds the smallest half extent of all the body's boxes; infinity lets the first box
        // replace it.
        float smallest = kInfiniteDistance;
        for (auto& e : colliders_) {
            if (!live(e) || &e.collider->object() != &o || e.collider->isTrigger) continue;
            const WorldShape& s = shapeOf(e);
            if (s.kind != WorldShape::Kind::Box) continue;
            if (own.empty()) {
                ownMin = s.min;
                ownMax = s.max;
            } else {
                ownMin = glm::min(ownMin, s.min);
                ownMax = glm::max(ownMax, s.max);
            }
            own.push_back(s.box);
            smallest = std::min({smallest, s.box.half.x, s.box.half.y, s.box.half.z});
        }
        // With no solid box there is nothing to stop, so the body takes its whole move unchecked.
        if (own.empty()) {
            o.setPosition(o.position() + move);
            body->resting_ = false;
            continue;
        }

        // Solid boxes of other objects within the swept bounds that the body does not already
        // overlap (it is free to move out of those).
        Vec3 sweptMin = glm::min(ownMin, ownMin + move), sweptMax = glm::max(ownMax, ownMax + move);
        obstacles.clear();
        for (auto& e : colliders_) {
            if (!live(e) || e.collider->isTrigger || e.collider->is2D() || &e.collider->object() == &o)
                continue;
            const WorldShape& s = shapeOf(e);
            // The cheap bounds test comes first, so the exact box tests run only for obstacles the
            // move could reach.
            if (s.kind != WorldShape::Kind::Box || !boundsOverlap(sweptMin, sweptMax, s.min, s.max)) continue;
            bool already = false;
            for (const Obb& b : own)
                if (overlaps(b, s.box)) {
                    already = true;
                    break;
                }
            if (!already) obstacles.push_back(s.box);
        }

        // Tells whether the body would hit an obstacle after the fraction `f` of its move. The
        // boxes are shifted from where they started, not from the last position tried, so
        // fractions can be tested in any order.
        auto blockedAt = [&](float f) {
            Vec3 by = move * f;
            for (const Obb& b : own) {
                Obb moved = shifted(b, by);
                for (const Obb& ob : obstacles)
                    if (overlaps(moved, ob)) return true;
            }
            return false;
        };

        float fraction = 1.0f;
        bool blocked = false;
        if (!obstacles.empty()) {
            float length = glm::length(move);
            int substeps = 1;
            // `smallest` is a half extent, so it is doubled before the fraction applies. With a
            // half extent of 0.1 the spacing is at most 0.1, and a move of 0.35 needs 4 checks, at
            // 0.25, 0.5, 0.75 and 1 of the way. The test guards the division against a box with no
            // thickness.
            if (smallest > 0)
                substeps =
                    std::clamp(int(std::ceil(length / (smallest * 2 * kSubstepFraction))), 1, kMaxSubsteps);
            for (int k = 1; k <= substeps; ++k) {
                float hi = float(k) / float(substeps);
                if (!blockedAt(hi)) continue;
                float lo = float(k - 1) / float(substeps);
                // Throughout the search `lo` is free and `hi` is blocked. If the third of four
                // checks hits, the search runs between 0.5 and 0.75 and tries 0.625 first. For the
                // first check `lo` is 0, which is free because boxes overlapped at the start were
                // left out of the obstacles.
                for (int it = 0; it < kBisections; ++it) {
                    float mid = (lo + hi) * 0.5f;
                    (blockedAt(mid) ? hi : lo) = mid;
                }
                // The free end is taken, not the blocked one: a body left overlapping the shelf
                // would have that shelf ignored on the next step and fall through it.
                fraction = lo;
                blocked = true;
                break;
            }
        }
        o.setPosition(o.position() + move * fraction);
        // The whole velocity goes, sideways parts included, so a body does not slide along what it
        // lands on.
        if (blocked) body->velocity = Vec3(0);
        body->resting_ = blocked;
    }
}

void PhysicsWorld::findContacts() {
    // Holds indices into `colliders_`, not entries, so sorting is cheap. Filling it also refreshes
    // each shape through `shapeOf`, which lets the sort and the sweep below read `shape` directly.
    sweep_.clear();
    for (uint32_t i = 0; i < colliders_.size(); ++i) {
        Entry& e = colliders_[i];
        if (!live(e)) continue;
        if (shapeOf(e).kind == WorldShape::Kind::None) continue;
        sweep_.push_back(i);
    }
    std::sort(sweep_.begin(), sweep_.end(), [this](uint32_t a, uint32_t b) {
        const Entry& ea = colliders_[a];
        const Entry& eb = colliders_[b];
        if (ea.shape.min.x != eb.shape.min.x) return ea.shape.min.x < eb.shape.min.x;
        // Equal left edges fall back to the serial, which gives the same order whatever the list
        // order is.
        return ea.serial < eb.serial;
    });

    nextContacts_.clear();
    pending_.clear();
    for (size_t i = 0; i < sweep_.size(); ++i) {
        Entry& a = colliders_[sweep_[i]];
        for (size_t j = i + 1; j < sweep_.size(); ++j) {
            Entry& b = colliders_[sweep_[j]];
            // Entries are sorted by left edge, so once one starts beyond the right edge of `a`,
            // all later ones do too. If `a` spans 0 to 2, a start at 2.5 ends the loop, while one
            // at exactly 2 is still tested.
            if (b.shape.min.x > a.shape.max.x) break;
            Collider& ca = *a.collider;
            Collider& cb = *b.collider;
            if (!ca.isTrigger && !cb.isTrigger) continue;
            if (&ca.object() == &cb.object()) continue;
            if (!overlaps(a.shape, b.shape)) continue;
            uint64_t key = pairKey(a.serial, b.serial);
            nextContacts_.push_back(key);
            // `contacts_` still holds the previous set here, so a pair that goes on overlapping is
            // kept but not reported again.
            if (!std::binary_search(contacts_.begin(), contacts_.end(), key)) {
                // Puts the lower serial first, matching the high half of the key; `report` relies
                // on this when it checks each collider against its half.
                bool aFirst = a.serial < b.serial;
                pending_.push_back({key, aFirst ? a.collider : b.collider, aFirst ? b.collider : a.collider});
            }
        }
    }
    // The sweep meets each pair once, so sorting is all that keeps the set a set.
    std::sort(nextContacts_.begin(), nextContacts_.end());
    // Swapped in before any report, so a handler that calls `inContact` sees this step's contacts,
    // and a collider switched off by a handler loses its pairs from the current set. The old
    // buffer is reused next step.
    contacts_.swap(nextContacts_);
    // Reports go out in order of registration, independent of where the objects lie along X.
    std::sort(pending_.begin(), pending_.end(),
              [](const Pending& x, const Pending& y) { return x.key < y.key; });
    // Reports run game code, which may switch colliders off (ending their contacts) or on; only
    // this function fills `pending_`, so it stays put while they run.
    for (const Pending& p : pending_) report(p);
    pending_.clear();
}

namespace {

// The receivers sit in `scratch` from where it ended on, and it is cut back there: a handler may
// destroy its neighbours, so they are held by handle and read by index.
void deliver(SceneObject& target, const Ref<Collider>& other, std::vector<Ref<Component>>& scratch) {
    const size_t begin = scratch.size();
    // The list is taken before any handler runs, so a component added by a handler does not hear
    // of this contact.
    for (int i = 0; i < target.componentCount(); ++i) scratch.emplace_back(target.componentAt(i));
    for (size_t i = begin; i < scratch.size(); ++i) {
        Component* c = scratch[i].get();
        Collider* o = other.get();
        // Once the other collider has been destroyed there is nothing valid to pass, so the
        // remaining receivers are skipped.
        if (!o) break;
        if (c && c->isActiveAndEnabled() && !c->destroyed()) c->onTriggerEnter(*o);
    }
    scratch.resize(begin);
}

}  // namespace

void PhysicsWorld::report(const Pending& p) {
    Collider* a = p.first.get();
    Collider* b = p.second.get();
    uint32_t sa = uint32_t(p.key >> 32), sb = uint32_t(p.key & 0xffffffffu);
    // The slot check catches a collider that has left, and the serial check one that has left and
    // joined again since the pair was found.
    bool current = a && b && a->worldSlot_ >= 0 && b->worldSlot_ >= 0 && a->serial_ == sa &&
                   b->serial_ == sb && a->participates() && b->participates();
    if (!current) {
        // Switched off, destroyed or re-registered by an earlier report: this contact never happened.
        if (auto at = std::lower_bound(contacts_.begin(), contacts_.end(), p.key);
            at != contacts_.end() && *at == p.key)
            contacts_.erase(at);
        return;
    }
    // Both objects are held by handle before the first delivery, since a handler there may destroy
    // either of them.
    Ref<SceneObject> first(&a->object());
    Ref<SceneObject> second(&b->object());
    // Once reported, both sides hear of the contact, whatever the first side's handlers do to the
    // colliders; components that are no longer live are skipped one by one.
    if (SceneObject* o = first.get()) deliver(*o, p.second, receivers_);
    if (SceneObject* o = second.get()) deliver(*o, p.first, receivers_);
}

// --- queries

template <class OnHit>
void PhysicsWorld::castBoxes(const Ray& ray, const Vec3& dir, float maxDistance, uint32_t layerMask,
                             QueryTriggers triggers, OnHit&& onHit) const {
    float limit = maxDistance;
    for (auto& e : colliders_) {
        if (!queried(e, false, layerMask, triggers)) continue;
        const WorldShape& s = shapeOf(e);
        if (s.kind != WorldShape::Kind::Box) continue;
        if (!rayAabb(ray.origin, dir, s.min, s.max, limit)) continue;
        float d;
        Vec3 n;
        if (!rayBox(ray.origin, dir, s.box, limit, d, n)) continue;
        // The callback decides how far later boxes may lie: `raycast` returns its nearest distance
        // to narrow the search, while `raycastAll` returns the full distance to keep every hit.
        limit = onHit(e, d, n);
    }
}

std::optional<RaycastHit> PhysicsWorld::raycast(const Ray& ray, float maxDistance, uint32_t layerMask,
                                                QueryTriggers triggers) const {
    std::optional<RaycastHit> best;
    uint32_t bestSerial = 0;
    Vec3 dir;
    if (!unitDirection(ray, dir) || !(maxDistance >= 0)) return best;
    // Once something is hit only a collider at least as near can win, so the best distance
    // limits the colliders after it.
    castBoxes(ray, dir, maxDistance, layerMask, triggers, [&](const Entry& e, float d, const Vec3& n) {
        // At equal distance the lower serial wins, so the result does not depend on the list
        // order, which changes with every removal from the middle.
        if (best && (d > best->distance || (d == best->distance && e.serial > bestSerial)))
            return best->distance;
        best = RaycastHit{e.collider, &e.collider->object(), ray.origin + dir * d, d, n};
        bestSerial = e.serial;
        return d;
    });
    return best;
}

std::vector<RaycastHit> PhysicsWorld::raycastAll(const Ray& ray, float maxDistance, uint32_t layerMask,
                                                 QueryTriggers triggers) const {
    std::vector<std::pair<uint32_t, RaycastHit>> found;
    std::vector<RaycastHit> out;
    Vec3 dir;
    if (!unitDirection(ray, dir) || !(maxDistance >= 0)) return out;
    castBoxes(ray, dir, maxDistance, layerMask, triggers, [&](const Entry& e, float d, const Vec3& n) {
        found.push_back(
            {e.serial, RaycastHit{e.collider, &e.collider->object(), ray.origin + dir * d, d, n}});
        return maxDistance;
    });
    // Hits come out nearest first, with equal distances in order of registration; the serial is
    // carried along only for this sort.
    std::sort(found.begin(), found.end(), [](const auto& x, const auto& y) {
        if (x.second.distance != y.second.distance) return x.second.distance < y.second.distance;
        return x.first < y.first;
    });
    out.reserve(found.size());
    for (auto& f : found) out.push_back(std::move(f.second));
    return out;
}

std::optional<RaycastHit2D> PhysicsWorld::raycast2D(Vec2 origin, Vec2 direction, float distance,
                                                    uint32_t layerMask, QueryTriggers triggers) const {
    std::optional<RaycastHit2D> best;
    float bestZ = 0;
    uint32_t bestSerial = 0;
    if (!std::isfinite(origin.x) || !std::isfinite(origin.y) || !std::isfinite(direction.x) ||
        !std::isfinite(direction.y) || !(distance >= 0))
        return best;
    float len = glm::length(direction);
    // A zero direction is accepted here, unlike in the 3D casts, and stays a zero vector instead
    // of being divided by its length.
    Vec2 dir = len > 0 ? direction / len : Vec2(0);
    for (auto& e : colliders_) {
        if (!queried(e, true, layerMask, triggers)) continue;
        const WorldShape& s = shapeOf(e);
        if (s.kind != WorldShape::Kind::Flat) continue;
        float d;
        Vec2 n;
        if (!rayFlat(origin, dir, s.flat, distance, d, n)) continue;
        if (best) {
            if (d > best->distance) continue;
            // Flat shapes can share a distance while lying at different depths. The smaller Z then
            // wins, so -1 beats 0, and the serial settles what is still equal.
            if (d == best->distance && (s.flat.z > bestZ || (s.flat.z == bestZ && e.serial > bestSerial)))
                continue;
        }
        // The downcast holds because `queried` was asked for flat colliders only, and those derive
        // from `Collider2D`.
        best = RaycastHit2D{Ref<Collider2D>(static_cast<Collider2D*>(e.collider.get())),
                            &e.collider->object(), origin + dir * d, d, n};
        bestZ = s.flat.z;
        bestSerial = e.serial;
    }
    return best;
}

Collider2D* PhysicsWorld::overlapPoint2D(Vec2 point, uint32_t layerMask, QueryTriggers triggers) const {
    Collider2D* best = nullptr;
    float bestZ = 0;
    uint32_t bestSerial = 0;
    if (!std::isfinite(point.x) || !std::isfinite(point.y)) return nullptr;
    for (auto& e : colliders_) {
        if (!queried(e, true, layerMask, triggers)) continue;
        const WorldShape& s = shapeOf(e);
        if (s.kind != WorldShape::Kind::Flat || !flatContains(s.flat, point)) continue;
        // Among shapes containing the point, the smallest Z wins, then the lowest serial.
        if (best && (s.flat.z > bestZ || (s.flat.z == bestZ && e.serial > bestSerial))) continue;
        best = static_cast<Collider2D*>(e.collider.get());
        bestZ = s.flat.z;
        bestSerial = e.serial;
    }
    return best;
}

std::optional<RaycastHit> PhysicsWorld::pick(const Ray& ray, float maxDistance, uint32_t layerMask) const {
    // The nearest 3D box sets the mark that the flat shapes below must beat. Triggers are included
    // in both halves, so they can be picked.
    std::optional<RaycastHit> best = raycast(ray, maxDistance, layerMask, QueryTriggers::Collide);
    Vec3 dir;
    if (!unitDirection(ray, dir)) return best;
    if (std::abs(dir.z) < 1e-6f) return best;  // the ray runs along the 2D plane: it crosses nothing
    // The box's serial is carried over so that ties between a box and a flat shape follow the same
    // rule as ties between boxes.
    uint32_t bestSerial = best ? best->collider->serial_ : 0;
    for (auto& e : colliders_) {
        if (!queried(e, true, layerMask, QueryTriggers::Collide)) continue;
        const WorldShape& s = shapeOf(e);
        if (s.kind != WorldShape::Kind::Flat) continue;
        // Since `dir` has unit length, `t` is a true distance and can be compared with the box
        // hit. From Z -10 towards a shape at Z 0, straight on gives 10, and a slanted ray with
        // `dir.z` 0.5 gives 20.
        float t = (s.flat.z - ray.origin.z) / dir.z;
        if (t < 0 || t > maxDistance) continue;
        Vec3 p = ray.origin + dir * t;
        if (!flatContains(s.flat, {p.x, p.y})) continue;
        if (best && (t > best->distance || (t == best->distance && e.serial > bestSerial))) continue;
        // The normal points back against the ray, so a flat shape can be picked from either side.
        best = RaycastHit{e.collider, &e.collider->object(), p, t, Vec3(0, 0, dir.z > 0 ? -1.0f : 1.0f)};
        bestSerial = e.serial;
    }
    return best;
}

// --- layers

bool PhysicsWorld::defineLayer(int index, std::string name) {
    if (index < 0 || index > 31) {
        logWarning("physics: layer index %d is outside 0..31", index);
        return false;
    }
    // Names must be unique for `nameToLayer` to have one answer. A layer may be given its own name
    // again, and an empty name is exempt from the check.
    for (int i = 0; i < 32; ++i)
        if (i != index && !name.empty() && layerNames_[i] == name) {
            logWarning("physics: layer name '%s' is already layer %d", name.c_str(), i);
            return false;
        }
    layerNames_[index] = std::move(name);
    return true;
}

int PhysicsWorld::nameToLayer(std::string_view name) const {
    if (name.empty()) return -1;
    for (int i = 0; i < 32; ++i)
        if (layerNames_[i] == name) return i;
    return -1;
}

const std::string& PhysicsWorld::layerToName(int index) const {
    static const std::string none;
    // The result is a reference, so an index out of range needs a string that outlives the call.
    return index < 0 || index > 31 ? none : layerNames_[index];
}

uint32_t PhysicsWorld::layerMask(std::initializer_list<std::string_view> names) const {
    uint32_t mask = 0;
    for (std::string_view n : names) {
        // An unknown name is logged and adds no bit, so the other names still count: layers 0 and
        // 3 give 1 + 8 = 9. If no name is known the mask is 0, which matches no collider.
        int i = nameToLayer(n);
        if (i < 0)
            logWarning("physics: no layer named '%.*s'", int(n.size()), n.data());
        else
            mask |= 1u << i;
    }
    return mask;
}

}  // namespace fb
