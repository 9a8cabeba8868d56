#include "platform/tween/tween_manager.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <limits>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/render/render_model.h"
#include "platform/tween/tween_internal.h"
#include "platform/ui/ui.h"

namespace fb {

// What the three vectors of a tween hold, by property:
// - positions, scales, colours, alphas, fill, anchored positions, values: `a` start, `b` end
//   (scalars in x, colours as r, g, b, a). Before the start `b` holds the value given at creation.
// - rotations, `Shortest`: `a` the start quaternion (x, y, z, w); `c` the turn to the end as an
//   axis (x, y, z) and an angle in radians (w), so that curves past 1 keep turning the same way.
// - rotations, `Euler`: `a` and `b` start and end Euler degrees.
// - rotations, `AddLocal` / `AddWorld`: `a` the start quaternion, `b` the Euler degrees to add.
// - paths: the nodes and their arc lengths live in the path data; `a` unused.

struct TweenManager::PathData {
    std::vector<Vec3> points;   // as given
    std::vector<Vec3> nodes;    // start, then the points; filled at start, reserved at creation
    std::vector<float> length;  // arc length from the start at each sample; reserved at creation
    PathType type = PathType::CatmullRom;
    int resolution = 10;  // samples per segment
};

namespace tween_internal {

void warn(const char* format, ...) {
    va_list args;
    va_start(args, format);
    char text[512];
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    logWarning("tween: %s", text);
}

float checkedTime(float seconds, const char* what) {
    if (std::isfinite(seconds) && seconds >= 0) return seconds;
    warn("%s of %g s is not a usable time; 0 s is used", what, double(seconds));
    return 0.0f;
}

}  // namespace tween_internal

using tween_internal::checkedTime;
using tween_internal::kSlack;
using tween_internal::warn;

namespace {

// Serial numbers are unique for the run of the process, across engines, so a handle kept from
// an earlier engine never names a tween of a later one.
uint64_t gNextSerial = 1;

bool finite(const Vec4& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z) && std::isfinite(v.w);
}

Vec4 fromQuat(const Quat& q) {
    return {q.x, q.y, q.z, q.w};
}
Quat toQuat(const Vec4& v) {
    return glm::normalize(Quat(v.w, v.x, v.y, v.z));
}
Vec4 fromColor(const Color& c) {
    return {c.r, c.g, c.b, c.a};
}
Color toColor(const Vec4& v) {
    return {v.x, v.y, v.z, v.w};
}

bool isRotation(TweenProperty p) {
    return p == TweenProperty::Rotation || p == TweenProperty::LocalRotation;
}

bool needsObject(TweenProperty p) {
    return (p >= TweenProperty::Position && p <= TweenProperty::LocalScaleZ) || p == TweenProperty::Path;
}

bool needsComponent(TweenProperty p) {
    switch (p) {
        case TweenProperty::GraphicColor:
        case TweenProperty::GraphicAlpha:
        case TweenProperty::SpriteColor:
        case TweenProperty::SpriteAlpha:
        case TweenProperty::CanvasGroupAlpha:
        case TweenProperty::FillAmount:
        case TweenProperty::AnchoredPosition:
        case TweenProperty::AnchoredPositionX:
        case TweenProperty::AnchoredPositionY:
            return true;
        default:
            return false;
    }
}

const char* propertyName(TweenProperty p) {
    static const char* const names[] = {
        "sequence",
        "position",
        "position-x",
        "position-y",
        "position-z",
        "local-position",
        "local-position-x",
        "local-position-y",
        "local-position-z",
        "rotation",
        "local-rotation",
        "local-scale",
        "local-scale-x",
        "local-scale-y",
        "local-scale-z",
        "colour",
        "alpha",
        "sprite-colour",
        "sprite-alpha",
        "material-colour",
        "material-alpha",
        "group-alpha",
        "fill-amount",
        "anchored-position",
        "anchored-x",
        "anchored-y",
        "value",
        "path",
    };
    size_t i = size_t(p);
    return i < sizeof(names) / sizeof(names[0]) ? names[i] : "?";
}

// One-axis tweens drive x, y or z of a transform vector: the world position, the local position
// or the local scale. All nine properties read and write through this, so an axis is spelled once.
struct AxisChannel {
    enum class Vector : uint8_t { None, Position, LocalPosition, LocalScale };
    Vector vector = Vector::None;
    int axis = 0;  // 0, 1 or 2
};

// TweenProperty lists each of these vectors whole and then by axis, x, y, z.
constexpr struct {
    TweenProperty whole;
    AxisChannel::Vector vector;
} kAxisVectors[] = {{TweenProperty::Position, AxisChannel::Vector::Position},
                    {TweenProperty::LocalPosition, AxisChannel::Vector::LocalPosition},
                    {TweenProperty::LocalScale, AxisChannel::Vector::LocalScale}};
static_assert(int(TweenProperty::PositionZ) == int(TweenProperty::Position) + 3 &&
              int(TweenProperty::LocalPositionZ) == int(TweenProperty::LocalPosition) + 3 &&
              int(TweenProperty::LocalScaleZ) == int(TweenProperty::LocalScale) + 3);

// `None` for a property that is not one axis of these vectors.
AxisChannel axisOf(TweenProperty p) {
    for (const auto& v : kAxisVectors) {
        const int axis = int(p) - int(v.whole) - 1;
        if (axis >= 0 && axis < 3) return {v.vector, axis};
    }
    return {};
}

Vec3 vectorOf(const SceneObject& o, AxisChannel::Vector v) {
    using V = AxisChannel::Vector;
    switch (v) {
        case V::Position:
            return o.position();
        case V::LocalPosition:
            return o.localPosition();
        case V::LocalScale:
            return o.localScale();
        case V::None:
            break;
    }
    return Vec3(0.0f);
}

float readAxis(const SceneObject& o, AxisChannel ch) {
    return vectorOf(o, ch.vector)[ch.axis];
}

void writeAxis(SceneObject& o, AxisChannel ch, float value) {
    using V = AxisChannel::Vector;
    Vec3 v = vectorOf(o, ch.vector);
    v[ch.axis] = value;
    switch (ch.vector) {
        case V::Position:
            o.setPosition(v);
            break;
        case V::LocalPosition:
            o.setLocalPosition(v);
            break;
        case V::LocalScale:
            o.setLocalScale(v);
            break;
        case V::None:
            break;
    }
}

// Colour and alpha tweens on graphics, sprites and materials: the whole colour, or its alpha.
bool alphaOnly(TweenProperty p) {
    return p == TweenProperty::GraphicAlpha || p == TweenProperty::SpriteAlpha ||
           p == TweenProperty::MaterialAlpha;
}

// The colour of the graphic or sprite component that a colour or alpha tween drives.
Color& componentColour(TweenProperty p, Component* c) {
    if (p == TweenProperty::GraphicColor || p == TweenProperty::GraphicAlpha)
        return static_cast<Graphic*>(c)->color;
    return static_cast<SpriteRenderer*>(c)->color;
}

Vec4 readColour(const Color& colour, bool alpha) {
    return alpha ? Vec4(colour.a, 0, 0, 0) : fromColor(colour);
}

void writeColour(Color& colour, bool alpha, const Vec4& v) {
    if (alpha)
        colour.a = v.x;
    else
        colour = toColor(v);
}

// Uniform Catmull-Rom segment from p1 to p2 with neighbours p0 and p3.
Vec3 catmullRom(const Vec3& p0, const Vec3& p1, const Vec3& p2, const Vec3& p3, float t) {
    float t2 = t * t, t3 = t2 * t;
    return 0.5f * ((2.0f * p1) + (p2 - p0) * t + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * t2 +
                   (3.0f * p1 - p0 - 3.0f * p2 + p3) * t3);
}

Vec3 segmentPoint(const std::vector<Vec3>& n, PathType type, size_t seg, float t) {
    if (type == PathType::Linear) return glm::mix(n[seg], n[seg + 1], t);
    const Vec3& p0 = n[seg == 0 ? 0 : seg - 1];
    const Vec3& p3 = n[seg + 2 < n.size() ? seg + 2 : n.size() - 1];
    return catmullRom(p0, n[seg], n[seg + 1], p3, t);
}

}  // namespace

