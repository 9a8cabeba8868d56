#pragma once
// The tween core: one pool of tweens and sequences, driven in step 5 of every frame. The game
// reaches it through two faces that share everything here: the by-name face (by_name.h, namespace
// fb::tween) and the fluent face (fluent.h, namespace fb::tw). The pool and the per-tween step are
// in tween_manager.cpp, the timelines of sequences in tween_sequence.cpp.
//
// Lifetime and ownership
// - A tween belongs to its target (a scene object or a component) and dies with it: once the
//   target is destroyed (from the moment destroy is requested), the tween is killed silently and
//   its completion never runs. A tween can also be linked to a second object with the same effect.
// - A tween with neither target nor link (a sequence, a value tween, a material tween) belongs to
//   the scene that was active when it was made and dies silently when another scene load
//   completes, so a callback can never reach a component of an unloaded scene.
// - A killed tween's completion never runs. Killing "with completion" first sets the end value
//   and then runs the completion, at once.
// - A tween whose target's object is deactivated keeps running, on both faces: deactivation hides
//   an object, it does not stop its motion. Game code that wants the motion stopped kills it.
// - Handles (`TweenId`) never dangle: a handle to a dead tween, or to a tween of an engine that no
//   longer exists, reads as inactive and every operation on it does nothing.
//
// Time
// - A tween's clock starts with the first frame after the one in which it was made: anything made
//   during a frame (in update, in a callback, in the tween step itself) first advances in the next
//   frame, so a tween made at game time t with duration d ends on the first frame at or after t + d.
// - Delay comes first, once. The START VALUE IS READ WHEN THE DELAY IS OVER, not when the tween is
//   made; what happens to the target during the delay is kept. "From" tweens start on the given
//   value and go to the target's value read at that same moment.
// - Loops: a count of plays, or -1 for ever. Restart jumps back to the start value, Yoyo plays the
//   way back with the curve mirrored, Incremental moves start and end on by one play's change each
//   time. The boundary between two plays belongs to the earlier one (a Restart loop shows its end
//   value on the frame it reaches it).
// - Unscaled tweens run on real time and keep going with a time scale of 0.
// - Time is accumulated in double precision and an end due within 1 microsecond counts as reached,
//   so sums of frame steps never make a tween slip a frame.
//
// Order within the tween step
// - Tweens advance one at a time in the order they were made. A tween that finishes runs its
//   update call and then its completion right after its last step, before the next tween advances.
// - A sequence plays its steps in timeline order (by start time, then in the order they were
//   added): each step is advanced to the sequence's time, a step that ends runs its completion at
//   once, and a callback runs when the sequence's time reaches it; leftover time of a step is
//   carried into the steps after it exactly. The sequence's own completion runs last.
//
// Per frame the core does not allocate: storage is pooled and reused, callbacks are stored when a
// tween is made.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/tween/ease.h"

