#pragma once
// The fluent face: a function per property that starts a tween, and a small handle whose setters
// chain.
//
//   tw::move(tool, point, 0.75f).delay(0.75f);
//   tw::scale(playButton, 1.15f, 0.5f).from().ease(Ease::Linear).loops(-1, LoopType::Yoyo);
//   tw::sequence().appendInterval(0.6f).appendCallback([this] { showText(); })
//       .append(tw::anchorPosX(banner, 0, 0.3f)).appendInterval(1.2f).append(tw::anchorPosX(banner, 1100,
//       0.3f));
//
// Rules of this face (on top of those of the core, tween_manager.h):
// - Default curve out-quad, for tweens and for the steps of sequences. No delay, one play.
// - Setters apply from the tween's next step; as a tween first advances in the frame after the
//   one in which it was made, everything set in the same frame applies from its start.
// - Tweens on the same target run side by side; nothing replaces anything. `tw::kill(target)`
//   stops this face's tweens on exactly that object or component (not those of its children or
//   of the components on it), `kill(target, true)` first sets their end values and runs their
//   completions, in creation order.
// - Deactivating the target's object does not stop its tweens (the same on both faces).
// - A material is not a scene object: a material tween holds the material weakly and also belongs
//   to the scene in which it was made (or to what it is linked to). For a renderer's own copy of a
//   material, make the copy first and pass its handle: `r.material(0); tw::color(r.sharedMaterial(0), ...)`.
// - A handle that has outlived its tween (or its engine) reads as inactive; its setters do nothing.

#include <functional>
#include <vector>

#include "platform/core/math.h"
#include "platform/render/render_model.h"
#include "platform/tween/ease.h"
#include "platform/tween/tween_manager.h"

namespace fb {

class SceneObject;
class Graphic;
class Image;
class CanvasGroup;
class RectTransform;
class SpriteRenderer;

namespace tw {

// What a tween and a sequence share: the handle, and the settings and controls that mean the same
// for both. The setters return the handle they were called on (`Self`), so a chain keeps its type.
template <class Self>
class HandleBase {
  public:
    Self delay(float seconds) const;
    Self onComplete(std::function<void()> fn) const;
    Self onUpdate(std::function<void()> fn) const;
    // Real time: keeps going with a time scale of 0.
    Self unscaled(bool on = true) const;
    // Also dies, silently, with `owner`.
    Self link(SceneObject& owner) const;
    Self link(Component& owner) const;

    void kill(bool complete = false) const;
    void pause() const;
    void play() const;
    bool isActive() const;
    bool isPaused() const;
    TweenId id() const { return id_; }

  protected:
    HandleBase() = default;
    explicit HandleBase(TweenId id) : id_(id) {}

  private:
    TweenId id_;
};

class Tween : public HandleBase<Tween> {
  public:
    Tween() = default;
    explicit Tween(TweenId id) : HandleBase(id) {}

    Tween ease(Ease curve) const;
    // `count` plays (-1 for ever).
    Tween loops(int count, LoopType type = LoopType::Restart) const;
    // The value given becomes the start; the end is the target's value when the tween starts.
    Tween from() const;
    // The value given is added to the start value.
    Tween relative() const;
};

class Sequence : public HandleBase<Sequence> {
  public:
    Sequence() = default;
    explicit Sequence(TweenId id) : HandleBase(id) {}

    Sequence append(const Tween& step) const;
    // Starts together with the step appended (or joined, or inserted) last.
    Sequence join(const Tween& step) const;
    Sequence insert(float at, const Tween& step) const;
    Sequence appendInterval(float seconds) const;
    Sequence prependInterval(float seconds) const;
    Sequence appendCallback(std::function<void()> fn) const;
    Sequence insertCallback(float at, std::function<void()> fn) const;

    // Sequences loop by restarting.
    Sequence loops(int count) const;

    operator Tween() const { return Tween(id()); }  // NOLINT: a sequence is a tween for storage and kill
};

// Defined in fluent.cpp for the two handles.
extern template class HandleBase<Tween>;
extern template class HandleBase<Sequence>;

// --- transforms (world, then local)
Tween move(SceneObject& target, const Vec3& to, float duration);
Tween moveX(SceneObject& target, float to, float duration);
Tween moveY(SceneObject& target, float to, float duration);
Tween moveZ(SceneObject& target, float to, float duration);
Tween localMove(SceneObject& target, const Vec3& to, float duration);
Tween localMoveX(SceneObject& target, float to, float duration);
Tween localMoveY(SceneObject& target, float to, float duration);
Tween localMoveZ(SceneObject& target, float to, float duration);
// Euler degrees; `Shortest` turns the short way round, `Euler` interpolates each angle (turns
// past 360 degrees), the `Add` modes add the angles to the start rotation.
Tween rotate(SceneObject& target, const Vec3& eulerDegrees, float duration,
             RotateMode mode = RotateMode::Shortest);
Tween localRotate(SceneObject& target, const Vec3& eulerDegrees, float duration,
                  RotateMode mode = RotateMode::Shortest);
Tween rotateQuaternion(SceneObject& target, const Quat& to, float duration);
Tween localRotateQuaternion(SceneObject& target, const Quat& to, float duration);
// Local scale.
Tween scale(SceneObject& target, const Vec3& to, float duration);
Tween scale(SceneObject& target, float uniform, float duration);
Tween scaleX(SceneObject& target, float to, float duration);
Tween scaleY(SceneObject& target, float to, float duration);
Tween scaleZ(SceneObject& target, float to, float duration);
// Through the points in world space, starting where the target is when the tween starts. The
// target moves at an even speed along the curve; `resolution` samples per segment measure it.
Tween path(SceneObject& target, std::vector<Vec3> points, float duration,
           PathType type = PathType::CatmullRom, int resolution = 10);

// --- colours and alphas
Tween color(Graphic& target, const Color& to, float duration);
Tween color(SpriteRenderer& target, const Color& to, float duration);
Tween color(const MaterialRef& target, const Color& to, float duration);
Tween fade(Graphic& target, float alpha, float duration);
Tween fade(SpriteRenderer& target, float alpha, float duration);
Tween fade(CanvasGroup& target, float alpha, float duration);
Tween fade(const MaterialRef& target, float alpha, float duration);
Tween fillAmount(Image& target, float to, float duration);

// --- UI rectangles
Tween anchorPos(RectTransform& target, const Vec2& to, float duration);
Tween anchorPosX(RectTransform& target, float to, float duration);
Tween anchorPosY(RectTransform& target, float to, float duration);

// --- values: `setter` receives each value. Belongs to the scene unless linked.
Tween value(float from, float to, float duration, std::function<void(float)> setter);

Sequence sequence();

// This face's tweens on exactly `target`. Returns how many were killed.
int kill(const Object& target, bool complete = false);
int kill(const MaterialRef& target, bool complete = false);
bool isTweening(const Object& target);
bool isTweening(const MaterialRef& target);

}  // namespace tw
}  // namespace fb