void BoundCall::run(float value) const {
    Component* r = receiver.get();
    if (!r || r->destroyed()) return;
    if (withValue)
        (r->*withValue)(value);
    else if (plain)
        (r->*plain)();
}

TweenManager::TweenManager(Engine& engine) : engine_(engine) {
    makeSpareSequences();
}

TweenManager::~TweenManager() {
    clear();
}

TweenManager* TweenManager::current() {
    Engine* e = Engine::currentOrNull();
    return e ? &e->tweens() : nullptr;
}

// --- slots

uint32_t TweenManager::allocate() {
    if (free_.empty()) {
        chunks_.push_back(std::make_unique<Chunk>());
        uint32_t base = slotCount_;
        slotCount_ += kChunkSize;
        // Room for every slot, so that freeing at compaction never allocates.
        free_.reserve(slotCount_);
        for (uint32_t i = kChunkSize; i-- > 0;) free_.push_back(base + i);
    }
    uint32_t slot = free_.back();
    free_.pop_back();
    Tween& t = at(slot);
    t.serial = gNextSerial++;
    t.alive = true;
    cold(slot).sceneEpoch = engine_.sceneLoadCount();
    cold(slot).sceneToken = reinterpret_cast<uintptr_t>(&engine_.activeScene());
    return slot;
}

void TweenManager::enlist(uint32_t slot) {
    const uint64_t frame = engine_.time().frameCount;
    if (engine_.framePhase() != 0 && madeInFrame_ != frame) {
        madeInFrame_ = frame;
        madeFrom_ = active_.size();
    }
    active_.push_back(slot);
}

TweenManager::Tween* TweenManager::resolve(TweenId id) {
    if (id.serial == 0 || id.slot >= slotCount_) return nullptr;
    Tween& t = at(id.slot);
    return t.serial == id.serial && t.alive ? &t : nullptr;
}

const TweenManager::Tween* TweenManager::resolve(TweenId id) const {
    if (id.serial == 0 || id.slot >= slotCount_) return nullptr;
    const Tween& t = at(id.slot);
    return t.serial == id.serial && t.alive ? &t : nullptr;
}

// --- making

TweenId TweenManager::create(TweenRequest req) {
    if (needsObject(req.property) && !req.object) {
        warn("a %s tween needs a scene object; nothing is animated", propertyName(req.property));
        return {};
    }
    if (needsComponent(req.property) && !req.component) {
        warn("a %s tween needs a component; nothing is animated", propertyName(req.property));
        return {};
    }
    bool materialProperty =
        req.property == TweenProperty::MaterialColor || req.property == TweenProperty::MaterialAlpha;
    if (materialProperty && !req.material) {
        warn("a %s tween needs a material; nothing is animated", propertyName(req.property));
        return {};
    }
    if (req.property == TweenProperty::None) {
        warn("a tween needs a property; nothing is animated");
        return {};
    }

    uint32_t slot = allocate();
    Tween& t = at(slot);
    Cold& c = cold(slot);
    t.property = req.property;
    t.face = req.face;
    t.kind = req.kind;
    t.ease = req.ease;
    t.rotateMode = req.rotateMode;
    t.duration = checkedTime(req.duration, "a duration");
    t.inverseDuration = t.duration > 0 ? 1.0 / double(t.duration) : 0.0;
    if (req.object) {
        t.target = Ref<Object>(static_cast<Object*>(req.object));
        t.targetKind = TargetKind::Object;
    } else if (req.component) {
        t.target = Ref<Object>(static_cast<Object*>(req.component));
        t.targetKind = TargetKind::Component;
    }
    if (materialProperty) {
        c.material = req.material;
        t.hasMaterial = true;
    }
    c.requested = req.to;
    if (finite(req.to)) {
        t.b = req.to;
    } else {
        warn("a %s tween was given an end value that is not a number; it holds its start value",
             propertyName(req.property));
        t.badEnd = true;
    }
    if (req.fixedStart) {
        t.fixedStart = true;
        t.a.x = std::isfinite(req.start) ? req.start : 0.0f;
    }
    if (req.setter) setter(slot) = std::move(req.setter);
    if (req.property == TweenProperty::Path) {
        auto path = std::make_shared<PathData>();
        path->type = req.pathType;
        path->resolution = std::clamp(req.pathResolution, 1, 100);
        if (req.pathResolution != path->resolution)
            warn("a path resolution of %d is out of range; %d is used", req.pathResolution, path->resolution);
        for (const Vec3& p : req.path)
            if (std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) path->points.push_back(p);
        if (path->points.size() != req.path.size())
            warn("points of a path that are not numbers were left out");
        if (path->points.empty()) warn("a path with no points holds its start position");
        path->nodes.reserve(path->points.size() + 1);
        int samples = path->type == PathType::Linear ? 1 : path->resolution;
        path->length.reserve(path->points.size() * size_t(samples) + 1);
        c.path = std::move(path);
    }
    enlist(slot);
    return makeId(slot);
}

