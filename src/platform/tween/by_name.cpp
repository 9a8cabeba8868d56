/*
 * Turns a target and a table of arguments into requests to the current TweenManager. The public
 * makers fill a TweenRequest and pass it to one shared function, which marks it as by-name, looks
 * for an identical live tween, and otherwise creates one and applies the remaining options by id.
 * The stop, pause and query functions go straight to the manager. Without a current manager,
 * makers return an empty handle and the rest do nothing or answer false or 0.
 */
#include "platform/tween/by_name.h"

#include <cmath>

#include "platform/core/scene_object.h"

namespace fb::tween {

namespace {

int loopCount(Loop loop) {
    // -1 stands for endless, so both looping kinds share it and differ only in their LoopType.
    return loop == Loop::None ? 1 : -1;
}
LoopType loopType(Loop loop) {
    return loop == Loop::PingPong ? LoopType::Yoyo : LoopType::Restart;
}
// The duration the core will keep, so that identical requests compare equal however they are given.
float keptTime(float seconds) {
    // A time of -2, NaN or infinity compares as 0. The request itself still carries the time as
    // given.
    return std::isfinite(seconds) && seconds >= 0 ? seconds : 0.0f;
}

Handle request(TweenRequest req, const Args& args, bool from = false, bool relative = false) {
    TweenManager* m = TweenManager::current();
    if (!m) return {};
    req.face = TweenFace::ByName;
    req.ease = args.ease;
    req.duration = args.time;
    // Delay, time scale and bound calls take no part in the match. The same move asked for with
    // another onComplete is dropped, and that new call is not attached to the running tween. Value
    // tweens skip the search, so each valueTo asks for a new one.
    if (req.kind != ByNameKind::Value && req.object) {
        TweenId same = m->findIdentical(*req.object, req.kind, req.property, req.to, keptTime(args.time),
                                        args.ease, loopCount(args.loop), loopType(args.loop), from, relative);
        if (same) return Handle(same, true);
    }
    // The request is moved away here, so the search above has to read it first, and later settings
    // go through the id.
    TweenId id = m->create(std::move(req));
    if (!id) return {};
    if (args.delay != 0) m->setDelay(id, args.delay);
    if (args.loop != Loop::None) m->setLoops(id, loopCount(args.loop), loopType(args.loop));
    if (args.ignoreTimeScale) m->setUnscaled(id, true);
    if (from) m->setFrom(id);
    if (relative) m->setRelative(id);
    if (!args.complete.empty()) m->setCompleteCall(id, args.complete);
    if (!args.update.empty()) m->setUpdateCall(id, args.update);
    return Handle(id, false);
}

TweenRequest moveOf(SceneObject& target, const Vec3& v, const Args& args) {
    TweenRequest req;
    req.kind = ByNameKind::Move;
    // hasIdenticalMove builds the same property and Vec4 on its own. Change both together, or its
    // answer will no longer agree with moveTo.
    req.property = args.isLocal ? TweenProperty::LocalPosition : TweenProperty::Position;
    req.object = &target;
    req.to = Vec4(v, 0);
    return req;
}

TweenRequest rotateOf(SceneObject& target, const Quat& q, const Args& args) {
    TweenRequest req;
    req.kind = ByNameKind::Rotate;
    req.property = args.isLocal ? TweenProperty::LocalRotation : TweenProperty::Rotation;
    req.object = &target;
    req.rotateMode = RotateMode::Shortest;
    req.to = Vec4(q.x, q.y, q.z, q.w);
    return req;
}

TweenRequest scaleOf(SceneObject& target, const Vec3& s) {
    TweenRequest req;
    req.kind = ByNameKind::Scale;
    req.property = TweenProperty::LocalScale;
    req.object = &target;
    req.to = Vec4(s, 0);
    return req;
}

}  // namespace

bool Handle::isActive() const {
    TweenManager* m = TweenManager::current();
    return m && m->isActive(id_);
}

void Handle::stop() const {
    // A dropped request's handle holds the id of the earlier tween, so stopping it ends that one.
    if (TweenManager* m = TweenManager::current()) m->kill(id_, false);
}

Handle moveTo(SceneObject& target, const Vec3& position, const Args& args) {
    return request(moveOf(target, position, args), args);
}

Handle moveBy(SceneObject& target, const Vec3& amount, const Args& args) {
    // Relative is part of the match, so this never equals a moveTo with the same numbers. A second
    // equal moveBy while the first is alive is dropped, so the amounts do not add up.
    return request(moveOf(target, amount, args), args, false, true);
}

Handle rotateTo(SceneObject& target, const Vec3& eulerDegrees, const Args& args) {
    return request(rotateOf(target, quatFromEuler(eulerDegrees), args), args);
}

Handle rotateTo(SceneObject& target, const Quat& rotation, const Args& args) {
    return request(rotateOf(target, rotation, args), args);
}

Handle rotateBy(SceneObject& target, const Vec3& degrees, const Args& args) {
    TweenRequest req;
    req.kind = ByNameKind::Rotate;
    // The property is the same for both spaces; isLocal chooses the rotate mode instead.
    req.property = TweenProperty::Rotation;
    req.object = &target;
    req.rotateMode = args.isLocal ? RotateMode::AddLocal : RotateMode::AddWorld;
    // Plain degrees rather than a quaternion, which could not tell a turn of 360 from no turn.
    req.to = Vec4(degrees, 0);
    return request(std::move(req), args);
}

Handle scaleTo(SceneObject& target, const Vec3& scale, const Args& args) {
    return request(scaleOf(target, scale), args);
}

Handle scaleFrom(SceneObject& target, const Vec3& scale, const Args& args) {
    return request(scaleOf(target, scale), args, true);
}

Handle valueTo(Component& owner, float from, float to, const Args& args) {
    TweenRequest req;
    req.kind = ByNameKind::Value;
    req.property = TweenProperty::Value;
    req.component = &owner;
    // The start is given by the caller, so there is no property of the owner to read it from.
    req.fixedStart = true;
    req.start = from;
    req.to = Vec4(to, 0, 0, 0);
    return request(std::move(req), args);
}

bool hasIdenticalMove(const SceneObject& target, const Vec3& position, const Args& args) {
    TweenManager* m = TweenManager::current();
    if (!m) return false;
    TweenProperty property = args.isLocal ? TweenProperty::LocalPosition : TweenProperty::Position;
    return bool(m->findIdentical(target, ByNameKind::Move, property, Vec4(position, 0), keptTime(args.time),
                                 args.ease, loopCount(args.loop), loopType(args.loop), false, false));
}

int stopByName(Object& target, ByNameKind kind) {
    TweenManager* m = TweenManager::current();
    return m ? m->killTarget(target, false, FaceFilter::ByName, kind) : 0;
}

bool isTweening(const Object& target, ByNameKind kind) {
    TweenManager* m = TweenManager::current();
    return m && m->isTweening(target, FaceFilter::ByName, kind);
}

int pauseByName(Object& target, ByNameKind kind) {
    TweenManager* m = TweenManager::current();
    // The bool picks the direction: true holds the tweens, and resumeByName passes false to let
    // them go on.
    return m ? m->pauseTarget(target, true, FaceFilter::ByName, kind) : 0;
}

int resumeByName(Object& target, ByNameKind kind) {
    TweenManager* m = TweenManager::current();
    return m ? m->pauseTarget(target, false, FaceFilter::ByName, kind) : 0;
}

namespace detail {
// The templates in the header fill one of the two pointers and pass null for the other, according
// to the method's signature.
int stopByMethod(Component& receiver, void (Component::*plain)(), void (Component::*withValue)(float)) {
    TweenManager* m = TweenManager::current();
    return m ? m->killByMethod(receiver, plain, withValue) : 0;
}
}  // namespace detail

}  // namespace fb::tween
