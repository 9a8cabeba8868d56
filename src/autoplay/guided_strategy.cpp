/*
 * Picks the next single gesture of a guided disassembly level by looking at the scene afresh on
 * each call. `act` first deals with whatever blocks play (a completion or unlock panel, objects
 * still settling, a screwdriver being turned), then gets the device onto the turntable. After that
 * the repair count decides: until enough repairs are done it tries to put a new part in and
 * otherwise takes something off, and afterwards it puts things back. The one list that links these
 * phases is `takenOff_`, filled while taking apart and read from its end while reassembling. A
 * helper returns true only when it has scheduled a gesture, so false leaves the choice open for
 * the next call.
 */
#include "autoplay/guided_strategy.h"

#include <string>

#include "autoplay/auto_player.h"
#include "disassembly/bowl_place.h"
#include "disassembly/bowl_screw_drag.h"
#include "disassembly/completion_panel_intro.h"
#include "disassembly/device_tap.h"
#include "disassembly/disassembly_level.h"
#include "disassembly/disassembly_manager.h"
#include "disassembly/disassembly_state.h"
#include "disassembly/hold_mover.h"
#include "disassembly/piece.h"
#include "disassembly/return_mover.h"
#include "disassembly/screw_bowl.h"
#include "disassembly/screw_hole.h"
#include "disassembly/screwdriver_turn.h"
#include "disassembly/screwdriver_unlock.h"
#include "disassembly/swap_mover.h"
#include "game/object_tools.h"
#include "platform/core/engine.h"
#include "platform/physics/collider.h"
#include "platform/render/camera.h"