// --- settings

void TweenManager::setEase(TweenId id, Ease ease) {
    if (Tween* t = resolve(id)) t->ease = ease;
}

void TweenManager::setDelay(TweenId id, float seconds) {
    if (Tween* t = resolve(id)) t->delay = checkedTime(seconds, "a delay");
}

void TweenManager::setDuration(TweenId id, float seconds) {
    Tween* t = resolve(id);
    if (!t) return;
    if (t->isSequence) {
        warn("a sequence's duration is the length of its steps; it cannot be set");
        return;
    }
    t->duration = checkedTime(seconds, "a duration");
    t->inverseDuration = t->duration > 0 ? 1.0 / double(t->duration) : 0.0;
    t->lane = StepLane::None;
}

void TweenManager::setLoops(TweenId id, int loops, LoopType type) {
    Tween* t = resolve(id);
    if (!t) return;
    if (loops == 0) {
        warn("a loop count of 0 plays once");
        loops = 1;
    } else if (loops < -1) {
        warn("a loop count of %d loops for ever (-1)", loops);
        loops = -1;
    }
    if (t->isSequence && type != LoopType::Restart) {
        warn("sequences loop by restarting only");
        type = LoopType::Restart;
    }
    t->loops = loops;
    t->loopType = type;
    t->lane = StepLane::None;
}

void TweenManager::setUnscaled(TweenId id, bool unscaled) {
    if (Tween* t = resolve(id)) t->unscaled = unscaled;
}

void TweenManager::setFrom(TweenId id) {
    Tween* t = resolve(id);
    if (!t) return;
    if (t->started) {
        warn("'from' was asked of a tween that has already started; ignored");
        return;
    }
    if (t->isSequence || t->fixedStart || t->property == TweenProperty::Path ||
        (isRotation(t->property) &&
         (t->rotateMode == RotateMode::AddLocal || t->rotateMode == RotateMode::AddWorld))) {
        warn("a %s tween cannot play 'from'; ignored",
             t->isSequence ? "sequence" : propertyName(t->property));
        return;
    }
    t->from = true;
}

void TweenManager::setRelative(TweenId id) {
    Tween* t = resolve(id);
    if (!t) return;
    if (t->started) {
        warn("'relative' was asked of a tween that has already started; ignored");
        return;
    }
    if (t->isSequence) return;
    t->relative = true;
}

void TweenManager::setLink(TweenId id, SceneObject& owner) {
    if (Tween* t = resolve(id)) {
        t->link = Ref<Object>(static_cast<Object*>(&owner));
        t->linkKind = TargetKind::Object;
        t->lane = StepLane::None;
    }
}

void TweenManager::setLink(TweenId id, Component& owner) {
    if (Tween* t = resolve(id)) {
        t->link = Ref<Object>(static_cast<Object*>(&owner));
        t->linkKind = TargetKind::Component;
        t->lane = StepLane::None;
    }
}

void TweenManager::setOnComplete(TweenId id, std::function<void()> fn) {
    if (resolve(id)) cold(id.slot).onComplete = std::move(fn);
}

void TweenManager::setOnUpdate(TweenId id, std::function<void()> fn) {
    if (Tween* t = resolve(id)) {
        cold(id.slot).onUpdate = std::move(fn);
        t->hasCallbacks = true;
        t->lane = StepLane::None;
    }
}

void TweenManager::setCompleteCall(TweenId id, BoundCall call) {
    if (resolve(id)) cold(id.slot).completeCall = std::move(call);
}

void TweenManager::setUpdateCall(TweenId id, BoundCall call) {
    if (Tween* t = resolve(id)) {
        cold(id.slot).updateCall = std::move(call);
        t->hasCallbacks = true;
        t->lane = StepLane::None;
    }
}

// --- the step

bool TweenManager::ownerAlive(uint32_t slot) const {
    return ownerAlive(slot, reinterpret_cast<uintptr_t>(&engine_.activeScene()), engine_.sceneLoadCount());
}

bool TweenManager::ownerAlive(uint32_t slot, uintptr_t scene, uint64_t loads) const {
    return attachedAlive(slot) && sceneAlive(slot, scene, loads);
}

[[gnu::always_inline]] inline bool TweenManager::attachedAlive(uint32_t slot) const {
    const Tween& t = at(slot);
    auto check = [](const Ref<Object>& ref, TargetKind kind) {
        Object* p = ref.get();
        if (!p) return false;
        if (kind == TargetKind::Object) return !static_cast<SceneObject*>(p)->destroyed();
        return !static_cast<Component*>(p)->destroyed();
    };
    if (t.targetKind != TargetKind::None && !check(t.target, t.targetKind)) return false;
    if (t.linkKind != TargetKind::None && !check(t.link, t.linkKind)) [[unlikely]]
        return false;
    if (t.hasMaterial && cold(slot).material.expired()) [[unlikely]]
        return false;
    return true;
}

bool TweenManager::sceneAlive(uint32_t slot, uintptr_t scene, uint64_t loads) const {
    const Tween& t = at(slot);
    if (t.targetKind != TargetKind::None || t.linkKind != TargetKind::None) return true;
    // Scene-bound: made while the scene that is active now was active, and at most one load ago
    // (a tween made while a load builds the new scene counts that load's completion).
    const Cold& c = cold(slot);
    return scene == c.sceneToken && loads <= c.sceneEpoch + 1;
}

