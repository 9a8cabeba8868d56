/*
 * Keeps a tree of owned objects together with the state derived from it: which objects are active
 * and where they stand in the world. Activity flows down from a live scene through refreshActive,
 * which wakes, enables and disables components; setParent runs it again after a move. A pose
 * change marks the subtree dirty, and the next matrix read rebuilds it through the parents.
 * Callbacks run inside these calls and may change the same tree, so flags are set before them.
 */
#include "platform/core/scene_object.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/schedule/scheduler.h"

namespace fb {

Scene::~Scene() = default;

SceneObject::SceneObject(std::string name) : name_(std::move(name)) {}

SceneObject::~SceneObject() {
    ++hierarchyEpoch_;
}

Engine& Component::engine() const {
    return Engine::current();
}

void Component::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    Engine& e = Engine::current();
    if (enabled) {
        if (owner_->activeInHierarchy_ && awoken_ && !dead_ && !live_) {
            e.componentBecameLive(*this);
            onEnable();
        }
    } else if (live_) {
        e.componentStoppedLive(*this);
        onDisable();
    }
}

void SceneObject::attach(std::unique_ptr<Component> component, uint16_t flags) {
    Component* c = component.get();
    c->owner_ = this;
    c->flags_ = flags;
    components_.push_back(std::move(component));
    if (!activeInHierarchy_ || dead_) return;
    // Set before awake, so a setEnabled call made inside it can already bring the component live.
    // The test after awake therefore looks at the flags and the object's activity afresh.
    c->awoken_ = true;
    c->awake();
    if (c->enabled_ && activeInHierarchy_ && !c->dead_ && !c->live_) {
        Engine::current().componentBecameLive(*c);
        c->onEnable();
    }
}

void SceneObject::setActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    refreshActive();
}

// A staged root has neither parent nor scene, so it counts as inactive whatever its own flag says.
// An unchanged result skips the whole subtree, since children depend only on this value and their
// own flags.
void SceneObject::refreshActive() {
    bool parentLive = parent_ ? parent_->activeInHierarchy_ : (scene_ && scene_->live_);
    bool now = parentLive && activeSelf_;
    if (now == activeInHierarchy_) return;
    activeInHierarchy_ = now;
    Engine& e = Engine::current();
    if (now) {
        // Components and children may be added while this runs (they are then handled by
        // addComponent/createObject themselves); a callback may also deactivate us again, in
        // which case that deactivation has already sent the matching callbacks.
        for (size_t i = 0; i < components_.size(); ++i) {
            Component* c = components_[i].get();
            if (c->dead_) continue;
            if (!c->awoken_) {
                c->awoken_ = true;
                c->awake();
                if (!activeInHierarchy_) return;
            }
            if (c->enabled_ && !c->live_ && !c->dead_) {
                e.componentBecameLive(*c);
                c->onEnable();
                if (!activeInHierarchy_) return;
            }
        }
        for (size_t i = 0; i < children_.size(); ++i) {
            children_[i]->refreshActive();
            if (!activeInHierarchy_) return;
        }
    } else {
        for (size_t i = 0; i < components_.size(); ++i) {
            Component* c = components_[i].get();
            // Stands outside the live test, so routines of a disabled component are stopped too.
            e.scheduler().stopAll(c);
            if (c->live_) {
                e.componentStoppedLive(*c);
                c->onDisable();
                // onDisable may have switched the object on again; that nested refresh has dealt
                // with the components and children, so going on would stop what just started.
                if (activeInHierarchy_) return;
            }
        }
        for (size_t i = 0; i < children_.size(); ++i) {
            children_[i]->refreshActive();
            if (activeInHierarchy_) return;
        }
    }
}

// Only flags and the epoch change here: no callback runs and nothing is freed, so pointers into
// the subtree stay valid after the call.
void SceneObject::markDead() {
    ++hierarchyEpoch_;
    dead_ = true;
    for (auto& c : components_) c->dead_ = true;
    for (auto& ch : children_) ch->markDead();
}

