/*
 * Builds tweens and sequences through chained calls. Each maker packs property, target, end value
 * and duration into a TweenRequest, and the current TweenManager creates the tween and gives back
 * an id. The chained methods forward that id with one setting each and return a handle to the same
 * tween or sequence, so the state lives in the manager and not in the handle. Without a current
 * manager, makers return empty handles, settings are ignored and queries answer false or 0.
 */
#include "platform/tween/fluent.h"

#include "platform/core/scene_object.h"
#include "platform/ui/ui.h"

namespace fb::tw {

namespace {

// End values of every width travel in one Vec4. A single number sits in x, whichever axis or
// channel it is meant for, and the property says where it goes.
Vec4 scalar(float v) {
    return Vec4(v, 0, 0, 0);
}
Vec4 quat(const Quat& q) {
    // The same x, y, z, w order as the by-name face uses for its rotations.
    return Vec4(q.x, q.y, q.z, q.w);
}
Vec4 colour(const Color& c) {
    return Vec4(c.r, c.g, c.b, c.a);
}

// Tweens made in this file go through here to get the Fluent mark, by which kill and isTweening on
// an object find them. Unlike the by-name face, nothing is searched first, so two equal calls ask
// for two tweens.
Tween make(TweenRequest req) {
    TweenManager* m = TweenManager::current();
    if (!m) return {};
    req.face = TweenFace::Fluent;
    return Tween(m->create(std::move(req)));
}

Tween onObject(SceneObject& target, TweenProperty property, const Vec4& to, float duration) {
    // Designated initialisers have to follow the order in which TweenRequest declares its fields,
    // so reordering that struct breaks these helpers.
    return make({.property = property, .object = &target, .to = to, .duration = duration});
}

Tween onComponent(Component& target, TweenProperty property, const Vec4& to, float duration) {
    return make({.property = property, .component = &target, .to = to, .duration = duration});
}

// A material is passed as neither object nor component, so it has its own request field and its
// own overloads of kill and isTweening.
Tween onMaterial(const MaterialRef& target, TweenProperty property, const Vec4& to, float duration) {
    return make({.property = property, .material = target, .to = to, .duration = duration});
}

Tween rotation(SceneObject& target, TweenProperty property, const Vec3& euler, float duration,
               RotateMode mode) {
    // Shortest needs only the final orientation, so the angles become a quaternion. The other
    // modes keep raw degrees, since a full turn of 360 would be lost in a quaternion. The meaning
    // of `to` therefore depends on the mode, and both must be set together.
    const Vec4 to = mode == RotateMode::Shortest ? quat(quatFromEuler(euler)) : Vec4(euler, 0);
    return make(
        {.property = property, .object = &target, .to = to, .duration = duration, .rotateMode = mode});
}

}  // namespace

// --- what tweens and sequences share

template <class Self>
Self HandleBase<Self>::delay(float seconds) const {
    // The manager is looked up on every call instead of being kept in the handle, so a handle used
    // when there is none does nothing.
    if (TweenManager* m = TweenManager::current()) m->setDelay(id_, seconds);
    // Returns the concrete type, so a chain can go from a shared method to one that only Tween or
    // Sequence has, as in moveX(t, 2, 1).delay(0.5f).ease(curve).
    return Self(id_);
}

template <class Self>
Self HandleBase<Self>::onComplete(std::function<void()> fn) const {
    if (TweenManager* m = TweenManager::current()) m->setOnComplete(id_, std::move(fn));
    return Self(id_);
}

template <class Self>
Self HandleBase<Self>::onUpdate(std::function<void()> fn) const {
    if (TweenManager* m = TweenManager::current()) m->setOnUpdate(id_, std::move(fn));
    return Self(id_);
}

template <class Self>
Self HandleBase<Self>::unscaled(bool on) const {
    if (TweenManager* m = TweenManager::current()) m->setUnscaled(id_, on);
    return Self(id_);
}

template <class Self>
Self HandleBase<Self>::link(SceneObject& owner) const {
    if (TweenManager* m = TweenManager::current()) m->setLink(id_, owner);
    return Self(id_);
}

template <class Self>
Self HandleBase<Self>::link(Component& owner) const {
    if (TweenManager* m = TweenManager::current()) m->setLink(id_, owner);
    return Self(id_);
}

template <class Self>
void HandleBase<Self>::kill(bool complete) const {
    // Returns nothing, as pause and play do, so it can only end a chain.
    if (TweenManager* m = TweenManager::current()) m->kill(id_, complete);
}

template <class Self>
void HandleBase<Self>::pause() const {
    if (TweenManager* m = TweenManager::current()) m->pause(id_);
}

template <class Self>
void HandleBase<Self>::play() const {
    if (TweenManager* m = TweenManager::current()) m->play(id_);
}

template <class Self>
bool HandleBase<Self>::isActive() const {
    TweenManager* m = TweenManager::current();
    return m && m->isActive(id_);
}

template <class Self>
bool HandleBase<Self>::isPaused() const {
    TweenManager* m = TweenManager::current();
    // False also covers a missing manager, so it does not show that the tween is running.
    return m && m->isPaused(id_);
}

// The template's methods are defined in this source file, so other files link against the code
// generated here. A third handle type needs its own line, and new methods must be defined above
// these lines to be included.
template class HandleBase<Tween>;
template class HandleBase<Sequence>;

// --- Tween

Tween Tween::ease(Ease curve) const {
    if (TweenManager* m = TweenManager::current()) m->setEase(id(), curve);
    return *this;
}

Tween Tween::loops(int count, LoopType type) const {
    // The count goes to the manager unchanged. The by-name face uses the same call with -1 for its
    // endless loops.
    if (TweenManager* m = TweenManager::current()) m->setLoops(id(), count, type);
    return *this;
}

Tween Tween::from() const {
    // The value given to the maker becomes the start, as in the by-name scaleFrom: scale(t, 0.0f,
    // 1).from() grows from 0 to the scale the target has.
    if (TweenManager* m = TweenManager::current()) m->setFrom(id());
    return *this;
}

Tween Tween::relative() const {
    // The value becomes an offset, as in the by-name moveBy: with the target at x = 3 when the
    // tween starts, moveX(t, 2, 1).relative() ends at 5.
    if (TweenManager* m = TweenManager::current()) m->setRelative(id());
    return *this;
}

// --- Sequence

Sequence Sequence::append(const Tween& step) const {
    // The maker has already created the step as a tween in the manager, so only two ids are passed
    // to put it in the sequence.
    if (TweenManager* m = TweenManager::current()) m->append(id(), step.id());
    // The copy names the same sequence, so a chain may be split: s.append(a); s.append(b); adds
    // both steps to s even though the results are ignored.
    return *this;
}

Sequence Sequence::join(const Tween& step) const {
    if (TweenManager* m = TweenManager::current()) m->join(id(), step.id());
    return *this;
}

Sequence Sequence::insert(float at, const Tween& step) const {
    if (TweenManager* m = TweenManager::current()) m->insert(id(), at, step.id());
    return *this;
}

Sequence Sequence::appendInterval(float seconds) const {
    if (TweenManager* m = TweenManager::current()) m->appendInterval(id(), seconds);
    return *this;
}

Sequence Sequence::prependInterval(float seconds) const {
    if (TweenManager* m = TweenManager::current()) m->prependInterval(id(), seconds);
    return *this;
}

Sequence Sequence::appendCallback(std::function<void()> fn) const {
    if (TweenManager* m = TweenManager::current()) m->appendCallback(id(), std::move(fn));
    return *this;
}

Sequence Sequence::insertCallback(float at, std::function<void()> fn) const {
    if (TweenManager* m = TweenManager::current()) m->insertCallback(id(), at, std::move(fn));
    return *this;
}

Sequence Sequence::loops(int count) const {
    // Sequences only restart; unlike Tween::loops there is no type to choose.
    if (TweenManager* m = TweenManager::current()) m->setLoops(id(), count, LoopType::Restart);
    return *this;
}

// --- makers

Tween move(SceneObject& t, const Vec3& to, float d) {
    return onObject(t, TweenProperty::Position, Vec4(to, 0), d);
}
Tween moveX(SceneObject& t, float to, float d) {
    return onObject(t, TweenProperty::PositionX, scalar(to), d);
}
Tween moveY(SceneObject& t, float to, float d) {
    return onObject(t, TweenProperty::PositionY, scalar(to), d);
}
// moveZ(t, 5, 1) sends (5, 0, 0, 0) with PositionZ; the number is not placed in the z slot.
Tween moveZ(SceneObject& t, float to, float d) {
    return onObject(t, TweenProperty::PositionZ, scalar(to), d);
}
Tween localMove(SceneObject& t, const Vec3& to, float d) {
    return onObject(t, TweenProperty::LocalPosition, Vec4(to, 0), d);
}
Tween localMoveX(SceneObject& t, float to, float d) {
    return onObject(t, TweenProperty::LocalPositionX, scalar(to), d);
}
Tween localMoveY(SceneObject& t, float to, float d) {
    return onObject(t, TweenProperty::LocalPositionY, scalar(to), d);
}
Tween localMoveZ(SceneObject& t, float to, float d) {
    return onObject(t, TweenProperty::LocalPositionZ, scalar(to), d);
}

Tween rotate(SceneObject& t, const Vec3& euler, float d, RotateMode mode) {
    return rotation(t, TweenProperty::Rotation, euler, d, mode);
}
Tween localRotate(SceneObject& t, const Vec3& euler, float d, RotateMode mode) {
    return rotation(t, TweenProperty::LocalRotation, euler, d, mode);
}
// Takes the end rotation directly and leaves rotateMode at the default of TweenRequest, so a
// change to that default reaches this maker and its local twin.
Tween rotateQuaternion(SceneObject& t, const Quat& to, float d) {
    return onObject(t, TweenProperty::Rotation, quat(to), d);
}
Tween localRotateQuaternion(SceneObject& t, const Quat& to, float d) {
    return onObject(t, TweenProperty::LocalRotation, quat(to), d);
}

Tween scale(SceneObject& t, const Vec3& to, float d) {
    return onObject(t, TweenProperty::LocalScale, Vec4(to, 0), d);
}
Tween scale(SceneObject& t, float uniform, float d) {
    // One tween drives all three axes, so they cannot run apart as separate scaleX, scaleY and
    // scaleZ tweens could.
    return scale(t, Vec3(uniform), d);
}
Tween scaleX(SceneObject& t, float to, float d) {
    return onObject(t, TweenProperty::LocalScaleX, scalar(to), d);
}
Tween scaleY(SceneObject& t, float to, float d) {
    return onObject(t, TweenProperty::LocalScaleY, scalar(to), d);
}
Tween scaleZ(SceneObject& t, float to, float d) {
    return onObject(t, TweenProperty::LocalScaleZ, scalar(to), d);
}

// Fills the request by hand because a path has fields the shared helpers do not set. The points
// replace the end value, so `to` is left alone.
Tween path(SceneObject& target, std::vector<Vec3> points, float duration, PathType type, int resolution) {
    TweenRequest req;
    req.property = TweenProperty::Path;
    req.object = &target;
    req.path = std::move(points);
    req.pathType = type;
    req.pathResolution = resolution;
    req.duration = duration;
    return make(std::move(req));
}

Tween color(Graphic& t, const Color& to, float d) {
    return onComponent(t, TweenProperty::GraphicColor, colour(to), d);
}
Tween color(SpriteRenderer& t, const Color& to, float d) {
    return onComponent(t, TweenProperty::SpriteColor, colour(to), d);
}
Tween color(const MaterialRef& t, const Color& to, float d) {
    return onMaterial(t, TweenProperty::MaterialColor, colour(to), d);
}
// Alpha is sent in x under a property of its own, while the color makers carry it in w with the
// other channels.
Tween fade(Graphic& t, float a, float d) {
    return onComponent(t, TweenProperty::GraphicAlpha, scalar(a), d);
}
Tween fade(SpriteRenderer& t, float a, float d) {
    return onComponent(t, TweenProperty::SpriteAlpha, scalar(a), d);
}
Tween fade(CanvasGroup& t, float a, float d) {
    return onComponent(t, TweenProperty::CanvasGroupAlpha, scalar(a), d);
}
Tween fade(const MaterialRef& t, float a, float d) {
    return onMaterial(t, TweenProperty::MaterialAlpha, scalar(a), d);
}
Tween fillAmount(Image& t, float to, float d) {
    return onComponent(t, TweenProperty::FillAmount, scalar(to), d);
}

// The RectTransform is passed as a component, not as a scene object like the targets of the move
// makers.
Tween anchorPos(RectTransform& t, const Vec2& to, float d) {
    return onComponent(t, TweenProperty::AnchoredPosition, Vec4(to, 0, 0), d);
}
Tween anchorPosX(RectTransform& t, float to, float d) {
    return onComponent(t, TweenProperty::AnchoredPositionX, scalar(to), d);
}
Tween anchorPosY(RectTransform& t, float to, float d) {
    return onComponent(t, TweenProperty::AnchoredPositionY, scalar(to), d);
}

// The request names no object, component or material, so keep the handle if the tween may have to
// be stopped early. Whatever the setter captures has to stay valid for as long as the tween can
// call it.
Tween value(float from, float to, float duration, std::function<void(float)> setter) {
    TweenRequest req;
    req.property = TweenProperty::Value;
    // There is no target to read a start value from, so it is fixed here.
    req.fixedStart = true;
    req.start = from;
    req.to = scalar(to);
    req.duration = duration;
    req.setter = std::move(setter);
    return make(std::move(req));
}

Sequence sequence() {
    TweenManager* m = TweenManager::current();
    // Starts empty and bypasses make, as a sequence has no property, end value or duration of its
    // own to request.
    return m ? Sequence(m->createSequence()) : Sequence();
}

int kill(const Object& target, bool complete) {
    TweenManager* m = TweenManager::current();
    // The filter leaves by-name tweens on the same target running.
    return m ? m->killTarget(target, complete, FaceFilter::Fluent) : 0;
}

int kill(const MaterialRef& target, bool complete) {
    TweenManager* m = TweenManager::current();
    // An empty reference gives 0 and is tested before it is dereferenced. No face filter is
    // needed, as the by-name makers accept only objects and components.
    return m && target ? m->killMaterial(*target, complete) : 0;
}

bool isTweening(const Object& target) {
    TweenManager* m = TweenManager::current();
    return m && m->isTweening(target, FaceFilter::Fluent);
}

bool isTweening(const MaterialRef& target) {
    TweenManager* m = TweenManager::current();
    return m && target && m->isTweeningMaterial(*target);
}

}  // namespace fb::tw