void TweenManager::advance(float scaledDelta, float unscaledDelta) {
    if (advancing_) return;
    if (!std::isfinite(scaledDelta) || scaledDelta < 0) scaledDelta = 0;
    if (!std::isfinite(unscaledDelta) || unscaledDelta < 0) unscaledDelta = 0;
    const uint64_t frame = engine_.time().frameCount;
    // Scenes load at the start or the end of a frame, never during the tween step.
    const uintptr_t scene = reinterpret_cast<uintptr_t>(&engine_.activeScene());
    const uint64_t loads = engine_.sceneLoadCount();
    // A tween fails the scene rule only once a load has completed since it was made; while the
    // scene and the load count are the last step's, no tween has started failing it since that
    // step checked them all.
    const bool sceneMoved = scene != steppedScene_ || loads != steppedLoads_;
    steppedScene_ = scene;
    steppedLoads_ = loads;
    advancing_ = true;
    // Tweens made earlier in this frame, and those made while this runs, are past `n`: they
    // first advance in the next frame.
    const size_t n = madeInFrame_ == frame ? std::min(madeFrom_, active_.size()) : active_.size();
    for (size_t i = 0; i < n; ++i) {
        const uint32_t slot = active_[i];
        Tween& t = at(slot);
        if (!sceneMoved) [[likely]] {
            if (t.lane >= StepLane::LocalPosition) {
                const size_t end = stepTransformLanes(i, n, scaledDelta, unscaledDelta);
                if (end > i) [[likely]] {
                    i = end - 1;
                    continue;
                }
            } else if (t.lane == StepLane::Value) {
                if (stepValueLane(slot, t, scaledDelta, unscaledDelta)) [[likely]]
                    continue;
            } else if (t.lane == StepLane::General && stepWithinPlay(slot, t, scaledDelta, unscaledDelta)) {
                continue;
            }
        }
        if (!t.alive || t.parent != kNoSlot) continue;
        if (!attachedAlive(slot) || (sceneMoved && !sceneAlive(slot, scene, loads))) [[unlikely]] {
            markDead(slot);
            continue;
        }
        if (t.paused) continue;
        const double dt = t.unscaled ? unscaledDelta : scaledDelta;
        if (evaluateInline(slot, t.elapsed + dt) && t.alive) [[unlikely]]
            finish(slot);
    }
    advancing_ = false;
    compact();
}

[[gnu::always_inline]] inline bool TweenManager::stepWithinPlay(uint32_t slot, Tween& t, double scaledDelta,
                                                                double unscaledDelta) {
    // The general step's checks, in the same order of effect, for a top-level tween with no
    // callbacks, link or material that stays inside the play of its last step: everything else
    // (a dead target, a pause, a play's end, the other properties) takes the general step, which
    // finds what this one found and does the rest. The flags are combined without branching, as
    // nearly every tween passes them all.
    const bool ready = t.alive & (t.lane != StepLane::None) & !(t.paused | t.hasCallbacks | t.hasMaterial) &
                       (t.linkKind == TargetKind::None) & (t.parent == kNoSlot);
    if (!ready) [[unlikely]]
        return false;
    Object* target = nullptr;
    if (t.targetKind != TargetKind::None) {
        target = t.target.get();
        if (!target) [[unlikely]]
            return false;
        const bool gone = t.targetKind == TargetKind::Object ? static_cast<SceneObject*>(target)->destroyed()
                                                             : static_cast<Component*>(target)->destroyed();
        if (gone) [[unlikely]]
            return false;
    }
    // evaluate()'s arithmetic with the bounds it worked out at the last step: the same bits.
    const double elapsed = t.elapsed + (t.unscaled ? unscaledDelta : scaledDelta);
    const double tau = elapsed - double(t.delay);
    if (!(tau >= t.playStart && tau < t.playEnd && tau + kSlack < t.lastEnd)) [[unlikely]]
        return false;
    const float u = float((tau - t.playStart) * t.inverseDuration);
    switch (t.property) {
        case TweenProperty::Value:
        case TweenProperty::LocalPosition:
        case TweenProperty::LocalScale:
            break;
        case TweenProperty::Position:
            if (!static_cast<SceneObject*>(target)->parent()) break;
            [[fallthrough]];
        default:
            t.elapsed = elapsed;
            apply(slot, t.play, u);
            return true;
    }
    t.elapsed = elapsed;
    const float s = share(t, t.play, u).shifted;
    if (t.property == TweenProperty::Value) {
        if (auto& set = setter(slot)) set(t.a.x + (t.b.x - t.a.x) * s);
        return true;
    }
    const Vec3 v = Vec3(t.a) + (Vec3(t.b) - Vec3(t.a)) * s;
    auto* o = static_cast<SceneObject*>(target);
    // A root's world position is its local one; setPosition() would say the same.
    if (t.property == TweenProperty::LocalScale)
        o->setLocalScale(v);
    else
        o->setLocalPosition(v);
    return true;
}

template <bool kTransform>
[[gnu::always_inline]] inline bool TweenManager::laneShare(Tween& t, double scaledDelta, double unscaledDelta,
                                                           uint32_t epoch, double& elapsed, float& s) {
    // evaluate()'s arithmetic, for a tween that `enterLane` found ready: only the clock and the
    // epoch can have changed since, as whatever else would matter clears the lane.
    if (kTransform && t.epoch != epoch) [[unlikely]]
        return false;
    elapsed = t.elapsed + (t.unscaled ? unscaledDelta : scaledDelta);
    const double tau = elapsed - double(t.delay);
    if (!(tau >= t.playStart && tau + kSlack < t.lastEnd)) [[unlikely]]
        return false;
    float u;
    if (tau < t.playEnd) [[likely]] {
        u = float((tau - t.playStart) * t.inverseDuration);
    } else {
        // On into a later play, rounded as evaluate() rounds (lanes have a duration above 0).
        const double d = t.duration;
        const double q = (tau - kSlack) * t.inverseDuration;
        const int64_t loop = q < 1 ? 0 : int64_t(q);
        u = float(std::clamp((tau - double(loop) * d) * t.inverseDuration, 0.0, 1.0));
        t.play = loop;
        t.playStart = double(loop) * d;
        t.playEnd = t.playStart + d;
        enterPlay(t);
    }
    // share()'s curve with the play's turn and shift worked out when the play began.
    const float e = ease(t.ease, t.back + t.turn * u);
    s = t.loopType == LoopType::Incremental ? e + t.shift : e;
    return true;
}

[[gnu::always_inline]] inline bool TweenManager::stepValueLane(uint32_t slot, Tween& t, double scaledDelta,
                                                               double unscaledDelta) {
    double elapsed;
    float s;
    if (!laneShare<false>(t, scaledDelta, unscaledDelta, 0, elapsed, s)) [[unlikely]]
        return false;
    t.elapsed = elapsed;
    if (auto& set = setter(slot)) set(t.a.x + t.delta.x * s);
    return true;
}

