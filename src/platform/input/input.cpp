#include "platform/input/input.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/services/services.h"

namespace fb {

// --- live source

int LiveInput::fingerOf(int64_t deviceFinger) const {
    for (auto& f : fingers_)
        if (f.first == deviceFinger) return f.second;
    return -1;
}

void LiveInput::touchBegin(int64_t deviceFinger, Vec2 position) {
    int finger = fingerOf(deviceFinger);
    if (finger >= 0) {
        // Down already: the device lost a lift or repeats itself. Keep the finger where it is now.
        push(InputEvent::Type::Move, finger, position);
        return;
    }
    finger = 1;
    for (bool taken = true; taken; ++finger) {
        taken = false;
        for (auto& f : fingers_)
            if (f.second == finger) taken = true;
        if (!taken) break;
    }
    fingers_.push_back({deviceFinger, finger});
    push(InputEvent::Type::Press, finger, position);
}

void LiveInput::touchMove(int64_t deviceFinger, Vec2 position) {
    int finger = fingerOf(deviceFinger);
    if (finger >= 0) push(InputEvent::Type::Move, finger, position);
}

void LiveInput::touchEnd(int64_t deviceFinger, Vec2 position) {
    int finger = fingerOf(deviceFinger);
    if (finger < 0) return;
    push(InputEvent::Type::Release, finger, position);
    std::erase_if(fingers_, [&](auto& f) { return f.first == deviceFinger; });
}

void LiveInput::touchCancel(int64_t deviceFinger) {
    int finger = fingerOf(deviceFinger);
    if (finger < 0) return;
    push(InputEvent::Type::Cancel, finger, {0, 0});
    std::erase_if(fingers_, [&](auto& f) { return f.first == deviceFinger; });
}

void LiveInput::poll(const Time& time, std::vector<InputEvent>& out) {
    (void)time;
    out.insert(out.end(), queue_.begin(), queue_.end());
    queue_.clear();
}

// --- scripted source

void ScriptedInput::add(double at, InputEvent event) {
    if (!std::isfinite(at)) at = now_;
    Timed t{at, nextOrder_++, event};
    auto it = std::upper_bound(events_.begin(), events_.end(), at,
                               [](double value, const Timed& e) { return value < e.at; });
    events_.insert(it, t);
}

void ScriptedInput::press(double at, Vec2 p, int finger) {
    add(at, {InputEvent::Type::Press, finger, p});
}
void ScriptedInput::move(double at, Vec2 p, int finger) {
    add(at, {InputEvent::Type::Move, finger, p});
}
void ScriptedInput::release(double at, Vec2 p, int finger) {
    add(at, {InputEvent::Type::Release, finger, p});
}
void ScriptedInput::cancel(double at, int finger) {
    add(at, {InputEvent::Type::Cancel, finger, {0, 0}});
}

double ScriptedInput::tap(double at, Vec2 p, double hold, int finger) {
    if (!std::isfinite(at)) at = now_;
    if (!(hold > 0)) hold = 0;
    press(at, p, finger);
    release(at + hold, p, finger);
    return at + hold;
}

double ScriptedInput::drag(double at, Vec2 from, Vec2 to, double duration, int moves, int finger) {
    if (!std::isfinite(at)) at = now_;
    if (!(duration > 0) || !std::isfinite(duration)) duration = 0;
    moves = std::max(1, moves);
    press(at, from, finger);
    for (int k = 1; k <= moves; ++k) {
        double f = double(k) / double(moves);
        move(at + duration * f, from + (to - from) * float(f), finger);
    }
    release(at + duration, to, finger);
    return at + duration;
}

double ScriptedInput::endTime() const {
    return events_.empty() ? now_ : events_.back().at;
}

void ScriptedInput::poll(const Time& time, std::vector<InputEvent>& out) {
    switch (clock_) {
        case Clock::GameTime:
            now_ = time.time;
            break;
        case Clock::RealTime:
            now_ = time.unscaledTime;
            break;
        case Clock::Frame:
            now_ = double(time.frameCount);
            break;
    }
    // Times are sums of float steps or fractions of a duration; a hair of tolerance keeps "at 0.5 s"
    // on the frame that reads 0.49999, and "at frame 2" on frame 2.
    double due = now_ + 1e-6;
    size_t n = 0;
    while (n < events_.size() && events_[n].at <= due) out.push_back(events_[n++].event);
    events_.erase(events_.begin(), events_.begin() + long(n));
}

// --- the frame's state

// Room for a busy frame's events and every finger a screen reports, so that a game's presses,
// drags and releases allocate nothing once it runs.
Input::Input(Engine& engine) : engine_(engine) {
    constexpr size_t kEventsPerFrame = 64, kFingers = 16;
    incoming_.reserve(kEventsPerFrame);
    carried_.reserve(kEventsPerFrame);
    fingers_.reserve(kFingers);
    ignored_.reserve(kFingers);
}
Input::~Input() = default;

ScriptedInput& Input::script() {
    if (!script_) script_ = std::make_unique<ScriptedInput>();
    return *script_;
}

ScriptedInput& Input::useScript(ScriptedInput::Clock clock) {
    script_ = std::make_unique<ScriptedInput>(clock);
    return *script_;
}

Input::Finger* Input::findFinger(int id) {
    for (auto& f : fingers_)
        if (f.id == id) return &f;
    return nullptr;
}

bool Input::isIgnored(int id) const {
    return std::find(ignored_.begin(), ignored_.end(), id) != ignored_.end();
}

void Input::forgetIgnored(int id) {
    std::erase(ignored_, id);
}

Touch Input::touch(int index) const {
    Touch t;
    if (index < 0 || index >= int(fingers_.size())) return t;
    const Finger& f = fingers_[size_t(index)];
    t.fingerId = f.id;
    t.position = f.position;
    t.deltaPosition = f.began ? Vec2(0) : f.position - f.frameStart;
    if (f.began)
        t.phase = TouchPhase::Began;
    else if (f.ended)
        t.phase = f.canceled ? TouchPhase::Canceled : TouchPhase::Ended;
    else
        t.phase = f.position != f.frameStart ? TouchPhase::Moved : TouchPhase::Stationary;
    // A finger that went down and moved within its first frame still reports Began: the phase
    // names the edge first.
    return t;
}

void Input::beginFrame() {
    std::erase_if(fingers_, [](const Finger& f) { return f.ended; });
    for (auto& f : fingers_) {
        f.began = false;
        f.frameStart = f.position;
    }
    down_ = up_ = false;
    framePosition_ = position_;
    if (!multiTouchEnabled && fingers_.size() > 1) {
        int keep = primary_ >= 0 ? primary_ : fingers_.front().id;
        for (auto& f : fingers_)
            if (f.id != keep) ignored_.push_back(f.id);
        std::erase_if(fingers_, [keep](const Finger& f) { return f.id != keep; });
    }

    // Carried events first: they happened before anything polled now.
    incoming_.clear();
    incoming_.swap(carried_);
    const size_t carried = incoming_.size();
    live_.poll(engine_.time(), incoming_);
    if (script_) script_->poll(engine_.time(), incoming_);
    if (onPolled) onPolled(engine_.time(), std::span<const InputEvent>(incoming_).subspan(carried));
    for (size_t i = 0; i < incoming_.size(); ++i)
        if (!apply(incoming_[i])) {
            carried_.assign(incoming_.begin() + long(i), incoming_.end());
            break;
        }
    incoming_.clear();
}

bool Input::apply(InputEvent e) {
    Finger* f = findFinger(e.finger);
    if (!std::isfinite(e.position.x) || !std::isfinite(e.position.y)) {
        if (!warnedNonFinite_) {
            logWarning("input: a non-finite pointer position was replaced by the last one");
            warnedNonFinite_ = true;
        }
        e.position = f ? f->position : position_;
    }
    bool live = f && !f->ended;

    switch (e.type) {
        case InputEvent::Type::Press: {
            if (live) {
                // A second press of a finger that is down: its lift was lost. It stays down.
                f->position = e.position;
                if (e.finger == primary_) position_ = e.position;
                return true;
            }
            if (f) return false;  // ended in this frame: the new press waits a frame
            forgetIgnored(e.finger);
            if (adsTakePresses && engine_.services().ads().takesPress(e.position)) {
                // An ad on top of the game took it: the finger is ignored until it lifts.
                ignored_.push_back(e.finger);
                return true;
            }
            bool anyDown =
                std::any_of(fingers_.begin(), fingers_.end(), [](const Finger& x) { return !x.ended; });
            if (!multiTouchEnabled) {
                if (anyDown) {
                    ignored_.push_back(e.finger);
                    return true;
                }
                if (!fingers_.empty()) return false;  // one finger per frame
            }
            if (primary_ < 0 && !anyDown) {
                if (up_) return false;  // the primary pointer already had its release this frame
                primary_ = e.finger;
                down_ = held_ = true;
                position_ = e.position;
                pressPosition_ = e.position;
            }
            fingers_.push_back({e.finger, e.position, e.position, true, false, false});
            return true;
        }
        case InputEvent::Type::Move: {
            if (live) {
                f->position = e.position;
                if (e.finger == primary_) position_ = e.position;
                return true;
            }
            if (e.finger == 0 && primary_ < 0 && !f && !isIgnored(0)) {
                // The mouse moving with no button down.
                if (up_) return false;  // keep the release position readable on its own frame
                position_ = e.position;
            }
            return true;
        }
        case InputEvent::Type::Release:
        case InputEvent::Type::Cancel: {
            if (!live) {
                if (!f) forgetIgnored(e.finger);
                return true;
            }
            if (f->began) return false;  // went down in this frame: lift it in the next
            bool cancel = e.type == InputEvent::Type::Cancel;
            if (!cancel) f->position = e.position;
            f->ended = true;
            f->canceled = cancel;
            if (e.finger == primary_) {
                if (!cancel) position_ = e.position;
                up_ = true;
                held_ = false;
                primary_ = -1;
            }
            return true;
        }
    }
    return true;
}

}  // namespace fb
