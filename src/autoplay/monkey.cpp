#include "autoplay/monkey.h"

#include <algorithm>
#include <cmath>

#include "disassembly/disassembly_manager.h"
#include "game/contract.h"
#include "game/run_state.h"
#include "platform/core/engine.h"
#include "platform/input/input.h"
#include "platform/physics/collider.h"
#include "platform/render/camera.h"
#include "platform/services/ad_service.h"
#include "platform/services/services.h"
#include "platform/ui/ui.h"
#include "workshop/workshop_controller.h"

namespace fixbench {

using fb::Vec2;

namespace {
constexpr double kFrame = 1.0 / 60.0;
constexpr uint64_t kFewestPerVisit = 200;
constexpr uint64_t kMostPerVisit = 4000;
}  // namespace

const char* Monkey::visitName(int visit) {
    if (visit == 0) return "title";
    if (visit >= 1 && visit <= kJobCount) return jobName(Job(visit - 1));
    return "disassembly";
}

void Monkey::awake() {
    engine().dontDestroyOnLoad(object());
}

void Monkey::start() {
    // The fields are set after the component is added, so they are read here, not in `awake`.
    random_.reseed(seed);
    if (eventsPerVisit == 0)
        eventsPerVisit = std::clamp(totalEvents / kVisitCount, kFewestPerVisit, kMostPerVisit);
}

fb::ScriptedInput& Monkey::script() {
    return engine().input().script();
}

uint64_t Monkey::eventsHandedOver() const {
    // Focus changes count when they are made; only pointer events wait in the script.
    const size_t waiting = const_cast<Monkey*>(this)->script().pending() + (backgrounded_ ? 1 : 0);
    return scheduled_ > waiting ? scheduled_ - waiting : 0;
}

bool Monkey::spend() {
    if (scheduled_ >= totalEvents) return false;
    ++scheduled_;
    return true;
}

bool Monkey::press(double at, Vec2 p) {
    if (!spend()) return false;
    script().press(at, p);
    return true;
}

bool Monkey::move(double at, Vec2 p) {
    if (!spend()) return false;
    script().move(at, p);
    return true;
}

bool Monkey::release(double at, Vec2 p) {
    if (!spend()) return false;
    script().release(at, p);
    return true;
}

void Monkey::startVisit() {
    visit_ = (visit_ + 1) % kVisitCount;
    visitEnd_ = scheduled_ + eventsPerVisit;
    fb::Engine& e = engine();
    // The same doors a tester uses: the home button's flag for the title, the command line's job
    // for a level. The load happens at the end of this frame; gestures still on their way land in
    // the new scene, as a finger on the glass would.
    if (visit_ == kVisitCount - 1) {
        e.loadScene(scenes::kDisassembly);
        return;
    }
    // What the last level kept for its own restart (a passcode level, a repeat) would override the
    // job asked for, as it never could at a launch with --job.
    RunState::repeatLevel = false;
    RunState::passcodeLevel = false;
    WorkshopController::requestedJob.reset();
    if (visit_ == 0)
        RunState::leftByHome = true;
    else
        WorkshopController::requestedJob = Job(visit_ - 1);
    e.loadScene(scenes::kMain);
}

void Monkey::noteLevel() {
    fb::Engine& e = engine();
    if (levelScene_ == e.sceneLoadCount()) return;
    std::string job;
    if (WorkshopController* level = WorkshopController::current.get(); level && level->phone)
        job = jobName(level->job());
    else if (DisassemblyManager::instance.get())
        job = "disassembly";
    if (job.empty()) return;
    levelScene_ = e.sceneLoadCount();
    ++levels_;
    if (std::find(jobs_.begin(), jobs_.end(), job) == jobs_.end()) jobs_.push_back(job);
}

Vec2 Monkey::clampToScreen(Vec2 p) const {
    const fb::Engine& e = engine();
    return {std::clamp(p.x, 0.0f, float(e.screenWidth() - 1)),
            std::clamp(p.y, 0.0f, float(e.screenHeight() - 1))};
}

Vec2 Monkey::anywhere() {
    const fb::Engine& e = engine();
    return {random_.rangeFloat(0.0f, float(e.screenWidth() - 1)),
            random_.rangeFloat(0.0f, float(e.screenHeight() - 1))};
}

Vec2 Monkey::pickStart() {
    fb::Engine& e = engine();
    if (e.services().ads().isShowing() && e.services().localAds() && random_.value() < 0.5f) {
        const Vec2 canvas = fb::LocalAdService::closeMarkCentre();
        return {canvas.x * float(e.screenWidth()) / float(fb::kReferenceWidth),
                canvas.y * float(e.screenHeight()) / float(fb::kReferenceHeight)};
    }
    const float roll = random_.value();
    if (roll < 0.25f) {
        std::vector<fb::Button*> buttons;
        for (fb::Button* b : e.findObjectsOfType<fb::Button>())
            if (b->isActiveAndEnabled() && b->interactable && b->object().getComponent<fb::RectTransform>())
                buttons.push_back(b);
        if (!buttons.empty()) {
            fb::Button* b = buttons[size_t(random_.range(0, int(buttons.size())))];
            return clampToScreen(b->object().getComponent<fb::RectTransform>()->screenPosition(false));
        }
    } else if (roll < 0.5f) {
        fb::Camera* cam = fb::Camera::main();
        std::vector<fb::Collider*> colliders;
        if (cam)
            for (fb::Collider* c : e.findObjectsOfType<fb::Collider>())
                if (c->isActiveAndEnabled()) colliders.push_back(c);
        if (!colliders.empty()) {
            fb::Collider* c = colliders[size_t(random_.range(0, int(colliders.size())))];
            const fb::Vec3 s = cam->worldToScreenPoint(c->bounds().center());
            if (s.z > 0) return clampToScreen({s.x, s.y});
        }
    }
    return anywhere();
}

void Monkey::playGesture() {
    fb::Engine& e = engine();
    const double t0 = script().later(random_.value() < 0.5f ? 0.0 : random_.rangeFloat(0.0f, 0.3f));
    const float kind = random_.value();
    double end = t0;
    if (kind < 0.30f) {
        // A tap, short or slow.
        const Vec2 p = pickStart();
        end = t0 + random_.rangeFloat(0.0f, 0.2f);
        if (press(t0, p)) release(end, p);
    } else if (kind < 0.55f) {
        // A drag through a few random points, a move every frame.
        Vec2 at = pickStart();
        if (!press(t0, at)) return;
        const int legs = random_.range(1, 4);
        double t = t0;
        for (int leg = 0; leg < legs; ++leg) {
            const Vec2 to = anywhere();
            const int moves = random_.range(6, 60);
            for (int i = 1; i <= moves; ++i)
                if (!move(t + i * kFrame, at + (to - at) * (float(i) / float(moves)))) return;
            t += moves * kFrame;
            at = to;
        }
        end = t + kFrame;
        release(end, at);
    } else if (kind < 0.65f) {
        // A long hold, still or trembling a pixel.
        const Vec2 p = pickStart();
        if (!press(t0, p)) return;
        const double hold = random_.rangeFloat(0.6f, 3.0f);
        if (random_.value() < 0.5f)
            for (double t = t0 + 0.1; t < t0 + hold; t += 0.1)
                if (!move(t, clampToScreen(p + Vec2(random_.rangeFloat(-1, 1), random_.rangeFloat(-1, 1)))))
                    return;
        end = t0 + hold;
        release(end, p);
    } else if (kind < 0.77f) {
        // A swipe: quick and long, in any direction.
        const Vec2 from = pickStart();
        const float angle = random_.rangeFloat(0.0f, 6.2831853f);
        const float length = random_.rangeFloat(100.0f, 900.0f);
        const Vec2 to = clampToScreen(from + Vec2(std::cos(angle), std::sin(angle)) * length);
        const int moves = random_.range(2, 9);
        if (!press(t0, from)) return;
        for (int i = 1; i <= moves; ++i)
            if (!move(t0 + i * kFrame, from + (to - from) * (float(i) / float(moves)))) return;
        end = t0 + (moves + 1) * kFrame;
        release(end, to);
    } else if (kind < 0.85f) {
        // Quick taps on one spot, some within the same frame.
        const Vec2 p = pickStart();
        const int taps = random_.range(2, 5);
        double t = t0;
        for (int i = 0; i < taps; ++i) {
            if (!press(t, p) || !release(t + random_.rangeFloat(0.0f, 0.05f), p)) return;
            t += random_.rangeFloat(0.0f, 0.12f) + 0.05;
        }
        end = t;
    } else if (kind < 0.90f) {
        // What a confused device sends: a release or a move with nothing pressed, or a cancel
        // in the middle of a press.
        const Vec2 p = anywhere();
        const float which = random_.value();
        if (which < 0.35f)
            release(t0, p);
        else if (which < 0.7f)
            move(t0, p);
        else if (press(t0, p) && spend()) {
            end = t0 + random_.rangeFloat(0.0f, 0.5f);
            script().cancel(end);
        }
    } else if (kind < 0.95f) {
        // The app loses the focus (a call, the home key) and gets it back a moment later; the
        // window backend reports the same two changes.
        if (scheduled_ + 2 > totalEvents) {
            move(t0, anywhere());
            return;
        }
        scheduled_ += 2;
        e.services().ads().notifyAppState(fb::AppState::Background);
        backgrounded_ = true;
        end = t0 + random_.rangeFloat(0.1f, 2.0f);
    } else {
        // Hands off for a while: timers, tweens and ads run on their own.
        end = t0 + random_.rangeFloat(0.2f, 2.0f);
    }
    busyUntil_ = end;
}

void Monkey::update() {
    if (finished_) return;
    fb::Engine& e = engine();
    noteLevel();
    const double now = e.time().time;
    if (backgrounded_ && now >= busyUntil_) {
        e.services().ads().notifyAppState(fb::AppState::Foreground);
        backgrounded_ = false;
    }
    if (!script().idle() || now < busyUntil_ || backgrounded_) return;
    if (scheduled_ >= totalEvents) {
        finished_ = true;
        if (onFinished) onFinished();
        return;
    }
    if (visit_ < 0 || scheduled_ >= visitEnd_) {
        startVisit();
        // The next gesture waits for the new scene.
        busyUntil_ = now + kFrame;
        return;
    }
    playGesture();
}

}  // namespace fixbench