namespace fb {

class Engine;
class SceneObject;
class Material;

enum class LoopType : uint8_t { Restart, Yoyo, Incremental };

enum class RotateMode : uint8_t {
    Shortest,  // spherical interpolation to the end rotation, the short way round
    Euler,     // Euler angles interpolated one by one from the start's angles; turns past 360 work
    AddLocal,  // the given Euler degrees, scaled by progress, added about the target's own axes
    AddWorld,  // the same about the world axes
};

enum class PathType : uint8_t { Linear, CatmullRom };

enum class TweenProperty : uint8_t {
    None,  // sequences
    Position,
    PositionX,
    PositionY,
    PositionZ,
    LocalPosition,
    LocalPositionX,
    LocalPositionY,
    LocalPositionZ,
    Rotation,
    LocalRotation,
    LocalScale,
    LocalScaleX,
    LocalScaleY,
    LocalScaleZ,
    GraphicColor,
    GraphicAlpha,
    SpriteColor,
    SpriteAlpha,
    MaterialColor,
    MaterialAlpha,
    CanvasGroupAlpha,
    FillAmount,
    AnchoredPosition,
    AnchoredPositionX,
    AnchoredPositionY,
    Value,
    Path,
};

enum class TweenFace : uint8_t { Fluent, ByName };
enum class FaceFilter : uint8_t { Any, Fluent, ByName };
// What a by-name tween animates; a new by-name tween of a kind replaces the old one of that kind
// on the same target (see by_name.h). `Value` tweens never replace one another.
enum class ByNameKind : uint8_t { None, Move, Rotate, Scale, Value };

// A tween's handle: pool slot plus a serial number that is unique for the run of the process.
struct TweenId {
    uint32_t slot = 0;
    uint64_t serial = 0;
    explicit operator bool() const { return serial != 0; }
    bool operator==(const TweenId&) const = default;
};

// A component method bound with its name (the by-name face's update and completion calls). The
// receiver is a handle: when it has been destroyed the call is skipped.
struct BoundCall {
    Ref<Component> receiver;
    void (Component::*plain)() = nullptr;
    void (Component::*withValue)(float) = nullptr;
    const char* name = "";
    bool empty() const { return !plain && !withValue; }
    // Runs the method unless the receiver is gone or being destroyed.
    void run(float value) const;
};

// What a face asks the core to make. Every field has a default, so that a face names only the
// fields it sets.
struct TweenRequest {
    TweenProperty property = TweenProperty::None;
    TweenFace face = TweenFace::Fluent;
    ByNameKind kind = ByNameKind::None;
    // The target: an object for transform properties and paths, a component for UI and sprite
    // properties (and as the owner of a by-name value tween). Material tweens have neither.
    SceneObject* object = nullptr;
    Component* component = nullptr;
    std::shared_ptr<Material> material{};  // held weakly
    // End value (for a "from" tween, the start value). Rotations: a quaternion (x, y, z, w) for
    // `Shortest`, Euler degrees otherwise. Scalars use x; colours are (r, g, b, a).
    Vec4 to{0.0f};
    float duration = 1.0f;
    Ease ease = Ease::OutQuad;
    RotateMode rotateMode = RotateMode::Shortest;
    // Value tweens start on a given value rather than one read from a target.
    bool fixedStart = false;
    float start = 0.0f;
    std::function<void(float)> setter{};
    std::vector<Vec3> path{};
    PathType pathType = PathType::CatmullRom;
    int pathResolution = 10;
};

class TweenManager {
  public:
    explicit TweenManager(Engine& engine);
    ~TweenManager();
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;

    // The tween core of the current engine, or null when there is none: where both faces send
    // their requests.
    static TweenManager* current();

    // Step 5 of the frame: advances every running tween by the frame's time.
    void advance(float scaledDelta, float unscaledDelta);
    // Kills everything silently (engine shutdown).
    void clear();

    // --- making
    TweenId create(TweenRequest req);
    TweenId createSequence();

    // --- settings; they take effect from the tween's next step and do nothing on a dead handle.
    // Bad values are corrected with a message on stderr (negative times become 0, a loop count of
    // 0 becomes 1, counts below -1 become -1).
    void setEase(TweenId id, Ease ease);
    void setDelay(TweenId id, float seconds);
    void setDuration(TweenId id, float seconds);
    void setLoops(TweenId id, int loops, LoopType type);
    void setUnscaled(TweenId id, bool unscaled);
    // The value given at creation becomes the start and the target's value at start the end.
    void setFrom(TweenId id);
    // The value given at creation is added to the start value to make the end.
    void setRelative(TweenId id);
    void setLink(TweenId id, SceneObject& owner);
    void setLink(TweenId id, Component& owner);
    void setOnComplete(TweenId id, std::function<void()> fn);
    void setOnUpdate(TweenId id, std::function<void()> fn);
    void setCompleteCall(TweenId id, BoundCall call);
    void setUpdateCall(TweenId id, BoundCall call);

    // --- sequences. A step must be a tween that has not started and is in no other sequence;
    // from then on it belongs to the sequence (it follows the sequence's clock, pauses and dies with
    // it, and is not found by target queries). Steps are added before the sequence starts.
    // Each returns false, with a message, when the request cannot be done.
    bool append(TweenId sequence, TweenId step);
    bool join(TweenId sequence, TweenId step);  // starts with the step appended or joined last
    bool insert(TweenId sequence, float at, TweenId step);
    bool appendInterval(TweenId sequence, float seconds);
    bool prependInterval(TweenId sequence, float seconds);
    bool appendCallback(TweenId sequence, std::function<void()> fn);
    bool insertCallback(TweenId sequence, float at, std::function<void()> fn);