size_t TweenManager::stepTransformLanes(size_t from, size_t to, double scaledDelta, double unscaledDelta) {
    // Nothing but this code runs between the steps of a run of transform lanes (no callbacks),
    // and working out a value reads nothing that writing one changes (the tween and the epoch),
    // so the values of a short run are worked out first, in a loop the processor can overlap,
    // and written after, in creation order as ever.
    constexpr size_t kRun = 64;
    Vec3 values[kRun];
    SceneObject* objects[kRun];
    const uint32_t epoch = SceneObject::hierarchyEpoch();
    const uint32_t* slots = active_.data() + from;
    const std::unique_ptr<Chunk>* chunks = chunks_.data();
    // One lane and one clock per run, so that writing needs no choice and the step is the run's.
    const Tween& first = at(slots[0]);
    const StepLane lane = first.lane;
    const bool unscaled = first.unscaled;
    const double dt = unscaled ? unscaledDelta : scaledDelta;
    size_t m = 0;
    for (const size_t n = std::min(to - from, kRun); m < n; ++m) {
        const uint32_t slot = slots[m];
        Tween& t = chunks[slot >> kChunkBits]->hot[slot & (kChunkSize - 1)];
        if (t.lane != lane || t.unscaled != unscaled) break;
        double elapsed;
        float s;
        if (!laneShare<true>(t, dt, dt, epoch, elapsed, s)) [[unlikely]]
            break;
        t.elapsed = elapsed;
        values[m] = Vec3(t.a) + t.delta * s;
        objects[m] = t.object;
    }
    if (lane == StepLane::LocalScale) {
        for (size_t k = 0; k < m; ++k) objects[k]->setLocalScale(values[k]);
    } else {
        for (size_t k = 0; k < m; ++k) objects[k]->setLocalPosition(values[k]);
    }
    return from + m;
}

[[gnu::always_inline]] inline void TweenManager::enterPlay(Tween& t) {
    t.back = float(t.loopType == LoopType::Yoyo && (t.play & 1));
    t.turn = 1.0f - 2.0f * t.back;
    t.shift = float(t.play);
}

void TweenManager::enterLane(uint32_t slot) {
    Tween& t = at(slot);
    enterPlay(t);
    // share() and apply() work these out at every step; the lanes read them.
    t.delta = Vec3(t.b) - Vec3(t.a);
    t.lane = StepLane::General;
    const bool ready = t.alive && !t.paused && !t.hasCallbacks && !t.hasMaterial &&
                       t.linkKind == TargetKind::None && t.parent == kNoSlot && t.duration > 0;
    if (!ready) return;
    if (t.property == TweenProperty::Value) {
        if (t.targetKind == TargetKind::None) t.lane = StepLane::Value;
        return;
    }
    const bool transform = t.property == TweenProperty::LocalPosition ||
                           t.property == TweenProperty::Position || t.property == TweenProperty::LocalScale;
    if (!transform || t.targetKind != TargetKind::Object) return;
    auto* o = static_cast<SceneObject*>(t.target.get());
    if (!o || o->destroyed()) return;
    // A root's world position is its local one (setPosition() would say the same); a child's
    // takes the general path.
    if (t.property == TweenProperty::Position && o->parent()) return;
    const StepLane lane =
        t.property == TweenProperty::LocalScale ? StepLane::LocalScale : StepLane::LocalPosition;
    // Read before the value is applied: a destroy that the applying causes counts.
    t.epoch = SceneObject::hierarchyEpoch();
    t.object = o;
    t.lane = lane;
}

bool TweenManager::evaluate(uint32_t slot, double elapsed) {
    return evaluateInline(slot, elapsed);
}

[[gnu::always_inline]] inline bool TweenManager::evaluateInline(uint32_t slot, double elapsed) {
    Tween& t = at(slot);
    t.elapsed = elapsed;
    if (elapsed + kSlack < double(t.delay)) return false;
    if (!t.started) [[unlikely]] {
        start(slot);
        if (!t.alive) return false;
    }
    const double tau = std::max(0.0, elapsed - double(t.delay));
    float reported = 0;
    bool ended;
    if (t.isSequence) [[unlikely]] {
        ended = evaluateSequence(slot, tau, reported);
        if (!t.alive) return false;
    } else {
        const double d = t.duration;
        int64_t loop = 0;
        float u = 1.0f;
        ended = false;
        if (d <= 0) {
            ended = t.loops > 0;
            loop = t.loops > 0 ? t.loops - 1 : 0;
        } else if (t.loops > 0 && tau + kSlack >= d * t.loops) {
            ended = true;
            loop = t.loops - 1;
        } else if (tau >= t.playStart && tau < t.playStart + d) {
            // Still in the play of the last step, the common case: no rounding.
            loop = t.play;
            u = float((tau - t.playStart) * t.inverseDuration);
        } else {
            double q = (tau - kSlack) * t.inverseDuration;
            loop = q < 1 ? 0 : int64_t(q);
            u = float(std::clamp((tau - double(loop) * d) * t.inverseDuration, 0.0, 1.0));
            t.play = loop;
            t.playStart = double(loop) * d;
        }
        if (!ended) {
            t.playEnd = t.playStart + d;
            t.lastEnd = t.loops > 0 ? d * t.loops : std::numeric_limits<double>::infinity();
            enterLane(slot);
        } else {
            t.lane = StepLane::None;
        }
        reported = apply(slot, loop, u);
    }
    if (t.hasCallbacks) [[unlikely]] {
        Cold& c = cold(slot);
        if (c.onUpdate) c.onUpdate();
        if (t.alive && !c.updateCall.empty()) c.updateCall.run(reported);
    }
    return ended;
}

