#pragma once
// Scene objects: name, tag, layer, activity, hierarchy, transform and components in one class.
//
// Ownership: a scene owns its root objects, an object owns its children and its components.
// Anything that refers to an object from elsewhere keeps a `Ref`, never a raw pointer, unless the
// pointer only lives for the current call.
//
// Transform: local position, rotation (quaternion) and scale relative to the parent. The world
// matrix is cached and recomputed on demand after any change above it in the hierarchy.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"

namespace fb {

class Scene;
class Engine;

enum class Space { Self, World };

class SceneObject final : public Object {
  public:
    explicit SceneObject(std::string name);
    ~SceneObject() override;

    // --- identity
    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag) { tag_ = std::move(tag); }
    bool compareTag(std::string_view tag) const { return tag_ == tag; }
    int layer() const { return layer_; }
    void setLayer(int layer) { layer_ = layer; }

    // --- activity
    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    // Activating runs `awake`/`onEnable` for everything below that becomes active, inside this call;
    // deactivating sends `onDisable` only to what actually stops and stops their routines.
    void setActive(bool active);
    // Destroy was requested for this object or an ancestor; it is skipped from now on.
    bool destroyed() const { return dead_; }
    // Counts, for the whole process, the changes after which what was seen of an object may no
    // longer hold: a destroy requested, a deletion, a move to another parent. While it reads the
    // same, an object seen alive, not destroyed and a root (or not) still is, so a pointer checked
    // once need not be checked again (the tween step keeps its targets so). 32 bits: between two
    // readings a frame apart it cannot come round to the same value.
    static uint32_t hierarchyEpoch() { return hierarchyEpoch_; }

    // --- hierarchy
    SceneObject* parent() const { return parent_; }
    int childCount() const { return int(children_.size()); }
    // Room for `n` children, so that objects put under this one later take no storage then.
    void reserveChildren(int n) { children_.reserve(size_t(std::max(n, 0))); }
    // Child by index; null when out of range.
    SceneObject* child(int index) const;
    // Moves this object under `parent` (null: a root of the parent's scene, or of its own scene).
    // With `worldPositionStays` the world pose is kept and the local pose recomputed.
    void setParent(SceneObject* parent, bool worldPositionStays = true);
    int siblingIndex() const;
    void setSiblingIndex(int index);
    void setAsFirstSibling() { setSiblingIndex(0); }
    void setAsLastSibling() { setSiblingIndex(1 << 30); }
    // A descendant by name path "a/b/c" (each part a direct child's name); null when missing.
    SceneObject* find(std::string_view path) const;
    SceneObject& root();
    bool isChildOf(const SceneObject& ancestor) const;
    Scene* scene() const;

    // --- components
    template <class T, class... Args>
    T& addComponent(Args&&... args) {
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *owned;
        owned->typeKey_ = typeKeyOf<T>();
        attach(std::move(owned), callbackFlagsOf<T>());
        return ref;
    }
    // Is `c` a T? Final classes are told by their key alone, others by a dynamic cast.
    template <class T>
    static T* as(Component* c) {
        if constexpr (std::is_final_v<T>)
            return c->typeKey() == typeKeyOf<T>() ? static_cast<T*>(c) : nullptr;
        else
            return dynamic_cast<T*>(c);
    }
    template <class T>
    T* getComponent() const {
        for (auto& c : components_)
            if (!c->destroyed())
                if (auto* t = as<T>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> getComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (!c->destroyed())
                if (auto* t = as<T>(c.get())) out.push_back(t);
        return out;
    }
    // The first component of type T on this object or below it, depth first in child order.
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (auto* t = getComponent<T>()) return t;
        for (auto& ch : children_)
            if (auto* t = ch->getComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> getComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        collect<T>(out, includeInactive);
        return out;
    }
    // The same added to the end of `out`: a list made again and again keeps its storage.
    template <class T>
    void appendComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        collect<T>(out, includeInactive);
    }
    template <class T>
    T* getComponentInParent() const {
        for (const SceneObject* o = this; o; o = o->parent_)
            if (auto* t = o->getComponent<T>()) return t;
        return nullptr;
    }
    int componentCount() const { return int(components_.size()); }
    Component* componentAt(int i) const { return components_[size_t(i)].get(); }