    // --- control
    // Alive: made and neither finished nor killed (waiting, delayed and paused tweens are alive).
    bool isActive(TweenId id) const;
    bool isPaused(TweenId id) const;
    void kill(TweenId id, bool complete = false);
    void pause(TweenId id);
    void play(TweenId id);
    // Every alive top-level tween on `target` (its target, not its link), in creation order.
    // Returns how many were killed.
    int killTarget(const Object& target, bool complete, FaceFilter faces, ByNameKind kind = ByNameKind::None);
    int killMaterial(const Material& material, bool complete);
    bool isTweening(const Object& target, FaceFilter faces = FaceFilter::Any,
                    ByNameKind kind = ByNameKind::None) const;
    bool isTweeningMaterial(const Material& material) const;
    int pauseTarget(const Object& target, bool paused, FaceFilter faces, ByNameKind kind = ByNameKind::None);

    // --- by-name support
    // An alive by-name tween of `kind` on `target` whose end, duration, curve and loops match.
    // (`from` and `relative` as set on the tween.)
    TweenId findIdentical(const Object& target, ByNameKind kind, TweenProperty property, const Vec4& to,
                          float duration, Ease ease, int loops, LoopType type, bool from,
                          bool relative) const;
    // Kills the by-name tweens whose update or completion call is `method` on `receiver`.
    int killByMethod(const Component& receiver, void (Component::*plain)(),
                     void (Component::*withValue)(float));

    // --- for tests and logs
    size_t activeCount() const;
    // One line per alive tween: face, property, target name, times, curve, loops, bound call names.
    std::vector<std::string> describeActive() const;
    std::string describe(TweenId id) const;

  private:
    static constexpr uint32_t kNoSlot = 0xffffffffu;
    enum class TargetKind : uint8_t { None, Object, Component };

    // How the next step may go. A step that leaves a tween inside a play sets it; anything that
    // changes what it was set from (the clock, the duration, the loops, a pause, callbacks, a link,
    // a sequence, death) clears it, and the general step works it out again.
    enum class StepLane : uint8_t {
        None,     // the general step
        General,  // inside a play: the short path, which checks every flag itself
        // Inside a play, top level, not paused, with no callbacks, link or material, and (the
        // transform lanes) a target that was alive when `SceneObject::hierarchyEpoch()` read
        // `epoch`: while it still reads so, `object` is that target, still alive, and a root is
        // still a root.
        Value,          // no target; the setter gets the value
        LocalPosition,  // the object's local position, or the world position of a root
        LocalScale,     // the object's local scale
    };

    // Laid out for the per-frame step: the first cache line holds what a tween in a lane reads of
    // its clock and curve, the second its start, change and target and the flags the general step
    // reads of every tween; the rest is read when a tween starts, ends or is changed.
    struct alignas(64) Tween {
        StepLane lane = StepLane::None;
        Ease ease = Ease::OutQuad;
        LoopType loopType = LoopType::Restart;
        bool unscaled = false;
        // With `back` and `shift` below, what a lane's curve needs of the play the clock is in (set
        // by enterPlay): the way the curve is read (-1 on the way back of a yoyo, else 1), where
        // it is read from (1 or 0), and the play's number for incremental loops.
        float turn = 1;
        double elapsed = 0;          // its own clock, delay included
        double delay = 0;            // a float's value, kept wide for the clock's sums
        double inverseDuration = 0;  // 1 / duration, or 0 for no duration
        // When the play the clock was in at the last step began, so that a step within the same
        // play needs no rounding; where it ends (playStart + duration); where the last play ends
        // (duration times loops, infinite for ever).
        double playStart = 0;
        double playEnd = 0;
        double lastEnd = 0;
        float back = 0;
        float shift = 0;

        // Start and end (meaning per property, see tween_manager.cpp).
        Vec4 a{0.0f};
        Vec3 delta{0.0f};               // of a lane: b - a
        uint32_t epoch = 0;             // see StepLane
        SceneObject* object = nullptr;  // the target of a transform lane (see StepLane)
        int64_t play = 0;               // the play the clock was in at the last step
        int32_t loops = 1;
        float duration = 0;
        uint32_t parent = kNoSlot;  // the sequence that owns this step
        bool alive = false;
        bool paused = false;
        bool hasCallbacks = false;  // any update callback or call to run after each step
        bool hasMaterial = false;