void TweenManager::start(uint32_t slot) {
    Tween& t = at(slot);
    t.started = true;
    if (t.isSequence) {
        lockSequence(slot);
        return;
    }
    if (t.face == TweenFace::ByName && t.kind != ByNameKind::None && t.kind != ByNameKind::Value)
        killByNameRivals(slot);

    if (isRotation(t.property)) {
        Quat current = toQuat(read(slot));
        switch (t.rotateMode) {
            case RotateMode::Shortest: {
                Quat qa = current;
                Quat qb = t.badEnd ? current : toQuat(t.b);
                if (t.relative) qb = qa * qb;
                if (t.from) std::swap(qa, qb);
                Quat d = glm::normalize(glm::inverse(qa) * qb);
                if (d.w < 0) d = -d;
                float angle = 2.0f * std::acos(std::clamp(d.w, -1.0f, 1.0f));
                Vec3 axis(d.x, d.y, d.z);
                float len = glm::length(axis);
                axis = len > 1e-7f ? axis / len : kUp;
                t.a = fromQuat(qa);
                t.c = Vec4(axis, angle);
                break;
            }
            case RotateMode::Euler: {
                Vec3 now = eulerFromQuat(current);
                Vec3 given = t.badEnd ? now : Vec3(t.b);
                if (t.relative) given += now;
                Vec3 ea = now, eb = given;
                if (t.from) std::swap(ea, eb);
                t.a = Vec4(ea, 0);
                t.b = Vec4(eb, 0);
                break;
            }
            case RotateMode::AddLocal:
            case RotateMode::AddWorld:
                t.a = fromQuat(current);
                t.c = Vec4(0.0f);  // the share of the turn applied so far
                if (t.badEnd) t.b = Vec4(0.0f);
                break;
        }
        return;
    }
    if (t.property == TweenProperty::Path) {
        PathData& p = *cold(slot).path;
        Vec3 origin = Vec3(read(slot));
        p.nodes.clear();
        p.nodes.push_back(origin);
        for (const Vec3& q : p.points) p.nodes.push_back(t.relative ? origin + q : q);
        p.length.clear();
        p.length.push_back(0.0f);
        const int samples = p.type == PathType::Linear ? 1 : p.resolution;
        float total = 0;
        for (size_t seg = 0; seg + 1 < p.nodes.size(); ++seg) {
            Vec3 prev = p.nodes[seg];
            for (int s = 1; s <= samples; ++s) {
                Vec3 q = segmentPoint(p.nodes, p.type, seg, float(s) / float(samples));
                total += glm::length(q - prev);
                p.length.push_back(total);
                prev = q;
            }
        }
        return;
    }
    Vec4 current = t.fixedStart ? Vec4(t.a.x, 0, 0, 0) : read(slot);
    Vec4 given = t.badEnd ? current : t.b;
    if (t.from) {
        t.a = t.relative ? current + given : given;
        t.b = current;
    } else {
        t.a = current;
        t.b = t.relative ? current + given : given;
    }
}

// Both run for every tween every frame; inlined into the step, they cost a sixth less.
[[gnu::always_inline]] inline TweenManager::Share TweenManager::share(const Tween& t, int64_t loop, float u) {
    // The way back of a yoyo is 1 - u, written as 1 + (-1) × u so that no branch chooses it
    // (tweens of different lengths turn on different frames, which no predictor follows) and the
    // choice stays off the chain from the clock to the value: both products are exact, so the
    // curve sees the same bits as from a branch.
    const float back = float(t.loopType == LoopType::Yoyo && (loop & 1));
    const float e = ease(t.ease, back + (1.0f - 2.0f * back) * u);
    return {e, t.loopType == LoopType::Incremental ? e + float(loop) : e};
}

[[gnu::always_inline]] inline float TweenManager::apply(uint32_t slot, int64_t loop, float u) {
    Tween& t = at(slot);
    const auto [e, s] = share(t, loop, u);
    if (isRotation(t.property) || t.property == TweenProperty::Path) [[unlikely]] {
        applyTurnOrPath(slot, loop, e, s);
        return e;
    }
    Vec4 v = t.a + (t.b - t.a) * s;
    write(slot, v);
    return t.property == TweenProperty::Value ? v.x : e;
}

[[gnu::noinline]] void TweenManager::applyTurnOrPath(uint32_t slot, int64_t loop, float e, float s) {
    Tween& t = at(slot);
    if (t.property == TweenProperty::Path) {
        write(slot, Vec4(pathPoint(slot, e, t.loopType == LoopType::Incremental ? loop : 0), 0));
        return;
    }
    Quat q;
    switch (t.rotateMode) {
        case RotateMode::Shortest:
            q = toQuat(t.a) * glm::angleAxis(t.c.w * s, Vec3(t.c));
            break;
        case RotateMode::Euler:
            q = quatFromEuler(glm::mix(Vec3(t.a), Vec3(t.b), s));
            break;
        // An added turn is applied as the step from the share already applied, on top of the
        // rotation the target has now: it adds to what other motion does to the same object (a
        // spin started while a turn to a pose still runs keeps the pose), and alone it lands
        // exactly on start times the whole turn.
        case RotateMode::AddLocal: {
            Quat step = glm::inverse(quatFromEuler(Vec3(t.b) * t.c.x)) * quatFromEuler(Vec3(t.b) * s);
            q = glm::normalize(toQuat(read(slot)) * step);
            t.c.x = s;
            break;
        }
        case RotateMode::AddWorld: {
            Quat step = quatFromEuler(Vec3(t.b) * s) * glm::inverse(quatFromEuler(Vec3(t.b) * t.c.x));
            q = glm::normalize(step * toQuat(read(slot)));
            t.c.x = s;
            break;
        }
    }
    write(slot, fromQuat(q));
}

void TweenManager::rewind(uint32_t slot) {
    Tween& t = at(slot);
    t.elapsed = 0;
    t.play = 0;
    t.playStart = 0;
    t.lane = StepLane::None;
    if (t.started && ownerAlive(slot)) apply(slot, 0, 0.0f);
}

Vec3 TweenManager::pathPoint(uint32_t slot, float progress, int64_t loop) const {
    const PathData& p = *cold(slot).path;
    if (p.nodes.empty()) return Vec3(0.0f);
    Vec3 shift = (p.nodes.back() - p.nodes.front()) * float(loop);
    if (p.nodes.size() == 1 || p.length.back() <= 0) return p.nodes.front() + shift;
    // Even speed along the curve: progress is a share of the sampled arc length.
    float want = clamp01(progress) * p.length.back();
    size_t j = size_t(std::upper_bound(p.length.begin(), p.length.end(), want) - p.length.begin());
    j = std::clamp<size_t>(j, 1, p.length.size() - 1);
    float l0 = p.length[j - 1], l1 = p.length[j];
    float f = l1 > l0 ? (want - l0) / (l1 - l0) : 0.0f;
    const size_t samples = p.type == PathType::Linear ? 1 : size_t(p.resolution);
    float param = (float(j - 1) + f) / float(samples);
    size_t seg = std::min(size_t(param), p.nodes.size() - 2);
    return segmentPoint(p.nodes, p.type, seg, param - float(seg)) + shift;
}