SceneObject* SceneObject::child(int index) const {
    if (index < 0 || index >= int(children_.size())) return nullptr;
    return children_[size_t(index)].get();
}

SceneObject& SceneObject::root() {
    SceneObject* o = this;
    while (o->parent_) o = o->parent_;
    return *o;
}

Scene* SceneObject::scene() const {
    const SceneObject* o = this;
    while (o->parent_) o = o->parent_;
    return o->scene_;
}

bool SceneObject::isChildOf(const SceneObject& ancestor) const {
    for (const SceneObject* o = parent_; o; o = o->parent_)
        if (o == &ancestor) return true;
    return false;
}

// For "a/b" the first pass takes "a" and leaves "b"; the second finds no slash and empties the
// path. An empty path gives this object itself, and among children of the same name the first
// wins.
SceneObject* SceneObject::find(std::string_view path) const {
    const SceneObject* at = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const SceneObject* next = nullptr;
        for (auto& ch : at->children_)
            if (ch->name_ == part) {
                next = ch.get();
                break;
            }
        if (!next) return nullptr;
        at = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<SceneObject*>(at);
}

// Needs a parent or a scene. On return parent_ and scene_ still name the old place, so the caller
// has to set both.
std::unique_ptr<SceneObject> SceneObject::detach() {
    ++hierarchyEpoch_;
    auto& list = parent_ ? parent_->children_ : scene_->roots_;
    auto it = std::find_if(list.begin(), list.end(), [this](auto& p) { return p.get() == this; });
    std::unique_ptr<SceneObject> self = std::move(*it);
    list.erase(it);
    return self;
}

int SceneObject::siblingIndex() const {
    if (!parent_ && !scene_) return 0;
    auto& list = parent_ ? parent_->children_ : scene_->roots_;
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == this) return int(i);
    return 0;
}

void SceneObject::setSiblingIndex(int index) {
    if (!parent_ && !scene_) return;
    auto& list = parent_ ? parent_->children_ : scene_->roots_;
    int from = siblingIndex();
    index = std::clamp(index, 0, int(list.size()) - 1);
    if (from == index) return;
    // The index counts after removal: moving A to 2 in A B C D leaves B C D, then gives B C A D.
    auto self = std::move(list[size_t(from)]);
    list.erase(list.begin() + from);
    list.insert(list.begin() + index, std::move(self));
}

void SceneObject::setParent(SceneObject* parent, bool worldPositionStays) {
    if (parent == parent_ && (parent || scene_)) return;
    for (SceneObject* p = parent; p; p = p->parent_)
        if (p == this) return;  // would make a cycle
    // Read before detaching, while the old parent chain still defines the world pose and the
    // scene.
    Vec3 worldPos = position();
    Quat worldRot = rotation();
    Vec3 worldScale = lossyScale();
    Scene* home = scene();
    std::unique_ptr<SceneObject> self;
    if (parent_ || scene_) self = detach();
    SceneObject* raw = self.get();
    if (!raw) return;  // a staged root has no owner to move from
    if (parent) {
        parent_ = parent;
        scene_ = nullptr;
        parent->children_.push_back(std::move(self));
    } else {
        parent_ = nullptr;
        scene_ = home;
        home->roots_.push_back(std::move(self));
    }
    if (worldPositionStays) {
        if (parent) {
            localPosition_ = Vec3(parent->worldToLocal() * Vec4(worldPos, 1));
            localRotation_ = glm::normalize(glm::inverse(parent->rotation()) * worldRot);
            Vec3 ps = parent->lossyScale();
            // A world scale of 6 under a parent scale of 2 becomes 3. An axis the parent flattens
            // to 0 cannot be undone, so it gets 0 instead of a division by zero.
            localScale_ = Vec3(ps.x != 0 ? worldScale.x / ps.x : 0, ps.y != 0 ? worldScale.y / ps.y : 0,
                               ps.z != 0 ? worldScale.z / ps.z : 0);
        } else {
            localPosition_ = worldPos;
            localRotation_ = worldRot;
            localScale_ = worldScale;
        }
    }
    markPoseDirty();
    refreshActive();
}

