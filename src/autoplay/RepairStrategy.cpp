/*
 * Plays a repair one move per call: it tries ready screws first, then the cover, the damaged part,
 * the new part and the adhesive sheet. The first move that goes through ends the call with true;
 * false means nothing was ready. The stage is read from the objects' own state, not from a step
 * counter.
 */
#include "autoplay/RepairStrategy.h"

#include "game/run_state.h"
#include "platform/core/engine.h"
#include "platform/physics/collider.h"
#include "repair/part_drag.h"
#include "repair/screw.h"
#include "workshop/GameManager.h"

namespace fixbench {

using fb::SceneObject;

namespace {
bool colliderOn(SceneObject* o) {
    auto* c = o ? o->getComponent<fb::BoxCollider>() : nullptr;
    return c && c->enabled();
}
SceneObject* lastChild(SceneObject* o) {
    return o && o->childCount() > 0 ? o->child(o->childCount() - 1) : nullptr;
}
}  // namespace

bool RepairStrategy::swipeReadyScrew(Autoplayer& player, SceneObject* holder) {
    if (!holder || !holder->activeInHierarchy()) return false;
    for (int i = 0; i < holder->childCount(); ++i) {
        SceneObject* s = holder->child(i);
        auto* sc = s->getComponent<Screw>();
        if (!sc || !s->activeInHierarchy() || !sc->isActiveAndEnabled() || sc->busy) continue;
        const float w = float(player.engine().screenWidth());
        // The sign follows the screw's state: on a screen 1000 wide, +400 for a screw still in and
        // -400 for one that is out.
        player.swipe({sc->isOut ? -0.4f * w : 0.4f * w, 0.0f});
        return true;
    }
    return false;
}

// Null or inactive objects simply give false, so act() can pass its handles unchecked.
bool RepairStrategy::dragPart(Autoplayer& player, SceneObject* part, SceneObject* target) {
    if (!part || !target || !part->activeInHierarchy() || !target->activeInHierarchy()) return false;
    auto* m = part->getComponent<PartDrag>();
    if (!m || !m->isActiveAndEnabled() || m->dropped || !colliderOn(part)) return false;
    if (Autoplayer::settling(part)) return false;
    return player.dragTo(part, target->position());
}

bool RepairStrategy::act(Autoplayer& player, GameManager& gm) {
    SceneObject* phone = gm.Player.get();
    if (!phone) return false;
    // The child indices and the chosen component are read once per phone, so the component must be
    // set before the first call with that phone.
    if (parts_.phone.get() != phone) {
        const int k = RunState::repairComponent;
        parts_.phone = phone;
        parts_.cover = phone->child(0);
        parts_.coverScrews = phone->child(8);
        parts_.damaged = phone->child(k);
        parts_.fresh = phone->child(13) ? phone->child(13)->child(k) : nullptr;
        parts_.sheet = phone->child(12);
        parts_.installTrigger = phone->child(11) ? phone->child(11)->child(k) : nullptr;
    }
    SceneObject* cover = parts_.cover.get();
    SceneObject* damaged = parts_.damaged.get();
    SceneObject* fresh = parts_.fresh.get();
    SceneObject* sheet = parts_.sheet.get();

    if (swipeReadyScrew(player, parts_.coverScrews.get())) return true;
    if (swipeReadyScrew(player, damaged)) return true;
    if (swipeReadyScrew(player, fresh)) return true;

    // A cover not yet set aside goes to the left zone if active, otherwise the right; afterwards
    // it goes to its final place. If it cannot move, the parts below get their turn.
    if (auto* m = cover ? cover->getComponent<PartDrag>() : nullptr) {
        if (m->beforeSetAside) {
            SceneObject* zone =
                gm.Lcolider && gm.Lcolider->activeInHierarchy() ? gm.Lcolider.get() : gm.RColider.get();
            if (dragPart(player, cover, zone)) return true;
        } else if (m->places && dragPart(player, cover, m->places->child(0))) {
            return true;
        }
    }
    if (dragPart(player, damaged, gm.binCollider.get())) return true;
    if (dragPart(player, fresh, parts_.installTrigger.get())) return true;
    // The sheet's target is the last of the new part's places.
    if (auto* m = fresh ? fresh->getComponent<PartDrag>() : nullptr)
        if (dragPart(player, sheet, lastChild(m->places.get()))) return true;
    return false;
}

}  // namespace fixbench
