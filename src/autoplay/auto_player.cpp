/*
 * Plays the game by queueing pointer events on the engine's scripted input. update() takes a
 * decision only once that script is idle and busyUntil_ has passed, then turns to the ad, the
 * workshop or the disassembly scene. The strategies asked from there call back into the gesture
 * methods, which turn world positions into screen points through the main camera, queue a press,
 * moves and a release, and push busyUntil_ past the end. Levels are told apart by the engine's
 * scene load count, so a panel that stays open counts once. Two time limits, one on idling and one
 * on the whole level, stop the player for good.
 */
#include "autoplay/auto_player.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "autoplay/cosmetic_strategy.h"
#include "autoplay/guided_strategy.h"
#include "autoplay/passcode_strategy.h"
#include "autoplay/repair_strategy.h"
#include "disassembly/disassembly_manager.h"
#include "game/contract.h"
#include "game/object_tools.h"
#include "game/pointer_plane.h"
#include "game/run_state.h"
#include "lockscreen/passcode_lock.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/input/input.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/render/camera.h"
#include "platform/services/ad_service.h"
#include "platform/services/services.h"
#include "platform/tween/by_name.h"
#include "platform/tween/fluent.h"
#include "platform/ui/ui.h"
#include "repair/hand_tool.h"
#include "repair/part_drag.h"
#include "workshop/job_ticket.h"
#include "workshop/level_completion.h"
#include "workshop/title_screen.h"
#include "workshop/workshop_controller.h"