Vec4 TweenManager::read(uint32_t slot) const {
    const Tween& t = at(slot);
    Object* target = t.target.get();
    // Made by create() to match the property: objects for transforms, components otherwise.
    auto* o = t.targetKind == TargetKind::Object ? static_cast<SceneObject*>(target) : nullptr;
    auto* c = t.targetKind == TargetKind::Component ? static_cast<Component*>(target) : nullptr;
    switch (t.property) {
        case TweenProperty::Position:
        case TweenProperty::Path:
            return Vec4(o->position(), 0);
        case TweenProperty::LocalPosition:
            return Vec4(o->localPosition(), 0);
        case TweenProperty::LocalScale:
            return Vec4(o->localScale(), 0);
        case TweenProperty::Rotation:
            return fromQuat(o->rotation());
        case TweenProperty::LocalRotation:
            return fromQuat(o->localRotation());
        case TweenProperty::GraphicColor:
        case TweenProperty::GraphicAlpha:
        case TweenProperty::SpriteColor:
        case TweenProperty::SpriteAlpha:
            return readColour(componentColour(t.property, c), alphaOnly(t.property));
        case TweenProperty::MaterialColor:
        case TweenProperty::MaterialAlpha: {
            auto m = cold(slot).material.lock();
            return m ? readColour(m->color, alphaOnly(t.property)) : Vec4(0.0f);
        }
        case TweenProperty::CanvasGroupAlpha:
            return Vec4(static_cast<CanvasGroup*>(c)->alpha, 0, 0, 0);
        case TweenProperty::FillAmount:
            return Vec4(static_cast<Image*>(c)->fillAmount, 0, 0, 0);
        case TweenProperty::AnchoredPosition:
            return Vec4(static_cast<RectTransform*>(c)->anchoredPosition, 0, 0);
        case TweenProperty::AnchoredPositionX:
            return Vec4(static_cast<RectTransform*>(c)->anchoredPosition.x, 0, 0, 0);
        case TweenProperty::AnchoredPositionY:
            return Vec4(static_cast<RectTransform*>(c)->anchoredPosition.y, 0, 0, 0);
        case TweenProperty::Value:
            return Vec4(t.a.x, 0, 0, 0);
        case TweenProperty::None:
            break;
        default:  // one axis of a position or a scale
            return Vec4(readAxis(*o, axisOf(t.property)), 0, 0, 0);
    }
    return Vec4(0.0f);
}

[[gnu::always_inline]] inline void TweenManager::write(uint32_t slot, const Vec4& v) {
    Tween& t = at(slot);
    Object* target = t.target.get();
    if (!target && t.targetKind != TargetKind::None) return;
    // Made by create() to match the property: objects for transforms, components otherwise.
    auto* o = t.targetKind == TargetKind::Object ? static_cast<SceneObject*>(target) : nullptr;
    auto* c = t.targetKind == TargetKind::Component ? static_cast<Component*>(target) : nullptr;
    switch (t.property) {
        case TweenProperty::Position:
        case TweenProperty::Path:
            o->setPosition(Vec3(v));
            break;
        case TweenProperty::LocalPosition:
            o->setLocalPosition(Vec3(v));
            break;
        case TweenProperty::LocalScale:
            o->setLocalScale(Vec3(v));
            break;
        case TweenProperty::Rotation:
            o->setRotation(toQuat(v));
            break;
        case TweenProperty::LocalRotation:
            o->setLocalRotation(toQuat(v));
            break;
        case TweenProperty::GraphicColor:
        case TweenProperty::GraphicAlpha:
        case TweenProperty::SpriteColor:
        case TweenProperty::SpriteAlpha:
            writeColour(componentColour(t.property, c), alphaOnly(t.property), v);
            break;
        case TweenProperty::MaterialColor:
        case TweenProperty::MaterialAlpha:
            if (auto m = cold(slot).material.lock()) writeColour(m->color, alphaOnly(t.property), v);
            break;
        case TweenProperty::CanvasGroupAlpha:
            static_cast<CanvasGroup*>(c)->alpha = v.x;
            break;
        // A fill outside [0, 1] means nothing; overshooting curves stop at the ends.
        case TweenProperty::FillAmount:
            static_cast<Image*>(c)->fillAmount = clamp01(v.x);
            break;
        case TweenProperty::AnchoredPosition:
            static_cast<RectTransform*>(c)->anchoredPosition = Vec2(v.x, v.y);
            break;
        case TweenProperty::AnchoredPositionX:
            static_cast<RectTransform*>(c)->anchoredPosition.x = v.x;
            break;
        case TweenProperty::AnchoredPositionY:
            static_cast<RectTransform*>(c)->anchoredPosition.y = v.x;
            break;
        case TweenProperty::Value:
            if (auto& set = setter(slot)) set(v.x);
            break;
        case TweenProperty::None:
            break;
        default:  // one axis of a position or a scale
            writeAxis(*o, axisOf(t.property), v.x);
            break;
    }
}

// --- ending

void TweenManager::markDead(uint32_t slot) {
    Tween& t = at(slot);
    if (!t.alive) return;
    t.alive = false;
    t.lane = StepLane::None;
    ++dead_;
    if (t.isSequence) markStepsDead(slot);
}

void TweenManager::runCompletion(uint32_t slot) {
    // The slot is not freed before the next compaction, so these stay valid while they run.
    Cold& c = cold(slot);
    if (c.onComplete) c.onComplete();
    if (!c.completeCall.empty()) c.completeCall.run(0.0f);
}

void TweenManager::finish(uint32_t slot) {
    markDead(slot);
    runCompletion(slot);
}

void TweenManager::completeNow(uint32_t slot) {
    Tween& t = at(slot);
    if (!t.alive) return;
    if (!ownerAlive(slot)) {
        markDead(slot);
        return;
    }
    if (!t.started) {
        start(slot);
        if (!t.alive) return;
    }
    if (t.isSequence) {
        playSequenceToEnd(slot);
        if (!t.alive) return;
    } else {
        int64_t loop = t.loops - 1;
        if (t.loops < 0) {
            // For ever: the end of the play under way.
            double tau = std::max(0.0, t.elapsed - double(t.delay));
            loop = t.duration > 0 ? int64_t(std::floor(tau / t.duration)) : 0;
        }
        apply(slot, loop, 1.0f);
    }
    if (t.alive) finish(slot);
}

void TweenManager::compact() {
    if (dead_ == 0) return;
    size_t w = 0;
    for (size_t r = 0; r < active_.size(); ++r) {
        uint32_t slot = active_[r];
        if (at(slot).alive) {
            active_[w++] = slot;
            continue;
        }
        at(slot) = Tween{};
        if (cold(slot).sequence) spareSequence(std::move(cold(slot).sequence));
        cold(slot) = Cold{};
        free_.push_back(slot);
    }
    active_.resize(w);
    dead_ = 0;
}

void TweenManager::clear() {
    for (uint32_t slot : active_) markDead(slot);
    if (!advancing_) compact();
}

// --- control

bool TweenManager::isActive(TweenId id) const {
    return resolve(id) != nullptr;
}

