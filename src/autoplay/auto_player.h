#pragma once
// The built-in player. It plays level after level through the same pointer path as a finger: each
// time its last gesture is over it looks at the game (what is open, what can be grabbed), picks
// the next step and schedules presses, moves and releases at screen points found by projecting
// the objects it wants to touch. It never calls a game operation itself.
//
// It lives on an object kept across scene loads. A level counts as completed when its completion
// panel opens (or, in the disassembly scene, when its Next button is pressed); after
// `levelsToPlay` completed levels it reports `finished()`.

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"

namespace fb {
class SceneObject;
class Camera;
class ScriptedInput;
}  // namespace fb

namespace fixbench {

class WorkshopController;
class AutoPlayer;
class GuidedStrategy;
class PasscodeStrategy;

// What one kind of job needs from the player. `act` schedules at most one step and returns true
// when it did; it is asked again once that step is over.
class JobStrategy {
  public:
    virtual ~JobStrategy() = default;
    virtual bool act(AutoPlayer& player, WorkshopController& level) = 0;
};

struct LevelRecord {
    std::string scene;  // "workshop" or "disassembly"
    std::string job;    // spray, cleaning, repair, passcode, protector, disassembly
    int phone = -1;
    double seconds = 0;  // game time from the level's start to its completion
};

class AutoPlayer : public fb::Component {
  public:
    AutoPlayer();
    ~AutoPlayer() override;

    int levelsToPlay = -1;  // -1: for ever
    std::function<void(const LevelRecord&)> onLevelComplete;

    int levelsCompleted() const { return completed_; }
    bool finished() const { return gaveUp_ || (levelsToPlay >= 0 && completed_ >= levelsToPlay); }
    // Game seconds without a step before the player gives up on the level: it stops playing,
    // says which level it was in one line, and calls `onGiveUp` with that line.
    float giveUpAfter = 30.0f;
    // Game seconds a level may take, restarts of it included, before the player gives up on it (its
    // steps may be changing nothing), with one line like the one above.
    float levelTimeLimit = 600.0f;
    bool gaveUp() const { return gaveUp_; }
    std::function<void(const std::string& why)> onGiveUp;
    // The passcode level: type one wrong code in the run before the right one (for tests of the
    // restart).
    bool mistypePasscodeOnce = false;
    // Each step on stderr (FIXBENCH_AUTOPLAY_LOG=1 switches it on).
    bool verbose = false;
    void note(const char* what, fb::SceneObject* subject = nullptr) const;

    void awake() override;
    void update() override;

    // --- gestures, scheduled from now on the script; each returns when it will be over
    fb::ScriptedInput& script();
    double tap(fb::Vec2 screen);
    bool tapUi(fb::SceneObject* element);
    // Drags `object` (its collider must be under the pointer) so that it arrives over `target` at
    // the height it is dragged at.
    bool dragTo(fb::SceneObject* object, fb::Vec3 target, double seconds = 0.6);
    // Takes `object`, carries its point `moved` over `target`, and rubs there for `seconds`: the
    // pointer goes `wiggle` pixels back and forth every frame.
    bool rub(fb::SceneObject* object, fb::Vec3 moved, fb::Vec3 target, double seconds, float wiggle = 3.0f);
    // Takes `object` and carries its point `moved` along `path`, a leg every `secondsPerLeg`.
    bool sweep(fb::SceneObject* object, fb::Vec3 moved, const std::vector<fb::Vec3>& path,
               double secondsPerLeg);
    // Takes `object` and moves the finger through the screen points of `path` (what lies under the
    // finger matters, not where the object goes).
    bool sweepScreen(fb::SceneObject* object, std::span<const fb::Vec2> path, double secondsPerLeg);
    double swipe(fb::Vec2 delta, double seconds = 0.25, int moves = 8);
    // A swipe that starts at `start` (on what it must start on).
    double swipeFrom(fb::Vec2 start, fb::Vec2 delta, double seconds, int moves);
    // Presses at `from`, keeps still for `hold` seconds, then moves to `to` over `seconds` and
    // lets go there after a moment.
    double holdAndDrag(fb::Vec2 from, fb::Vec2 to, double hold, double seconds);
    // Waits before the next decision.
    void wait(double seconds);

    // The screen point of a world position (main camera), and whether it is on screen.
    static bool onScreen(fb::Vec3 world, fb::Vec2& screen);
    // The Next press of a guided level has been scheduled: the level counts once it has landed.
    void guidedLevelDone() { pendingGuidedCompletion_ = true; }
    void setLevelName(const std::string& name);

    // The first active button at or below `root`, optionally with an object name.
    static fb::SceneObject* findButton(fb::SceneObject* root, const std::string& name = {});
    // True while `object` or the main camera is being moved by a tween.
    static bool settling(fb::SceneObject* object);

  private:
    // The pointer's path for a drag that carries `moved` (a point that moves with the object)
    // over `target`: from the object's collider to where the pointer must end.
    struct DragPlan {
        fb::Vec2 from, to;
    };
    bool planDrag(fb::SceneObject* object, fb::Vec3 moved, fb::Vec3 target, DragPlan& plan);
    // Presses at `plan.from` and moves to `plan.to` over `seconds`; returns when it arrives.
    double pressAndMove(const DragPlan& plan, double seconds);

    bool actOnWorkshop(WorkshopController& level);
    bool actOnDisassembly();
    void noteLevelStart();
    void completeLevel(const std::string& scene, const std::string& job, int phone);
    void giveUp(double idleSeconds);
    void giveUpOnSlowLevel(double seconds);
    bool closeAd();

    int completed_ = 0;
    double busyUntil_ = 0;
    double lastProgress_ = 0;
    bool gaveUp_ = false;
    std::string levelName_ = "starting";  // the scene, job and phone of the level being played
    uint64_t levelScene_ = 0;             // scene load in which the current level started
    uint64_t completedScene_ = 0;
    uint64_t deliveredScene_ = 0;  // scene load in which the job was delivered
    double levelStart_ = 0;
    double lastCompletion_ = 0;             // game time of the last completed level, or of the start
    bool pendingGuidedCompletion_ = false;  // the guided level's Next press is on its way
    std::unique_ptr<JobStrategy> repair_;
    std::unique_ptr<JobStrategy> cosmetic_;
    std::unique_ptr<GuidedStrategy> guided_;
    std::unique_ptr<PasscodeStrategy> passcode_;
};

}  // namespace fixbench
