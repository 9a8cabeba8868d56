// The sequences of the tween core. A sequence is a tween like any other (a slot, a clock, a delay,
// loops, callbacks) whose value is a timeline of steps, intervals and callbacks. Steps are added
// before it starts; when it starts (after its delay) the timeline is laid out and locked, and from
// then on each step plays on the sequence's clock. The rules are in tween_manager.h.

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "platform/tween/tween_internal.h"
#include "platform/tween/tween_manager.h"

namespace fb {

using tween_internal::checkedTime;
using tween_internal::kSlack;
using tween_internal::warn;

struct TweenManager::SequenceData {
    enum class Op : uint8_t { Append, Join, Insert, Interval, PrependInterval, Callback, InsertCallback };
    struct Item {
        Op op;
        float param;  // an interval's length, or the time given to insert
        TweenId step;
        int32_t callback;  // index into callbacks, or -1
        double at = 0;     // start on the sequence's timeline, set when the sequence locks
        double length = 0;
        bool done = false;  // the step has ended in the current play
    };
    std::vector<Item> items;  // in the order added until the lock, then by start time
    std::vector<std::function<void()>> callbacks;
    double duration = 0;
    double played = -1;  // the time of the current play reached so far; -1 before its first step
    int64_t loop = 0;
    bool locked = false;
};

// --- making

namespace {
// Spares made with the manager, and the room each keeps: enough for the sequences a level runs at
// once and the steps each usually has. A longer one grows its spare, which keeps the room.
constexpr size_t kSpareSequences = 64;
constexpr size_t kSpareSteps = 8;
constexpr size_t kSpareCallbacks = 4;
}  // namespace

void TweenManager::makeSpareSequences() {
    spareSequences_.reserve(kSpareSequences);
    while (spareSequences_.size() < kSpareSequences) {
        auto sd = std::make_shared<SequenceData>();
        sd->items.reserve(kSpareSteps);
        sd->callbacks.reserve(kSpareCallbacks);
        spareSequences_.push_back(std::move(sd));
    }
}

std::shared_ptr<TweenManager::SequenceData> TweenManager::takeSequence() {
    if (spareSequences_.empty()) return std::make_shared<SequenceData>();
    std::shared_ptr<SequenceData> sd = std::move(spareSequences_.back());
    spareSequences_.pop_back();
    return sd;
}

void TweenManager::spareSequence(std::shared_ptr<SequenceData>&& sequence) {
    // One still held elsewhere (a play under way keeps its timeline) is let go instead.
    if (sequence.use_count() != 1 || spareSequences_.size() >= spareSequences_.capacity()) return;
    // Emptied to what a new one is, but for the room of its lists.
    SequenceData& sd = *sequence;
    std::vector<SequenceData::Item> items = std::move(sd.items);
    std::vector<std::function<void()>> callbacks = std::move(sd.callbacks);
    items.clear();
    callbacks.clear();
    sd = SequenceData{};
    sd.items = std::move(items);
    sd.callbacks = std::move(callbacks);
    spareSequences_.push_back(std::move(sequence));
}

TweenId TweenManager::createSequence() {
    uint32_t slot = allocate();
    at(slot).isSequence = true;
    cold(slot).sequence = takeSequence();
    enlist(slot);
    return makeId(slot);
}

// --- adding steps, before the sequence starts

TweenManager::SequenceData* TweenManager::sequenceFor(TweenId id, const char* what) {
    Tween* t = resolve(id);
    if (!t) {
        warn("%s: the sequence is not active", what);
        return nullptr;
    }
    if (!t->isSequence) {
        warn("%s: the handle is not a sequence", what);
        return nullptr;
    }
    SequenceData* sd = cold(id.slot).sequence.get();
    if (sd->locked) {
        warn("%s: the sequence has already started; steps are added before it starts", what);
        return nullptr;
    }
    return sd;
}

bool TweenManager::addStep(TweenId sequence, TweenId step, int op, float time) {
    static const char* const names[] = {"append", "join", "insert"};
    const char* what = names[op];
    SequenceData* sd = sequenceFor(sequence, what);
    if (!sd) return false;
    Tween* s = resolve(step);
    if (!s) {
        warn("%s: the step is not an active tween", what);
        return false;
    }
    if (step == sequence) {
        warn("%s: a sequence cannot be a step of itself", what);
        return false;
    }
    if (s->isSequence) {
        warn("%s: sequences do not nest; add the steps themselves", what);
        return false;
    }
    if (s->parent != kNoSlot) {
        warn("%s: the step is already in a sequence", what);
        return false;
    }
    if (s->started || s->elapsed > 0) {
        warn("%s: the step has already started", what);
        return false;
    }
    s->parent = sequence.slot;
    s->lane = StepLane::None;
    sd->items.push_back({SequenceData::Op(op), time, step, -1});
    return true;
}

bool TweenManager::append(TweenId sequence, TweenId step) {
    return addStep(sequence, step, 0, 0);
}

bool TweenManager::join(TweenId sequence, TweenId step) {
    return addStep(sequence, step, 1, 0);
}

bool TweenManager::insert(TweenId sequence, float time, TweenId step) {
    return addStep(sequence, step, 2, checkedTime(time, "an insertion time"));
}

bool TweenManager::appendInterval(TweenId sequence, float seconds) {
    SequenceData* sd = sequenceFor(sequence, "appendInterval");
    if (!sd) return false;
    sd->items.push_back({SequenceData::Op::Interval, checkedTime(seconds, "an interval"), {}, -1});
    return true;
}

bool TweenManager::prependInterval(TweenId sequence, float seconds) {
    SequenceData* sd = sequenceFor(sequence, "prependInterval");
    if (!sd) return false;
    sd->items.push_back({SequenceData::Op::PrependInterval, checkedTime(seconds, "an interval"), {}, -1});
    return true;
}

bool TweenManager::appendCallback(TweenId sequence, std::function<void()> fn) {
    SequenceData* sd = sequenceFor(sequence, "appendCallback");
    if (!sd) return false;
    sd->callbacks.push_back(std::move(fn));
    sd->items.push_back({SequenceData::Op::Callback, 0, {}, int32_t(sd->callbacks.size() - 1)});
    return true;
}

bool TweenManager::insertCallback(TweenId sequence, float time, std::function<void()> fn) {
    SequenceData* sd = sequenceFor(sequence, "insertCallback");
    if (!sd) return false;
    sd->callbacks.push_back(std::move(fn));
    sd->items.push_back({SequenceData::Op::InsertCallback,
                         checkedTime(time, "an insertion time"),
                         {},
                         int32_t(sd->callbacks.size() - 1)});
    return true;
}

// --- the timeline, laid out when the sequence starts

bool TweenManager::lockSequence(uint32_t slot) {
    SequenceData& sd = *cold(slot).sequence;
    if (sd.locked) return true;
    using Op = SequenceData::Op;
    auto lengthOf = [this](const SequenceData::Item& item) -> double {
        Tween* s = resolve(item.step);
        if (!s) return 0.0;
        if (s->loops < 0) {
            warn("a step that loops for ever plays once inside a sequence");
            s->loops = 1;
        }
        return double(s->delay) + double(s->duration) * double(s->loops);
    };
    // The timeline is laid out here rather than while adding, so that a step's settings changed
    // after it was added still count. Nothing here allocates.
    double cursor = 0, lastStart = 0;
    for (size_t i = 0; i < sd.items.size(); ++i) {
        auto& item = sd.items[i];
        switch (item.op) {
            case Op::Append:
                item.length = lengthOf(item);
                item.at = cursor;
                lastStart = cursor;
                cursor += item.length;
                break;
            case Op::Join:
                item.length = lengthOf(item);
                item.at = lastStart;
                cursor = std::max(cursor, item.at + item.length);
                break;
            case Op::Insert:
                item.length = lengthOf(item);
                item.at = item.param;
                lastStart = item.at;
                cursor = std::max(cursor, item.at + item.length);
                break;
            case Op::Interval:
                item.at = cursor;
                cursor += item.param;
                break;
            case Op::PrependInterval:
                for (size_t j = 0; j < i; ++j) sd.items[j].at += item.param;
                item.at = 0;
                lastStart += item.param;
                cursor += item.param;
                break;
            case Op::Callback:
                item.at = cursor;
                break;
            case Op::InsertCallback:
                item.at = item.param;
                cursor = std::max(cursor, item.at);
                break;
        }
    }
    // Stable insertion sort by start time: steps that start together keep the order they were
    // added in.
    for (size_t i = 1; i < sd.items.size(); ++i)
        for (size_t j = i; j > 0 && sd.items[j - 1].at > sd.items[j].at; --j)
            std::swap(sd.items[j - 1], sd.items[j]);
    sd.duration = cursor;
    Tween& t = at(slot);
    t.duration = float(cursor);
    if (cursor <= 0 && t.loops < 0) {
        warn("an empty sequence cannot loop for ever; it plays once");
        t.loops = 1;
    }
    sd.locked = true;
    return true;
}

// --- playing

bool TweenManager::evaluateSequence(uint32_t slot, double tau, float& reported) {
    Tween& t = at(slot);
    SequenceData& sd = *cold(slot).sequence;
    const double length = sd.duration;
    bool ended = false;
    int64_t loop = 0;
    double local = 0;
    if (length <= 0) {
        ended = true;
    } else if (t.loops > 0 && tau + kSlack >= length * t.loops) {
        ended = true;
        loop = t.loops - 1;
        local = length;
    } else {
        double q = (tau - kSlack) / length;
        loop = q <= 0 ? 0 : int64_t(std::floor(q));
        local = std::clamp(tau - double(loop) * length, 0.0, length);
    }
    if (loop > sd.loop) {
        // Finish the play that was under way; plays skipped whole within one frame step are not
        // played out.
        playSequence(slot, sd.played, length);
        if (!t.alive) return false;
        sd.loop = loop;
        rewindSequence(slot);
        sd.played = -1;
    }
    playSequence(slot, sd.played, local);
    if (!t.alive) return false;
    sd.played = local;
    reported = length > 0 ? float(local / length) : 1.0f;
    return ended;
}

void TweenManager::playSequence(uint32_t slot, double from, double to) {
    // Held for the duration of the play: a callback may kill the sequence, but its data stays.
    std::shared_ptr<SequenceData> keep = cold(slot).sequence;
    SequenceData& sd = *keep;
    using Op = SequenceData::Op;
    for (size_t i = 0; i < sd.items.size(); ++i) {
        auto& item = sd.items[i];
        if (item.at > to + kSlack) break;
        if (item.op == Op::Interval || item.op == Op::PrependInterval) continue;
        if (item.callback >= 0) {
            if (from < item.at && sd.callbacks[size_t(item.callback)]) {
                sd.callbacks[size_t(item.callback)]();
                if (!at(slot).alive) return;
            }
            continue;
        }
        if (item.done) continue;
        Tween* step = resolve(item.step);
        if (!step) {
            item.done = true;
            continue;
        }
        uint32_t stepSlot = item.step.slot;
        if (!ownerAlive(stepSlot)) {
            markDead(stepSlot);
            item.done = true;
            continue;
        }
        bool ended = evaluate(stepSlot, std::max(0.0, to - item.at));
        if (!at(slot).alive) return;
        if (ended && step->alive) {
            item.done = true;
            runCompletion(stepSlot);
            if (!at(slot).alive) return;
        }
    }
}

void TweenManager::rewindSequence(uint32_t slot) {
    SequenceData& sd = *cold(slot).sequence;
    // Later steps first, so that what the earliest steps set is what shows.
    for (size_t i = sd.items.size(); i-- > 0;) {
        auto& item = sd.items[i];
        item.done = false;
        if (item.callback < 0 && resolve(item.step)) rewind(item.step.slot);
    }
}

// --- ending

void TweenManager::markStepsDead(uint32_t slot) {
    for (auto& item : cold(slot).sequence->items)
        if (item.callback < 0 && resolve(item.step)) markDead(item.step.slot);
}

void TweenManager::playSequenceToEnd(uint32_t slot) {
    SequenceData& sd = *cold(slot).sequence;
    playSequence(slot, sd.played, sd.duration);
    if (!at(slot).alive) return;
    sd.played = sd.duration;
}

}  // namespace fb