bool TweenManager::isPaused(TweenId id) const {
    const Tween* t = resolve(id);
    return t && t->paused;
}

void TweenManager::kill(TweenId id, bool complete) {
    if (!resolve(id)) return;
    if (complete)
        completeNow(id.slot);
    else
        markDead(id.slot);
}

void TweenManager::pause(TweenId id) {
    if (Tween* t = resolve(id)) {
        t->paused = true;
        t->lane = StepLane::None;
    }
}

void TweenManager::play(TweenId id) {
    if (Tween* t = resolve(id)) t->paused = false;
}

bool TweenManager::matches(const Tween& t, const Object& target, FaceFilter faces, ByNameKind kind) const {
    if (!t.alive || t.parent != kNoSlot || t.targetKind == TargetKind::None) return false;
    if (faces == FaceFilter::Fluent && t.face != TweenFace::Fluent) return false;
    if (faces == FaceFilter::ByName && t.face != TweenFace::ByName) return false;
    if (kind != ByNameKind::None && t.kind != kind) return false;
    return t.target.get() == &target;
}

bool TweenManager::onMaterial(uint32_t slot, const Material& material) const {
    const Tween& t = at(slot);
    return t.alive && t.parent == kNoSlot && t.hasMaterial && cold(slot).material.lock().get() == &material;
}

template <class Pick>
int TweenManager::killWhere(bool complete, Pick&& pick) {
    int count = 0;
    // Completions may make tweens; those are past `n` and untouched.
    const size_t n = active_.size();
    for (size_t i = 0; i < n; ++i) {
        uint32_t slot = active_[i];
        if (!pick(slot)) continue;
        ++count;
        if (complete)
            completeNow(slot);
        else
            markDead(slot);
    }
    return count;
}

int TweenManager::killTarget(const Object& target, bool complete, FaceFilter faces, ByNameKind kind) {
    return killWhere(complete, [&](uint32_t slot) { return matches(at(slot), target, faces, kind); });
}

int TweenManager::killMaterial(const Material& material, bool complete) {
    return killWhere(complete, [&](uint32_t slot) { return onMaterial(slot, material); });
}

bool TweenManager::isTweening(const Object& target, FaceFilter faces, ByNameKind kind) const {
    for (uint32_t slot : active_)
        if (matches(at(slot), target, faces, kind)) return true;
    return false;
}

bool TweenManager::isTweeningMaterial(const Material& material) const {
    for (uint32_t slot : active_)
        if (onMaterial(slot, material)) return true;
    return false;
}

int TweenManager::pauseTarget(const Object& target, bool paused, FaceFilter faces, ByNameKind kind) {
    int count = 0;
    for (uint32_t slot : active_) {
        Tween& t = at(slot);
        if (!matches(t, target, faces, kind)) continue;
        t.paused = paused;
        if (paused) t.lane = StepLane::None;
        ++count;
    }
    return count;
}

// --- by-name support

void TweenManager::killByNameRivals(uint32_t slot) {
    // The last by-name tween of a kind to start on a target wins; ones still in their delay get
    // their turn when they start.
    const Tween& self = at(slot);
    Object* target = self.target.get();
    if (!target) return;
    for (uint32_t other : active_) {
        if (other == slot) continue;
        const Tween& t = at(other);
        if (t.alive && t.started && t.face == TweenFace::ByName && t.kind == self.kind &&
            t.parent == kNoSlot && t.target.get() == target)
            markDead(other);
    }
}

TweenId TweenManager::findIdentical(const Object& target, ByNameKind kind, TweenProperty property,
                                    const Vec4& to, float duration, Ease ease, int loops, LoopType type,
                                    bool from, bool relative) const {
    for (uint32_t slot : active_) {
        const Tween& t = at(slot);
        if (!matches(t, target, FaceFilter::ByName, kind)) continue;
        if (t.property == property && cold(slot).requested == to && t.duration == duration &&
            t.ease == ease && t.loops == loops && t.loopType == type && t.from == from &&
            t.relative == relative)
            return makeId(slot);
    }
    return {};
}

int TweenManager::killByMethod(const Component& receiver, void (Component::*plain)(),
                               void (Component::*withValue)(float)) {
    auto same = [&](const BoundCall& call) {
        if (call.receiver.get() != &receiver) return false;
        return (plain && call.plain == plain) || (withValue && call.withValue == withValue);
    };
    int count = 0;
    for (uint32_t slot : active_) {
        const Tween& t = at(slot);
        if (!t.alive || t.face != TweenFace::ByName) continue;
        const Cold& c = cold(slot);
        if (same(c.completeCall) || same(c.updateCall)) {
            markDead(slot);
            ++count;
        }
    }
    return count;
}

// --- for tests and logs

size_t TweenManager::activeCount() const {
    size_t n = 0;
    for (uint32_t slot : active_)
        if (at(slot).alive) ++n;
    return n;
}

std::string TweenManager::describe(TweenId id) const {
    const Tween* t = resolve(id);
    if (!t) return "inactive tween";
    const Cold& c = cold(id.slot);
    std::string who = "-";
    if (Object* p = t->target.get()) {
        if (t->targetKind == TargetKind::Object)
            who = static_cast<SceneObject*>(p)->name();
        else
            who = static_cast<Component*>(p)->object().name();
    } else if (t->hasMaterial) {
        auto m = c.material.lock();
        who = m ? "material " + m->name : "material";
    }
    char buf[256];
    std::snprintf(buf, sizeof buf, "%s %s of '%s': %.3g s after %.3g s, %s, loops %d %s%s%s",
                  t->face == TweenFace::ByName ? "by-name" : "fluent",
                  t->isSequence ? "sequence" : propertyName(t->property), who.c_str(), double(t->duration),
                  double(t->delay), easeName(t->ease), int(t->loops),
                  t->loopType == LoopType::Restart ? "restart"
                  : t->loopType == LoopType::Yoyo  ? "yoyo"
                                                   : "incremental",
                  t->paused ? ", paused" : "", t->started ? ", started" : "");
    std::string out = buf;
    if (!c.updateCall.empty()) out += std::string(", update ") + c.updateCall.name;
    if (!c.completeCall.empty()) out += std::string(", complete ") + c.completeCall.name;
    return out;
}

std::vector<std::string> TweenManager::describeActive() const {
    std::vector<std::string> out;
    for (uint32_t slot : active_)
        if (at(slot).alive) out.push_back(describe(makeId(slot)));
    return out;
}

}  // namespace fb
