#include "platform/tween/fluent.h"

#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "platform/ui/ui.h"

namespace fb::tw {

namespace {

TweenManager* manager() {
    Engine* e = Engine::currentOrNull();
    return e ? &e->tweens() : nullptr;
}

Tween make(TweenRequest req) {
    TweenManager* m = manager();
    if (!m) return {};
    req.face = TweenFace::Fluent;
    return Tween(m->create(std::move(req)));
}

Tween onObject(SceneObject& target, TweenProperty property, const Vec4& to, float duration) {
    TweenRequest req;
    req.property = property;
    req.object = &target;
    req.to = to;
    req.duration = duration;
    return make(std::move(req));
}

Tween onComponent(Component& target, TweenProperty property, const Vec4& to, float duration) {
    TweenRequest req;
    req.property = property;
    req.component = &target;
    req.to = to;
    req.duration = duration;
    return make(std::move(req));
}

Tween onMaterial(const MaterialRef& target, TweenProperty property, const Vec4& to, float duration) {
    TweenRequest req;
    req.property = property;
    req.material = target;
    req.to = to;
    req.duration = duration;
    return make(std::move(req));
}

Tween rotation(SceneObject& target, TweenProperty property, const Vec3& euler, float duration,
               RotateMode mode) {
    TweenRequest req;
    req.property = property;
    req.object = &target;
    req.rotateMode = mode;
    if (mode == RotateMode::Shortest) {
        Quat q = quatFromEuler(euler);
        req.to = Vec4(q.x, q.y, q.z, q.w);
    } else {
        req.to = Vec4(euler, 0);
    }
    req.duration = duration;
    return make(std::move(req));
}

Vec4 scalar(float v) {
    return Vec4(v, 0, 0, 0);
}
Vec4 quat(const Quat& q) {
    return Vec4(q.x, q.y, q.z, q.w);
}
Vec4 colour(const Color& c) {
    return Vec4(c.r, c.g, c.b, c.a);
}

}  // namespace

// --- Tween

Tween Tween::ease(Ease curve) const {
    if (TweenManager* m = manager()) m->setEase(id_, curve);
    return *this;
}

Tween Tween::delay(float seconds) const {
    if (TweenManager* m = manager()) m->setDelay(id_, seconds);
    return *this;
}

Tween Tween::loops(int count, LoopType type) const {
    if (TweenManager* m = manager()) m->setLoops(id_, count, type);
    return *this;
}

Tween Tween::onComplete(std::function<void()> fn) const {
    if (TweenManager* m = manager()) m->setOnComplete(id_, std::move(fn));
    return *this;
}

Tween Tween::onUpdate(std::function<void()> fn) const {
    if (TweenManager* m = manager()) m->setOnUpdate(id_, std::move(fn));
    return *this;
}

Tween Tween::from() const {
    if (TweenManager* m = manager()) m->setFrom(id_);
    return *this;
}

Tween Tween::relative() const {
    if (TweenManager* m = manager()) m->setRelative(id_);
    return *this;
}

Tween Tween::unscaled(bool on) const {
    if (TweenManager* m = manager()) m->setUnscaled(id_, on);
    return *this;
}

Tween Tween::link(SceneObject& owner) const {
    if (TweenManager* m = manager()) m->setLink(id_, owner);
    return *this;
}

Tween Tween::link(Component& owner) const {
    if (TweenManager* m = manager()) m->setLink(id_, owner);
    return *this;
}

void Tween::kill(bool complete) const {
    if (TweenManager* m = manager()) m->kill(id_, complete);
}

void Tween::pause() const {
    if (TweenManager* m = manager()) m->pause(id_);
}

void Tween::play() const {
    if (TweenManager* m = manager()) m->play(id_);
}

bool Tween::isActive() const {
    TweenManager* m = manager();
    return m && m->isActive(id_);
}

bool Tween::isPaused() const {
    TweenManager* m = manager();
    return m && m->isPaused(id_);
}

// --- Sequence

Sequence Sequence::append(const Tween& step) const {
    if (TweenManager* m = manager()) m->append(id_, step.id());
    return *this;
}

Sequence Sequence::join(const Tween& step) const {
    if (TweenManager* m = manager()) m->join(id_, step.id());
    return *this;
}

Sequence Sequence::insert(float at, const Tween& step) const {
    if (TweenManager* m = manager()) m->insert(id_, at, step.id());
    return *this;
}

Sequence Sequence::appendInterval(float seconds) const {
    if (TweenManager* m = manager()) m->appendInterval(id_, seconds);
    return *this;
}

Sequence Sequence::prependInterval(float seconds) const {
    if (TweenManager* m = manager()) m->prependInterval(id_, seconds);
    return *this;
}

Sequence Sequence::appendCallback(std::function<void()> fn) const {
    if (TweenManager* m = manager()) m->appendCallback(id_, std::move(fn));
    return *this;
}

Sequence Sequence::insertCallback(float at, std::function<void()> fn) const {
    if (TweenManager* m = manager()) m->insertCallback(id_, at, std::move(fn));
    return *this;
}

Sequence Sequence::delay(float seconds) const {
    if (TweenManager* m = manager()) m->setDelay(id_, seconds);
    return *this;
}

Sequence Sequence::loops(int count) const {
    if (TweenManager* m = manager()) m->setLoops(id_, count, LoopType::Restart);
    return *this;
}

Sequence Sequence::onComplete(std::function<void()> fn) const {
    if (TweenManager* m = manager()) m->setOnComplete(id_, std::move(fn));
    return *this;
}

Sequence Sequence::onUpdate(std::function<void()> fn) const {
    if (TweenManager* m = manager()) m->setOnUpdate(id_, std::move(fn));
    return *this;
}

Sequence Sequence::unscaled(bool on) const {
    if (TweenManager* m = manager()) m->setUnscaled(id_, on);
    return *this;
}

Sequence Sequence::link(SceneObject& owner) const {
    if (TweenManager* m = manager()) m->setLink(id_, owner);
    return *this;
}

Sequence Sequence::link(Component& owner) const {
    if (TweenManager* m = manager()) m->setLink(id_, owner);
    return *this;
}

void Sequence::kill(bool complete) const {
    Tween(id_).kill(complete);
}
void Sequence::pause() const {
    Tween(id_).pause();
}
void Sequence::play() const {
    Tween(id_).play();
}
bool Sequence::isActive() const {
    return Tween(id_).isActive();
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

Tween anchorPos(RectTransform& t, const Vec2& to, float d) {
    return onComponent(t, TweenProperty::AnchoredPosition, Vec4(to, 0, 0), d);
}
Tween anchorPosX(RectTransform& t, float to, float d) {
    return onComponent(t, TweenProperty::AnchoredPositionX, scalar(to), d);
}
Tween anchorPosY(RectTransform& t, float to, float d) {
    return onComponent(t, TweenProperty::AnchoredPositionY, scalar(to), d);
}

Tween value(float from, float to, float duration, std::function<void(float)> setter) {
    TweenRequest req;
    req.property = TweenProperty::Value;
    req.fixedStart = true;
    req.start = from;
    req.to = scalar(to);
    req.duration = duration;
    req.setter = std::move(setter);
    return make(std::move(req));
}

Sequence sequence() {
    TweenManager* m = manager();
    return m ? Sequence(m->createSequence()) : Sequence();
}

int kill(const Object& target, bool complete) {
    TweenManager* m = manager();
    return m ? m->killTarget(target, complete, FaceFilter::Fluent) : 0;
}

int kill(const MaterialRef& target, bool complete) {
    TweenManager* m = manager();
    return m && target ? m->killMaterial(*target, complete) : 0;
}

bool isTweening(const Object& target) {
    TweenManager* m = manager();
    return m && m->isTweening(target, FaceFilter::Fluent);
}

bool isTweening(const MaterialRef& target) {
    TweenManager* m = manager();
    return m && target && m->isTweeningMaterial(*target);
}

}  // namespace fb::tw