        Vec4 b{0.0f};
        TargetKind targetKind = TargetKind::None;
        TargetKind linkKind = TargetKind::None;
        TweenProperty property = TweenProperty::None;
        bool started = false;  // the start value has been read
        bool isSequence = false;
        RotateMode rotateMode = RotateMode::Shortest;
        TweenFace face = TweenFace::Fluent;
        ByNameKind kind = ByNameKind::None;
        bool from = false;
        bool relative = false;
        bool fixedStart = false;
        bool badEnd = false;  // the end given was not finite: the tween holds its start value
        Ref<Object> target;
        Vec4 c{0.0f};  // derived data (rotations)
        Ref<Object> link;
        uint64_t serial = 0;  // 0 while the slot is free
    };
    static_assert(sizeof(Tween) == 4 * 64, "four cache lines, the first two for the step");
    static_assert(offsetof(Tween, b) == 2 * 64, "a lane's step reads the first two lines only");

    struct PathData;
    struct SequenceData;
    // Storage that the per-frame loop rarely touches.
    struct Cold {
        std::function<void()> onComplete;
        std::function<void()> onUpdate;
        BoundCall completeCall;
        BoundCall updateCall;
        std::weak_ptr<Material> material;
        Vec4 requested{0.0f};  // the end value as asked, for the identical-request rule
        std::shared_ptr<PathData> path;
        std::shared_ptr<SequenceData> sequence;
        // Identity of the scene active when it was made (compared, never followed), and the
        // number of scene loads completed by then.
        uintptr_t sceneToken = 0;
        uint64_t sceneEpoch = 0;
    };

    // Fixed-size chunks keep every slot at a stable address, so a callback that makes tweens
    // (and so grows the pool) never moves the tween whose callback is running.
    static constexpr uint32_t kChunkBits = 8;
    static constexpr uint32_t kChunkSize = 1u << kChunkBits;
    struct Chunk {
        Tween hot[kChunkSize];
        // A value tween's setter is called by every step, so it sits in a dense array of its own
        // rather than among the cold fields.
        std::function<void(float)> setters[kChunkSize];
        Cold cold[kChunkSize];
    };

    Tween& at(uint32_t slot) { return chunks_[slot >> kChunkBits]->hot[slot & (kChunkSize - 1)]; }
    const Tween& at(uint32_t slot) const { return chunks_[slot >> kChunkBits]->hot[slot & (kChunkSize - 1)]; }
    Cold& cold(uint32_t slot) { return chunks_[slot >> kChunkBits]->cold[slot & (kChunkSize - 1)]; }
    const Cold& cold(uint32_t slot) const {
        return chunks_[slot >> kChunkBits]->cold[slot & (kChunkSize - 1)];
    }
    std::function<void(float)>& setter(uint32_t slot) {
        return chunks_[slot >> kChunkBits]->setters[slot & (kChunkSize - 1)];
    }
    // The live tween the handle names, or null.
    Tween* resolve(TweenId id);
    const Tween* resolve(TweenId id) const;

