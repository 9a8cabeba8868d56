/*
 * Each call to act makes one swipe or drag at most and returns true, or returns false when nothing
 * is ready. It keeps no step counter: the tries run in a fixed order, screws first, then the
 * cover, the damaged part, the new part and the sheet, and the readiness checks in the two helpers
 * let the first possible one through.
 */
#include "autoplay/repair_strategy.h"

#include "game/contract.h"
#include "game/object_tools.h"
#include "game/run_state.h"
#include "platform/core/engine.h"
#include "platform/physics/collider.h"
#include "repair/part_drag.h"
#include "repair/screw.h"
#include "workshop/workshop_controller.h"

namespace fixbench {

using fb::SceneObject;

bool RepairStrategy::swipeReadyScrew(AutoPlayer& player, SceneObject* holder) {
    if (!holder || !holder->activeInHierarchy()) return false;
    for (int i = 0; i < holder->childCount(); ++i) {
        SceneObject* s = holder->child(i);
        auto* sc = s->getComponent<Screw>();
        // Children without a Screw, and screws that are inactive, disabled or busy, are passed
        // over. The first one left gets the swipe and ends the search, which keeps a call to one
        // gesture.
        if (!sc || !s->activeInHierarchy() || !sc->isActiveAndEnabled() || sc->busy) continue;
        const float w = float(player.engine().screenWidth());
        // The swipe covers 0.4 of the screen width, with the sign chosen by the screw's state: at
        // 1000 pixels it is -400 for a screw that is out and 400 for one that is in.
        player.swipe({sc->isOut ? -0.4f * w : 0.4f * w, 0.0f});
        return true;
    }
    return false;
}

bool RepairStrategy::dragPart(AutoPlayer& player, SceneObject* part, SceneObject* target) {
    if (!part || !target || !part->activeInHierarchy() || !target->activeInHierarchy()) return false;
    auto* m = part->getComponent<PartDrag>();
    if (!m || !m->isActiveAndEnabled() || m->dropped || !boxEnabled(part)) return false;
    if (AutoPlayer::settling(part)) return false;
    return player.dragTo(part, target->position());
}

bool RepairStrategy::act(AutoPlayer& player, WorkshopController& level) {
    SceneObject* phone = level.phone.get();
    if (!phone) return false;
    if (parts_.phone.get() != phone) {
        // One index k serves three lists: the damaged part is child k of the phone itself, while
        // the new part and its install trigger are child k of their own groups.
        const int k = RunState::repairComponent;
        parts_.phone = phone;
        parts_.cover = phone->child(phone::kCover);
        parts_.coverScrews = phone->child(phone::kCoverScrews);
        parts_.damaged = phone->child(k);
        parts_.fresh = childOf(phone->child(phone::kNewParts), k);
        parts_.sheet = phone->child(phone::kAdhesive);
        parts_.installTrigger = childOf(phone->child(phone::kInstallTriggers), k);
    }
    SceneObject* cover = parts_.cover.get();
    SceneObject* damaged = parts_.damaged.get();
    SceneObject* fresh = parts_.fresh.get();
    SceneObject* sheet = parts_.sheet.get();

    if (swipeReadyScrew(player, parts_.coverScrews.get())) return true;
    if (swipeReadyScrew(player, damaged)) return true;
    if (swipeReadyScrew(player, fresh)) return true;

    // Until it is set aside, the cover goes to the left zone if that is active and to the right
    // one otherwise; after that it goes to its final place. When dragPart refuses, control falls
    // through to the parts below, so a cover that cannot move yet does not hold up the repair.
    if (auto* m = cover ? cover->getComponent<PartDrag>() : nullptr) {
        if (m->beforeSetAside) {
            const auto& zones = level.refs;
            SceneObject* zone = zones.coverZoneLeft && zones.coverZoneLeft->activeInHierarchy()
                                    ? zones.coverZoneLeft.get()
                                    : zones.coverZoneRight.get();
            if (dragPart(player, cover, zone)) return true;
        } else if (m->places && dragPart(player, cover, m->places->child(phone::kCoverFinalPlace))) {
            return true;
        }
    }
    if (dragPart(player, damaged, level.refs.bin.get())) return true;
    if (dragPart(player, fresh, parts_.installTrigger.get())) return true;
    // The sheet's target comes from the places of the new part's PartDrag, so without that
    // component the sheet is not tried.
    if (auto* m = fresh ? fresh->getComponent<PartDrag>() : nullptr)
        if (dragPart(player, sheet, lastChildOf(m->places.get()))) return true;
    return false;
}

}  // namespace fixbench