namespace fixbench {

using fb::SceneObject;
using fb::Vec2;
using fb::Vec3;

namespace {

constexpr double kHold = 1.15;  // longer than the second a part must be held
constexpr double kDragSeconds = 0.5;
constexpr float kTurnSwipe = 340.0f;  // pixels: more than the hole's whole travel at any speed
constexpr double kTurnSeconds = 0.55;

// Where a press finds the object: the middle of its collider.
bool pressPoint(SceneObject* o, Vec2& screen) {
    // A hidden object can't be pressed, so it counts as no target. On false `screen` may be unset,
    // and callers must not use it.
    if (!o || !o->activeInHierarchy()) return false;
    Vec3 at = o->position();
    if (auto* box = o->getComponent<fb::BoxCollider>()) at = box->bounds().center();
    return AutoPlayer::onScreen(at, screen);
}

// Used for drop targets: unlike `pressPoint` it accepts an inactive object and aims at its own
// position, not at a collider.
bool screenOf(SceneObject* o, Vec2& screen) {
    return o && AutoPlayer::onScreen(o->position(), screen);
}

bool shown(SceneObject* o) {
    return o && o->activeInHierarchy();
}

// The question each mover asks before a press may take its part.
bool mayTakeOff(const HoldMover& m) {
    const Piece* piece = m.object().getComponent<Piece>();
    if (!piece) return false;
    // A repair part answers for itself; any other part needs a governor that allows it, and
    // without a governor it stays where it is.
    if (m.kind == HoldMover::Kind::RepairPart) return piece->allowsItself();
    return piece->governor && piece->governor->allows(piece);
}

// The object being dragged is the mover's own, but the rules and the open or closed state are read
// from the piece that is the first child of its destination.
Piece* partInDevice(const ReturnMover& m) {
    return componentOf<Piece>(childOf(m.destination.get(), 0));
}

bool mayPutBack(const ReturnMover& m) {
    const Piece* piece = partInDevice(m);
    if (!piece) return false;
    if (m.kind == ReturnMover::Kind::RepairPart) return piece->allowsItself();
    return piece->governor && piece->governor->allows(piece);
}

// The level's movers, wherever they are now: the device may sit on the turntable, outside the
// level's own tree.
template <class T>
const std::vector<T*>& moversOf(DisassemblyLevel& level, std::vector<T*>& out) {
    // The result is the caller's own list, refilled. Calling this again with the same list inside
    // a loop over it would break that loop.
    out.clear();
    level.object().appendComponentsInChildren(out);
    // The device is searched separately only when it lies outside the level's tree; otherwise its
    // movers would be listed twice.
    if (SceneObject* device = level.device.get(); device && !device->isChildOf(level.object()))
        device->appendComponentsInChildren(out);
    return out;
}

}  // namespace

bool GuidedStrategy::act(AutoPlayer& player, DisassemblyManager& manager) {
    fb::Engine& e = player.engine();
    // The level's name is taken once a scene, so it is made only then.
    if (scene_ != e.sceneLoadCount()) {
        // Pieces noted in an earlier scene mean nothing in this one, so the list is emptied with
        // each scene load. The initial all-ones `scene_` makes the first call take this branch
        // too.
        scene_ = e.sceneLoadCount();
        takenOff_.clear();
        // Room for what a level holds, so the lists take no storage in play.
        constexpr size_t kRoom = 64;
        holdMovers_.reserve(kRoom);
        swapMovers_.reserve(kRoom);
        returnMovers_.reserve(kRoom);
        takenOff_.reserve(kRoom);
        player.setLevelName("disassembly, guided level " + std::to_string(manager.levelNumber() + 1));
    }
    DisassemblyLevel* level = manager.level.get();
    if (!level) return false;

    // The completion panel: Next once it has popped in.
    if (SceneObject* panel = manager.refs.completionPanel.get(); shown(panel)) {
        auto* intro = panel->getComponent<CompletionPanelIntro>();
        SceneObject* next = intro ? intro->nextButton.get() : nullptr;
        // The button is pressed only from 0.85 of full scale: at 0.6 the step waits for a later
        // call, at 0.9 it goes ahead.
        if (!next || next->localScale().x < 0.85f) return false;
        if (!player.tapUi(AutoPlayer::findButton(next))) return false;
        player.guidedLevelDone();
        return true;
    }
    // An unlock to confirm.
    if (SceneObject* unlock = level->unlockPanel.get(); shown(unlock)) {
        SceneObject* button = AutoPlayer::findButton(unlock);
        if (!button || AutoPlayer::settling(button)) return false;
        return player.tapUi(button);
    }
    SceneObject* device = manager.device.get();
    if (!device || AutoPlayer::settling(device)) return false;
    ScrewdriverUnlock* unlock = ScrewdriverUnlock::instance.get();
    SceneObject* screwdriver = unlock ? unlock->screwdriver.get() : nullptr;
    if (screwdriver && AutoPlayer::settling(screwdriver)) return false;
    // An enabled turn component means the screwdriver is at work in a hole, so turning comes
    // before any other step on the device.
    if (auto* turn = screwdriver ? screwdriver->getComponent<ScrewdriverTurn>() : nullptr;
        turn && turn->isActiveAndEnabled())
        return turnScrewdriver(player, *screwdriver);

    // The device onto the turntable.
    DeviceTap* tap = componentOf<DeviceTap>(device->parent());
    if (tap && !tap->onTurntable) {
        Vec2 at;
        if (!pressPoint(&tap->object(), at)) return false;
        player.note("put the device on the turntable");
        player.tap(at);
        return true;
    }
    const bool repaired = DisassemblyState::repairsDone >= level->repairsNeeded;
    if (!repaired) {
        // Tried before taking anything else off, so a slot that has just been freed is filled
        // instead of the device being stripped further.
        if (putNewPartIn(player, *level)) return true;
        return takeSomethingOff(player, *level, screwdriver);
    }
    return putSomethingBack(player, *level);
}

bool GuidedStrategy::turnScrewdriver(AutoPlayer& player, SceneObject& screwdriver) {
    const Piece* hole = componentOf<Piece>(screwdriver.parent());
    Vec2 at;
    if (!hole || !pressPoint(&screwdriver, at)) return false;
    // Rightwards opens a screwed hole, leftwards closes an empty one.
    const float way = hole->isClosed() ? 1.0f : -1.0f;
    player.note(way > 0 ? "unscrew" : "screw in", screwdriver.parent());
    // The travel is +340 pixels to open and -340 to close, spread over 0.55 seconds.
    player.swipeFrom(at, {way * kTurnSwipe, 0}, kTurnSeconds, 33);
    return true;
}

bool GuidedStrategy::unscrew(AutoPlayer& player, SceneObject& screwdriver, SceneObject& hole) {
    Vec2 from, to;
    if (!pressPoint(&screwdriver, from) || !screenOf(&hole, to)) return false;
    player.note("screwdriver to", &hole);
    player.holdAndDrag(from, to, 0.05, kDragSeconds);
    return true;
}

bool GuidedStrategy::screwIn(AutoPlayer& player, SceneObject& hole) {
    ScrewBowl* bowl = ScrewBowl::instance.get();
    if (!bowl) return false;
    for (const auto& p : bowl->places) {
        BowlPlace* place = p.get();
        SceneObject* screw = place && place->occupied ? place->screw.get() : nullptr;
        const Piece* piece = componentOf<Piece>(screw);
        const Piece* target = hole.getComponent<Piece>();
        // The hole decides which screw it accepts, so the bowl is searched for the first visible
        // screw that passes, not simply the first one.
        if (!shown(screw) || !piece || !target || !target->allows(piece)) continue;
        Vec2 from, to;
        if (!pressPoint(screw, from) || !screenOf(&hole, to)) return false;
        player.note("bowl screw to", &hole);
        player.holdAndDrag(from, to, 0.05, kDragSeconds);
        return true;
    }
    return false;
}

bool GuidedStrategy::takeSomethingOff(AutoPlayer& player, DisassemblyLevel& level, SceneObject* screwdriver) {
    // Screws first: they hold what comes after them.
    const Piece* driver = componentOf<Piece>(screwdriver);
    if (shown(screwdriver) && driver)
        for (const auto& h : level.screwHoles) {
            SceneObject* hole = h.get();
            Piece* piece = componentOf<Piece>(hole);
            if (!shown(hole) || !piece || !piece->isClosed() || !piece->allows(driver)) continue;
            // A closed hole whose seated screw isn't visible offers nothing to unscrew.
            if (!shown(childOf(hole, ScrewHole::kSeatedScrew))) continue;
            if (!unscrew(player, *screwdriver, *hole)) continue;
            // Noted when the drag is scheduled, before the screw is out. If the drag has to be
            // repeated the hole is listed twice, which does no harm: entries that are closed again
            // are skipped when putting back.
            takenOff_.push_back(piece);
            return true;
        }
    // Then the parts, the ones in the way before the damaged one.
    for (bool repairParts : {false, true})
        for (HoldMover* m : moversOf(level, holdMovers_)) {
            // The first pass takes ordinary parts and the second repair parts, so a repair part is
            // reached only when no ordinary part can be dragged.
            if (m->newPart || (m->kind == HoldMover::Kind::RepairPart) != repairParts || !mayTakeOff(*m))
                continue;
            Vec2 from, to;
            if (!pressPoint(&m->object(), from) || !screenOf(m->destination.get(), to)) continue;
            player.note("take off", &m->object());
            // These parts need the long press: 1.15 seconds held, then half a second of dragging.
            // The other drags hold for just 0.05.
            player.holdAndDrag(from, to, kHold, kDragSeconds);
            // A repair part isn't noted, since a new one takes its place and it must not be put
            // back.
            if (!repairParts) takenOff_.push_back(m->object().getComponent<Piece>());
            return true;
        }
    for (SwapMover* m : moversOf(level, swapMovers_)) {
        // A part whose parent is no longer its rest holder has already been moved, so it isn't
        // dragged again.
        if (m->kind != SwapMover::Kind::DamagedPart || m->object().parent() != m->restHolder.get()) continue;
        if (!m->counterpart || !m->counterpart->allowsItself()) continue;
        Vec2 from, to;
        if (!pressPoint(&m->object(), from) || !screenOf(m->destination.get(), to)) continue;
        player.note("take out", &m->object());
        player.holdAndDrag(from, to, 0.05, kDragSeconds);
        return true;
    }
    return false;
}

bool GuidedStrategy::putNewPartIn(AutoPlayer& player, DisassemblyLevel& level) {
    for (ReturnMover* m : moversOf(level, returnMovers_)) {
        if (!m->newPart || !mayPutBack(*m)) continue;
        // A visible first child in either holder means the place is already filled.
        if (shown(childOf(m->destination.get(), 0)) || shown(childOf(m->alternativeHolder.get(), 0)))
            continue;
        Vec2 from, to;
        if (!pressPoint(&m->object(), from) || !screenOf(m->destination.get(), to)) continue;
        player.note("put in", &m->object());
        player.holdAndDrag(from, to, 0.05, kDragSeconds);
        return true;
    }
    for (SwapMover* m : moversOf(level, swapMovers_)) {
        if (m->kind != SwapMover::Kind::NewPart || m->object().parent() != m->restHolder.get()) continue;
        // Only once the damaged part has left the slot.
        const Piece* damaged = m->counterpart.get();
        if (!damaged || !damaged->isOpen() || !damaged->allowsItself()) continue;
        Vec2 from, to;
        if (!pressPoint(&m->object(), from) || !screenOf(m->destination.get(), to)) continue;
        player.note("put in", &m->object());
        player.holdAndDrag(from, to, 0.05, kDragSeconds);
        return true;
    }
    return false;
}

bool GuidedStrategy::putSomethingBack(AutoPlayer& player, DisassemblyLevel& level) {
    while (!takenOff_.empty() && (!takenOff_.back() || takenOff_.back()->isClosed())) takenOff_.pop_back();
    // With hole A, hole B and a cover taken off in that order, the cover is tried first, then B,
    // then A. An entry that can't be put back yet doesn't stop the earlier ones from being tried.
    for (auto it = takenOff_.rbegin(); it != takenOff_.rend(); ++it) {
        Piece* piece = it->get();
        // The loop above trims only the end of the list, so closed or vanished pieces can remain
        // further in.
        if (!piece || piece->isClosed()) continue;
        SceneObject& o = piece->object();
        // A hole gets its screw from the bowl; other pieces are dragged by the return mover whose
        // destination holds that very piece.
        if (o.getComponent<ScrewHole>()) {
            if (screwIn(player, o)) return true;
            continue;
        }
        for (ReturnMover* m : moversOf(level, returnMovers_)) {
            if (partInDevice(*m) != piece || !mayPutBack(*m)) continue;
            Vec2 from, to;
            if (!pressPoint(&m->object(), from) || !screenOf(m->destination.get(), to)) continue;
            player.note("put back", &m->object());
            player.holdAndDrag(from, to, 0.05, kDragSeconds);
            return true;
        }
    }
    return false;
}

}  // namespace fixbench