// --- transform

void SceneObject::markPoseDirty() {
    // Invariant: below a dirty object everything is dirty, so an already dirty object has nothing
    // more to mark.
    if (worldDirty_) return;
    worldDirty_ = true;
    for (auto& ch : children_) ch->markPoseDirty();
}

void SceneObject::setLocalRotation(const Quat& q) {
    localRotation_ = glm::normalize(q);
    markPoseDirty();
}

// Rebuilding goes through the parent first, so no clean object is left under a dirty one;
// markPoseDirty relies on that to stop early. A point is scaled, turned, then moved: for an
// unrotated root with scale 2 and position 5, local x 1 lands at 7.
const Mat4& SceneObject::localToWorld() const {
    if (worldDirty_) {
        Mat4 local = glm::translate(Mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
                     glm::scale(Mat4(1.0f), localScale_);
        world_ = parent_ ? parent_->localToWorld() * local : local;
        worldDirty_ = false;
        ++poseVersion_;
    }
    return world_;
}

uint32_t SceneObject::poseVersion() const {
    // Brings a pending change into the count; without this, an object moved but not yet read would
    // still report its old version.
    localToWorld();
    return poseVersion_;
}

Mat4 SceneObject::worldToLocal() const {
    return glm::inverse(localToWorld());
}

Vec3 SceneObject::position() const {
    return Vec3(localToWorld()[3]);
}

void SceneObject::setPosition(const Vec3& p) {
    setLocalPosition(parent_ ? Vec3(parent_->worldToLocal() * Vec4(p, 1)) : p);
}

Quat SceneObject::rotation() const {
    return parent_ ? parent_->rotation() * localRotation_ : localRotation_;
}

void SceneObject::setRotation(const Quat& q) {
    setLocalRotation(parent_ ? glm::inverse(parent_->rotation()) * q : q);
}

Vec3 SceneObject::lossyScale() const {
    return parent_ ? parent_->lossyScale() * localScale_ : localScale_;
}

Vec3 SceneObject::transformPoint(const Vec3& p) const {
    return Vec3(localToWorld() * Vec4(p, 1));
}

Vec3 SceneObject::inverseTransformPoint(const Vec3& p) const {
    return Vec3(worldToLocal() * Vec4(p, 1));
}

void SceneObject::translate(const Vec3& delta, Space space) {
    setPosition(position() + (space == Space::Self ? rotation() * delta : delta));
}

void SceneObject::rotate(const Vec3& eulerDegrees, Space space) {
    Quat q = quatFromEuler(eulerDegrees);
    // Multiplying on the right turns about the object's own axes, on the left about the world's.
    if (space == Space::Self)
        setLocalRotation(localRotation_ * q);
    else
        setRotation(q * rotation());
}

void SceneObject::rotate(const Vec3& axis, float degrees, Space space) {
    Quat q = angleAxis(degrees, axis);
    if (space == Space::Self)
        setLocalRotation(localRotation_ * q);
    else
        setRotation(q * rotation());
}

// Position and rotation turn by the same angle: from (1, 0, 0), 90 degrees about Y round the
// origin leads to (0, 0, -1).
void SceneObject::rotateAround(const Vec3& point, const Vec3& axis, float degrees) {
    Quat q = angleAxis(degrees, axis);
    setPosition(point + q * (position() - point));
    setRotation(q * rotation());
}

void SceneObject::lookAt(const Vec3& target, const Vec3& worldUp) {
    Vec3 dir = target - position();
    // A target at the object's own position gives no direction, and normalising it would divide by
    // zero, so the rotation stays as it is.
    if (glm::length(dir) < 1e-9f) return;
    setRotation(glm::quatLookAtLH(glm::normalize(dir), worldUp));
}

}  // namespace fb