namespace fixbench {

using fb::SceneObject;
using fb::Vec2;
using fb::Vec3;

namespace {
// Pause after every step so that what it started (a pop-in, a tween) can settle.
constexpr double kAfterStep = 0.35;
// How long a dragged part is held still over its target before the release, so that at least one
// physics step sees it there.
constexpr double kHoldOverTarget = 0.15;

bool active(const fb::Ref<SceneObject>& o) {
    return o && o->activeInHierarchy();
}

// Scaled in: a pop-in tween has brought it (nearly) to its full size.
bool poppedIn(SceneObject* o) {
    // Only x is compared, and an overshoot such as 1.05 counts as in.
    return o && o->activeInHierarchy() && o->localScale().x >= 0.98f;
}
}  // namespace

// The order in which act() is asked is decided in actOnWorkshop and actOnDisassembly, not here;
// each strategy lives as long as the player and so sees many levels.
AutoPlayer::AutoPlayer()
    : repair_(std::make_unique<RepairStrategy>()),
      cosmetic_(std::make_unique<CosmeticStrategy>()),
      guided_(std::make_unique<GuidedStrategy>()),
      passcode_(std::make_unique<PasscodeStrategy>()) {}
// Defined here because the header only forward-declares the guided and passcode strategies, and
// unique_ptr needs the complete types to delete them.
AutoPlayer::~AutoPlayer() = default;

void AutoPlayer::awake() {
    // The counts, clocks and scene marks must outlast the level they describe; on an ordinary
    // object they would go with the first scene change.
    engine().dontDestroyOnLoad(object());
    const char* log = std::getenv("FIXBENCH_AUTOPLAY_LOG");
    // Replaces whatever verbose was set to before. Unset, empty or starting with '0' means off,
    // anything else on.
    verbose = log && *log && *log != '0';
}

void AutoPlayer::note(const char* what, SceneObject* subject) const {
    if (!verbose) return;
    fb::logInfo("autoplay %8.2f: %s%s%s", engine().time().time, what, subject ? " " : "",
                subject ? subject->name().c_str() : "");
}

fb::ScriptedInput& AutoPlayer::script() {
    return engine().input().script();
}

void AutoPlayer::wait(double seconds) {
    // The later time wins, so a short wait cannot cut a longer one: at 10 s with busyUntil_ at 12,
    // wait(0.5) leaves 12.
    busyUntil_ = std::max(busyUntil_, engine().time().time + seconds);
}

// The returned time is the end of the touch itself; the settling pause goes into busyUntil_ alone.
double AutoPlayer::tap(Vec2 screen) {
    auto& s = script();
    double end = s.tap(s.later(0.0), screen, 0.05);
    busyUntil_ = std::max(busyUntil_, end + kAfterStep);
    return end;
}

bool AutoPlayer::tapUi(SceneObject* element) {
    if (!element || !element->activeInHierarchy()) return false;
    auto* rect = element->getComponent<fb::RectTransform>();
    if (!rect) return false;
    note("tap", element);
    tap(rect->screenPosition(false));
    return true;
}

// Without a camera `screen` is left untouched; otherwise it is written even when the answer is
// false. Depth is tested too, because a point behind the camera can still project to coordinates
// inside the screen.
bool AutoPlayer::onScreen(Vec3 world, Vec2& screen) {
    fb::Camera* cam = fb::Camera::main();
    if (!cam) return false;
    Vec3 s = cam->worldToScreenPoint(world);
    screen = {s.x, s.y};
    fb::Engine& e = fb::engine();
    return s.z > 0 && s.x >= 0 && s.y >= 0 && s.x <= float(e.screenWidth()) && s.y <= float(e.screenHeight());
}

// The camera counts as well: if it moved after the decision, the screen points computed from it
// would be stale when the press lands. Tweens come from two separate interfaces, so both are
// asked. With a null object only the camera matters.
bool AutoPlayer::settling(SceneObject* object) {
    fb::Camera* cam = fb::Camera::main();
    if (cam && (fb::tw::isTweening(cam->object()) || fb::tween::isTweening(cam->object()))) return true;
    return object && (fb::tw::isTweening(*object) || fb::tween::isTweening(*object));
}

bool AutoPlayer::planDrag(SceneObject* object, Vec3 moved, Vec3 target, DragPlan& plan) {
    fb::Camera* cam = fb::Camera::main();
    if (!cam || !object) return false;
    // Press where the object's collider is. A held part follows the finger's ray on the plane of
    // its drag height, keeping the offset it had under the finger at the press: so the finger
    // goes to where the press point, carried by the displacement that brings `moved` over the
    // target, shows at that height.
    Vec3 grab = object->position();
    if (auto* collider = object->getComponent<fb::BoxCollider>()) grab = collider->bounds().center();
    Vec3 s0 = cam->worldToScreenPoint(grab);
    if (s0.z <= 0) return false;
    // An object with neither component is taken to stay at its present height during the drag.
    float height = object->position().y;
    if (auto* part = object->getComponent<PartDrag>())
        height = part->heightWhenHeld();
    else if (auto* tool = object->getComponent<HandTool>())
        height = tool->heightWhenHeld();
    // The press ray is met with the plane at the object's own height, so this point differs from
    // `grab` when the collider's centre lies higher or lower.
    const auto pressed = pointOnHeight(*cam, {s0.x, s0.y}, object->position().y);
    if (!pressed) return false;
    // Only x and z of `moved` and `target` count. With a press at x 0.02, `moved` at 0 and the
    // target at 0.10, the aim is x 0.12: the press point shifted by the distance `moved` has to
    // travel.
    const Vec3 aim{pressed->x + target.x - moved.x, height, pressed->z + target.z - moved.z};
    const Vec3 to = cam->worldToScreenPoint(aim);
    if (to.z <= 0) return false;
    // Filled in before the edge test below, so a plan may hold values after a false return; use it
    // only on true.
    plan.from = {s0.x, s0.y};
    plan.to = {to.x, to.y};
    // A finger stays on the glass: a target that would need the pointer off the screen cannot be
    // reached from this view.
    fb::Engine& e = engine();
    // On a screen 1080 pixels wide, the end point's x must lie between 4 and 1076.
    const float margin = 4.0f;
    if (plan.to.x < margin || plan.to.y < margin || plan.to.x > float(e.screenWidth()) - margin ||
        plan.to.y > float(e.screenHeight()) - margin) {
        note("target off the screen for", object);
        return false;
    }
    if (verbose)
        fb::logInfo("autoplay %8.2f: drag %s (%.0f,%.0f) -> (%.0f,%.0f) for (%.3f, %.3f)",
                    engine().time().time, object->name().c_str(), plan.from.x, plan.from.y, plan.to.x,
                    plan.to.y, target.x, target.z);
    return true;
}

// Leaves the pointer down: the caller must queue the release, and may queue more moves first.
double AutoPlayer::pressAndMove(const DragPlan& plan, double seconds) {
    auto& s = script();
    double t = s.later(0.0);
    s.press(t, plan.from);
    // Sixty moves a second, but at least six: 0.4 s gives 24, while 0.05 s would give 3 and is
    // raised to 6. The last one falls exactly on plan.to.
    const int moves = std::max(6, int(seconds * 60));
    const Vec2 d = plan.to - plan.from;
    for (int i = 1; i <= moves; ++i)
        s.move(t + seconds * i / moves, plan.from + d * (float(i) / float(moves)));
    return t + seconds;
}

// The collider's centre, not the object's origin, is what is brought over the target. A null
// object is let through to planDrag, which refuses it.
bool AutoPlayer::dragTo(SceneObject* object, Vec3 target, double seconds) {
    Vec3 grab = object ? object->position() : Vec3(0);
    if (auto* collider = object ? object->getComponent<fb::BoxCollider>() : nullptr)
        grab = collider->bounds().center();
    DragPlan plan;
    if (!planDrag(object, grab, target, plan)) return false;
    auto& s = script();
    double end = pressAndMove(plan, seconds) + kHoldOverTarget;
    // Repeats the position late in the hold. With the default 0.6 s the pointer arrives at t+0.60,
    // repeats at t+0.73 and lets go at t+0.75; the next decision waits until t+1.10.
    s.move(end - 0.02, plan.to);
    s.release(end, plan.to);
    busyUntil_ = std::max(busyUntil_, end + kAfterStep);
    return true;
}

bool AutoPlayer::rub(SceneObject* object, Vec3 moved, Vec3 target, double seconds, float wiggle) {
    DragPlan plan;
    if (!planDrag(object, moved, target, plan)) return false;
    note("rub", object);
    auto& s = script();
    // The 0.4 s of travel comes on top of `seconds`, which covers the rubbing alone.
    double t = pressAndMove(plan, 0.4);
    // Back and forth a few pixels every frame: every drag event moves, the object stays put.
    const int frames = int(seconds * 60);
    // With a wiggle of 3 the pointer goes to (+3, +1.5) and then (-3, -1.5) around the target, so
    // after the first move each step is 6 pixels across and 3 down.
    for (int i = 1; i <= frames; ++i) {
        const float side = (i % 2) ? wiggle : -wiggle;
        s.move(t + double(i) / 60.0, plan.to + Vec2(side, side * 0.5f));
    }
    // One frame after the last wiggle, so that move and the release do not share a time.
    double end = t + seconds + 1.0 / 60.0;
    s.release(end, plan.to);
    busyUntil_ = std::max(busyUntil_, end + kAfterStep);
    return true;
}

bool AutoPlayer::sweep(SceneObject* object, Vec3 moved, const std::vector<Vec3>& path, double secondsPerLeg) {
    if (path.empty()) return false;
    DragPlan first;
    // If the first point cannot be reached, nothing has been queued yet and the caller may try
    // something else.
    if (!planDrag(object, moved, path.front(), first)) return false;
    note("sweep", object);
    auto& s = script();
    double t = pressAndMove(first, 0.3);
    Vec2 at = first.to;
    for (size_t i = 1; i < path.size(); ++i) {
        DragPlan leg;
        // The press is already queued by now, so an unreachable later point ends the path early
        // instead of failing: the release below must still follow.
        if (!planDrag(object, moved, path[i], leg)) break;
        const Vec2 next = first.to + (leg.to - leg.from);
        const int moves = std::max(4, int(secondsPerLeg * 60));
        for (int k = 1; k <= moves; ++k)
            s.move(t + secondsPerLeg * k / moves, at + (next - at) * (float(k) / moves));
        t += secondsPerLeg;
        at = next;
    }
    s.release(t + 1.0 / 60.0, at);
    busyUntil_ = std::max(busyUntil_, t + kAfterStep);
    return true;
}

// The finger is led through the points as given, with no correction for its offset from the object
// and no check that they are on the screen; callers filter them first. An empty path is refused
// because the first point is needed for the approach.
bool AutoPlayer::sweepScreen(SceneObject* object, std::span<const Vec2> path, double secondsPerLeg) {
    fb::Camera* cam = fb::Camera::main();
    if (!cam || !object || path.empty()) return false;
    Vec3 grab = object->position();
    if (auto* collider = object->getComponent<fb::BoxCollider>()) grab = collider->bounds().center();
    const Vec3 s0 = cam->worldToScreenPoint(grab);
    if (s0.z <= 0) return false;
    note("sweep", object);
    auto& s = script();
    // The approach takes 0.3 s and each later point one leg: 22 points at 0.2 s a leg take 0.3 +
    // 21 * 0.2 = 4.5 s before the release.
    double t = pressAndMove({{s0.x, s0.y}, path.front()}, 0.3);
    Vec2 at = path.front();
    for (size_t i = 1; i < path.size(); ++i) {
        const int moves = std::max(4, int(secondsPerLeg * 60));
        for (int k = 1; k <= moves; ++k)
            s.move(t + secondsPerLeg * k / moves, at + (path[i] - at) * (float(k) / float(moves)));
        t += secondsPerLeg;
        at = path[i];
    }
    s.release(t + 1.0 / 60.0, at);
    busyUntil_ = std::max(busyUntil_, t + kAfterStep);
    return true;
}

// The swipe is centred across the screen: at a width of 1080 a delta.x of 400 runs from 340 to
// 740.
double AutoPlayer::swipe(Vec2 delta, double seconds, int moves) {
    fb::Engine& e = engine();
    const float w = float(e.screenWidth()), h = float(e.screenHeight());
    // Start where nothing would take the press: no UI element and no collider under it.
    Vec2 start{w * 0.5f - delta.x * 0.5f, h * 0.55f};
    fb::Camera* cam = fb::Camera::main();
    // Heights are tried from 0.55 outwards, alternating above and below. If all of them are taken,
    // the swipe starts at 0.55 anyway.
    for (float y : {0.55f, 0.62f, 0.48f, 0.7f, 0.4f, 0.78f, 0.33f}) {
        Vec2 p{w * 0.5f - delta.x * 0.5f, h * y};
        bool ui = e.ui().raycast(p) != nullptr;
        bool world = cam && e.physics().pick(cam->screenPointToRay(p)).has_value();
        if (!ui && !world) {
            start = p;
            break;
        }
    }
    auto& s = script();
    note(delta.x > 0 ? "swipe right" : "swipe left");
    double end = s.swipe(s.later(0.0), start, delta, seconds, moves);
    busyUntil_ = std::max(busyUntil_, end + kAfterStep);
    return end;
}

double AutoPlayer::swipeFrom(Vec2 start, Vec2 delta, double seconds, int moves) {
    auto& s = script();
    double end = s.swipe(s.later(0.0), start, delta, seconds, moves);
    busyUntil_ = std::max(busyUntil_, end + kAfterStep);
    return end;
}

// With hold 0.5 and seconds 0.6 the pointer is pressed at t, arrives at t+1.10 and lets go at
// t+1.25, which is the time returned; the next decision waits until t+1.60.
double AutoPlayer::holdAndDrag(Vec2 from, Vec2 to, double hold, double seconds) {
    auto& s = script();
    const double t = s.later(0.0);
    s.press(t, from);
    // The pointer keeps still through the hold, then moves.
    const int moves = std::max(6, int(seconds * 60));
    for (int i = 1; i <= moves; ++i)
        s.move(t + hold + seconds * i / moves, from + (to - from) * (float(i) / float(moves)));
    const double release = t + hold + seconds + kHoldOverTarget;
    s.move(release - 0.02, to);
    s.release(release, to);
    busyUntil_ = std::max(busyUntil_, release + kAfterStep);
    return release;
}

void AutoPlayer::setLevelName(const std::string& name) {
    // Only the first call after a scene load takes effect, so a strategy can call this at every
    // step without restarting the level's clock.
    if (levelScene_ != engine().sceneLoadCount()) {
        noteLevelStart();
        levelName_ = name;
    }
}

// Depth first, a parent before its children and children in index order. An inactive object hides
// its whole subtree, and an empty name matches whichever button comes first.
SceneObject* AutoPlayer::findButton(SceneObject* root, const std::string& name) {
    if (!root || !root->activeInHierarchy()) return nullptr;
    if (auto* b = root->getComponent<fb::Button>())
        if (b->isActiveAndEnabled() && (name.empty() || root->name() == name)) return root;
    for (int i = 0; i < root->childCount(); ++i)
        if (SceneObject* f = findButton(root->child(i), name)) return f;
    return nullptr;
}

// Moves levelStart_ but leaves lastCompletion_ alone. A level restarted by a scene load thus gets
// a fresh time for its record, while the level time limit keeps running.
void AutoPlayer::noteLevelStart() {
    levelScene_ = engine().sceneLoadCount();
    levelStart_ = engine().time().time;
}

void AutoPlayer::completeLevel(const std::string& scene, const std::string& job, int phone) {
    // Counted before the callback runs, so levelsCompleted() and finished() already include this
    // level when the callback asks.
    ++completed_;
    LevelRecord record{scene, job, phone, engine().time().time - levelStart_};
    if (onLevelComplete) onLevelComplete(record);
    // Reset after the record was built from the old start. This also restarts the level time limit
    // for the next level.
    levelStart_ = lastCompletion_ = engine().time().time;
}

void AutoPlayer::update() {
    if (finished()) return;
    fb::Engine& e = engine();
    const double now = e.time().time;
    // Both tests are needed: the script may be empty while the settling pause still runs. The time
    // limits below are not checked during a gesture either.
    if (!script().idle() || now < busyUntil_) return;
    // Relies on the early return above: getting here means the script has run dry, the queued Next
    // press included.
    if (pendingGuidedCompletion_) {
        // The Next press has landed: that guided level is done.
        pendingGuidedCompletion_ = false;
        completeLevel("disassembly", "disassembly", -1);
        if (finished()) return;
    }
    bool acted = false;
    if (e.services().ads().isShowing())
        acted = closeAd();
    else if (WorkshopController* level = WorkshopController::current.get())
        acted = actOnWorkshop(*level);
    else
        acted = actOnDisassembly();
    // lastProgress_ is when a step was decided, not when it ended. After a step at 100 s that
    // keeps the player busy until 106, the idle count starts at 6 s, and with the default of 30
    // the player gives up just after 130.
    if (acted)
        lastProgress_ = now;
    else if (now - lastProgress_ > giveUpAfter)
        giveUp(now - lastProgress_);
    // Steps that change nothing could go on for ever, and so could a level that keeps restarting
    // itself: no level takes this long, restarts included.
    if (!gaveUp_ && now - lastCompletion_ > levelTimeLimit) giveUpOnSlowLevel(now - lastCompletion_);
}

bool AutoPlayer::closeAd() {
    // A full-screen ad covers the game and takes every press: close it with its close mark, as a
    // player would (an ad service without one closes by itself).
    if (!engine().services().localAds()) {
        // Reported as a step, so the time spent waiting for the ad does not count as idling.
        wait(0.5);
        return true;
    }
    const fb::Engine& e = engine();
    // The mark is given in reference canvas units and scaled on each axis separately: half the
    // reference width becomes half the screen's width.
    const Vec2 canvas = fb::LocalAdService::closeMarkCentre();
    const Vec2 screen{canvas.x * float(e.screenWidth()) / float(fb::kReferenceWidth),
                      canvas.y * float(e.screenHeight()) / float(fb::kReferenceHeight)};
    note("close the ad");
    tap(screen);
    return true;
}

void AutoPlayer::giveUp(double idleSeconds) {
    // Makes finished() true, so update() returns at once from the next frame on.
    gaveUp_ = true;
    char line[256];
    // Names the level in progress: after 4 completed levels it says level 5. A very long name is
    // cut to fit the buffer.
    std::snprintf(line, sizeof line, "autoplay: no step for %.0f s in level %d (%s); giving up", idleSeconds,
                  completed_ + 1, levelName_.c_str());
    // Passed as an argument, not as the format, so a percent sign in a level name is printed as it
    // is.
    fb::logError("%s", line);
    if (onGiveUp) onGiveUp(line);
}

// Here `seconds` runs from the last completion, so it includes loading, the title screen and any
// restarts.
void AutoPlayer::giveUpOnSlowLevel(double seconds) {
    gaveUp_ = true;
    char line[256];
    std::snprintf(line, sizeof line, "autoplay: level %d (%s) not done after %.0f s; giving up",
                  completed_ + 1, levelName_.c_str(), seconds);
    fb::logError("%s", line);
    if (onGiveUp) onGiveUp(line);
}

// The order of the checks is the logic: completion is counted first, then the topmost panel is
// dealt with, and the job itself gets its turn only when nothing covers it. Returning false while
// something is still popping in lets the idle count run, so a panel that never settles ends in
// giveUp.
bool AutoPlayer::actOnWorkshop(WorkshopController& level) {
    fb::Engine& e = engine();
    if (!level.phone) levelName_ = "workshop, title screen";
    // The clock starts when a phone is first seen after a scene load, which leaves the title
    // screen out of the level's time.
    if (level.phone && levelScene_ != e.sceneLoadCount()) {
        noteLevelStart();
        levelName_ = std::string("workshop, job ") + jobName(level.job()) + ", phone " +
                     std::to_string(level.phoneNumber);
    }
    LevelCompletion* end = level.completion();
    TitleScreen* title = level.title();
    JobTicket* ticket = level.ticket();
    if (!end || !title || !ticket) return false;

    // The passcode level has no completion panel: it is done when the phone unlocks.
    // Looked for only in the passcode level: a search of the whole phone every frame otherwise.
    if (PasscodeLock* lock = level.phone && level.job() == Job::Passcode
                                 ? level.phone->getComponentInChildren<PasscodeLock>(true)
                                 : nullptr;
        lock && lock->stage() == PasscodeLock::Stage::Unlocked && completedScene_ != e.sceneLoadCount()) {
        // Marked before anything else can return, since the phone stays unlocked over many updates
        // and would be counted at each of them.
        completedScene_ = e.sceneLoadCount();
        completeLevel("workshop", jobName(Job::Passcode), -1);
        if (finished()) return true;
    }
    if (active(end->refs.completePanel) && completedScene_ != e.sceneLoadCount()) {
        completedScene_ = e.sceneLoadCount();
        completeLevel("workshop", jobName(level.job()), level.phoneNumber);
        // With the last wanted level done, the player stops here and leaves Next unpressed.
        if (finished()) return true;
    }

    // Panels first, in the order they cover one another.
    if (SceneObject* rate = end->refs.ratePanel.get(); rate && rate->activeInHierarchy()) {
        // The frame must be in place first, as a button's screen position shifts while its parent
        // grows.
        if (!poppedIn(rate->child(ui::kFrame))) return false;
        SceneObject* close = findButton(rate, "Close");
        // Falls back to the first active button of whatever name when none is called "Close".
        return tapUi(close ? close : findButton(rate));
    }
    if (active(end->refs.completePanel)) {
        SceneObject* buttons = end->refs.buttons.get();
        SceneObject* next = childOf(buttons, ui::kNextButton);
        if (!poppedIn(next)) return false;
        SceneObject* button = findButton(buttons, "Next");
        return tapUi(button ? button : findButton(next));
    }
    if (SceneObject* deliver = end->refs.deliverPanel.get(); deliver && deliver->activeInHierarchy()) {
        // This frame has to grow past 1.05, not just the 0.98 that poppedIn asks for, before its
        // first child is checked.
        SceneObject* frame = deliver->child(ui::kFrame);
        // The frame pops in, and its button group two seconds after it.
        if (!frame || frame->localScale().x < 1.05f || !poppedIn(frame->child(0))) return false;
        if (!tapUi(findButton(deliver))) return false;
        // Set only after the tap is queued, so a button that was not found yet is looked for
        // again.
        deliveredScene_ = e.sceneLoadCount();
        return true;
    }
    // Delivered: the job is over, and the completion panel is on its way.
    if (deliveredScene_ == e.sceneLoadCount()) return false;
    if (active(title->refs.panel) && active(title->refs.objects) && active(title->refs.playButton))
        return tapUi(title->refs.playButton.get());
    if (SceneObject* panel = ticket->refs.panel.get();
        level.ticketOpen && panel && panel->activeInHierarchy()) {
        SceneObject* card = panel->child(ui::kTicketCard);
        // The panel's scale and the card's own tween are checked apart, because either can still
        // be moving the button.
        if (panel->localScale().x < 0.99f || settling(card)) return false;
        return tapUi(findButton(card));
    }
    // The passcode level shows no ticket and keeps the phone's own parts still throughout.
    passcode_->mistypeOnce = mistypePasscodeOnce;
    // Asked before the ticketOpen test below, so that flag does not hold this job back.
    if (level.phone && level.job() == Job::Passcode) return passcode_->act(*this, level);
    if (!level.phone || level.ticketOpen) return false;
    switch (level.job()) {
        case Job::Repair:
            return repair_->act(*this, level);
        case Job::Spray:
        case Job::Cleaning:
        case Job::Protector:
            return cosmetic_->act(*this, level);
        case Job::Passcode:
            return passcode_->act(*this, level);
    }
    return false;
}

bool AutoPlayer::actOnDisassembly() {
    fb::Engine& e = engine();
    if (completedScene_ == e.sceneLoadCount()) return false;  // Next pressed; the next level loads
    DisassemblyManager* manager = DisassemblyManager::instance.get();
    if (!manager) return false;
    const bool acted = guided_->act(*this, *manager);
    // guidedLevelDone() was called during act(): no more steps are taken in this scene, though the
    // level is counted later, by update(), when the press has landed.
    if (pendingGuidedCompletion_) completedScene_ = e.sceneLoadCount();
    return acted;
}

}  // namespace fixbench