    // --- transform (local)
    const Vec3& localPosition() const { return localPosition_; }
    // Inline: move tweens call it for every object they move, every frame.
    void setLocalPosition(const Vec3& p) {
        localPosition_ = p;
        if (!worldDirty_) markPoseDirty();
    }
    const Quat& localRotation() const { return localRotation_; }
    void setLocalRotation(const Quat& q);
    const Vec3& localScale() const { return localScale_; }
    // Inline for the same reason.
    void setLocalScale(const Vec3& s) {
        localScale_ = s;
        if (!worldDirty_) markPoseDirty();
    }
    Vec3 localEulerAngles() const { return eulerFromQuat(localRotation_); }
    void setLocalEulerAngles(const Vec3& e) { setLocalRotation(quatFromEuler(e)); }

    // --- transform (world)
    Vec3 position() const;
    void setPosition(const Vec3& p);
    Quat rotation() const;
    void setRotation(const Quat& q);
    Vec3 eulerAngles() const { return eulerFromQuat(rotation()); }
    void setEulerAngles(const Vec3& e) { setRotation(quatFromEuler(e)); }
    Vec3 lossyScale() const;
    const Mat4& localToWorld() const;
    Mat4 worldToLocal() const;
    Vec3 forward() const { return rotation() * kForward; }
    Vec3 up() const { return rotation() * kUp; }
    Vec3 right() const { return rotation() * kRight; }
    Vec3 transformPoint(const Vec3& p) const;
    Vec3 inverseTransformPoint(const Vec3& p) const;
    Vec3 transformDirection(const Vec3& d) const { return rotation() * d; }
    Vec3 inverseTransformDirection(const Vec3& d) const { return glm::inverse(rotation()) * d; }
    void translate(const Vec3& delta, Space space = Space::Self);
    // Rotates by Euler degrees (Z, X, Y) about the local axes or the world axes.
    void rotate(const Vec3& eulerDegrees, Space space = Space::Self);
    void rotate(const Vec3& axis, float degrees, Space space = Space::Self);
    void rotateAround(const Vec3& point, const Vec3& axis, float degrees);
    void lookAt(const Vec3& target, const Vec3& worldUp = kUp);
    // Bumped on every change of this object's world pose (own or an ancestor's).
    uint32_t poseVersion() const;

  private:
    friend class Engine;
    friend class Scene;
    friend class Component;

    void attach(std::unique_ptr<Component> component, uint16_t flags);
    // Recomputes activeInHierarchy below here and runs the callbacks of what changed.
    void refreshActive();
    void markDead();
    void markPoseDirty();
    std::unique_ptr<SceneObject> detach();
    template <class T>
    void collect(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy_) return;
        for (auto& c : components_)
            if (!c->destroyed())
                if (auto* t = as<T>(c.get())) out.push_back(t);
        for (auto& ch : children_) ch->collect<T>(out, includeInactive);
    }

    // What a moving object touches every frame (its flags, the pose it is given and the mark that its
    // world matrix is stale) shares the object's first cache line with its parent link; names, children
    // and components come after.
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool dead_ = false;
    mutable bool worldDirty_ = true;
    mutable uint32_t poseVersion_ = 1;
    SceneObject* parent_ = nullptr;  // owner; null for a root
    Vec3 localPosition_{0, 0, 0};
    Vec3 localScale_{1, 1, 1};
    Quat localRotation_{1, 0, 0, 0};
    int layer_ = 0;

    static inline uint32_t hierarchyEpoch_ = 0;

    Scene* scene_ = nullptr;  // set on roots only; null while staged for instantiation
    std::string name_;
    std::string tag_ = "Untagged";
    std::vector<std::unique_ptr<SceneObject>> children_;
    std::vector<std::unique_ptr<Component>> components_;
    mutable Mat4 world_{1.0f};
};

}  // namespace fb