    // A free slot, marked alive with a new serial number and bound to the active scene.
    uint32_t allocate();
    // Files a new slot at the end of the creation order.
    void enlist(uint32_t slot);
    TweenId makeId(uint32_t slot) const { return {slot, at(slot).serial}; }
    // The target, link, material and scene it belongs to are all still there.
    bool ownerAlive(uint32_t slot) const;
    bool ownerAlive(uint32_t slot, uintptr_t scene, uint64_t loads) const;
    // The target, link and material are still there (the first half of `ownerAlive`).
    bool attachedAlive(uint32_t slot) const;
    // A tween with neither target nor link still belongs to the scene that is active (the second).
    bool sceneAlive(uint32_t slot, uintptr_t scene, uint64_t loads) const;
    // Sets a tween's clock to `elapsed` (delay included) and applies its value; true when it has
    // reached its end. Runs its update callbacks.
    bool evaluate(uint32_t slot, double elapsed);
    // The same, inlined into the frame's step.
    bool evaluateInline(uint32_t slot, double elapsed);
    // The frame's step of a tween that stays inside the play of its last step and needs nothing
    // but its value applied; false, having changed nothing, for any other tween.
    bool stepWithinPlay(uint32_t slot, Tween& t, double scaledDelta, double unscaledDelta);
    // The clock and the curve of a step in a lane, which checks only the clock and (`kTransform`,
    // the transform lanes) the epoch, and goes on into the next play itself: false, having
    // changed nothing, when the step needs more.
    template <bool kTransform>
    static bool laneShare(Tween& t, double scaledDelta, double unscaledDelta, uint32_t epoch, double& elapsed,
                          float& share);
    // The step of a tween in the value lane; false, having changed nothing, when it needs more.
    bool stepValueLane(uint32_t slot, Tween& t, double scaledDelta, double unscaledDelta);
    // Steps the run of transform-lane tweens that starts at `from` in the creation order (before
    // `to`) as far as the short path takes them; returns where the run stopped.
    size_t stepTransformLanes(size_t from, size_t to, double scaledDelta, double unscaledDelta);
    // After a step that left the tween inside a play: the lane of its next step.
    void enterLane(uint32_t slot);
    // What a lane's step needs of the play the clock is in (`play`).
    static void enterPlay(Tween& t);
    // Reads the start value (after the delay) and resolves from/relative.
    void start(uint32_t slot);
    // The curve's value at `progress` of play `loop` (mirrored on the way back of a yoyo), and
    // the same moved on by the plays before it for incremental loops.
    struct Share {
        float eased;
        float shifted;
    };
    static Share share(const Tween& t, int64_t loop, float progress);
    // Writes the value at `progress` of play `loop`; returns what an update call receives.
    float apply(uint32_t slot, int64_t loop, float progress);
    // The part of `apply` for rotations and paths, kept out of the step's inlined body.
    void applyTurnOrPath(uint32_t slot, int64_t loop, float eased, float shifted);
    // Sets the clock back to 0 and, once started, shows the start value (a step of a sequence
    // that begins its next play).
    void rewind(uint32_t slot);
    Vec4 read(uint32_t slot) const;
    void write(uint32_t slot, const Vec4& v);
    Vec3 pathPoint(uint32_t slot, float progress, int64_t loop) const;
    // Marks dead (and a sequence's steps with it); runs nothing.
    void markDead(uint32_t slot);
    void runCompletion(uint32_t slot);
    // Marks dead, then runs the completion.
    void finish(uint32_t slot);
    // Sets the end value, then finishes.
    void completeNow(uint32_t slot);
    void killByNameRivals(uint32_t slot);
    void compact();
    bool matches(const Tween& t, const Object& target, FaceFilter faces, ByNameKind kind) const;
    // An alive top-level tween of `material`.
    bool onMaterial(uint32_t slot, const Material& material) const;
    // Kills, or completes, every tween in the creation order for which `pick(slot)` is true;
    // returns how many.
    template <class Pick>
    int killWhere(bool complete, Pick&& pick);

    // Sequences (tween_sequence.cpp).
    // A sequence's timeline comes from the spares when there is one: made in play (a part dropped,
    // a bounce) it then takes no storage. A finished one goes back emptied, its room kept.
    std::shared_ptr<SequenceData> takeSequence();
    void spareSequence(std::shared_ptr<SequenceData>&& sequence);
    void makeSpareSequences();
    SequenceData* sequenceFor(TweenId id, const char* what);
    bool addStep(TweenId sequence, TweenId step, int op, float at);
    // Lays out the timeline when the sequence starts.
    bool lockSequence(uint32_t slot);
    // Plays the timeline to time `tau` of the sequence's clock (delay excluded).
    bool evaluateSequence(uint32_t slot, double tau, float& reported);
    void playSequence(uint32_t slot, double from, double to);
    void rewindSequence(uint32_t slot);
    void markStepsDead(uint32_t slot);
    // Plays the rest of the current play at once (killing with completion).
    void playSequenceToEnd(uint32_t slot);

    Engine& engine_;
    std::vector<std::unique_ptr<Chunk>> chunks_;
    std::vector<uint32_t> free_;
    std::vector<std::shared_ptr<SequenceData>> spareSequences_;  // never beyond its first room
    std::vector<uint32_t> active_;  // slots in creation order; dead ones leave at compaction
    // Tweens made during frame `madeInFrame_` start at index `madeFrom_` of `active_` (they are
    // appended, so they form its tail): that frame's tween step stops before them.
    uint64_t madeInFrame_ = 0;
    size_t madeFrom_ = 0;
    uint32_t slotCount_ = 0;
    size_t dead_ = 0;
    bool advancing_ = false;
    // The active scene and the count of completed loads at the last tween step. The scene rule of
    // `sceneAlive` can only start failing when one of them changes, so the step checks it only then.
    uintptr_t steppedScene_ = 0;
    uint64_t steppedLoads_ = ~uint64_t(0);
};

}  // namespace fb
