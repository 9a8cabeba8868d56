/*
 * Moves the level's screws between the bowl and its places, with the parent as the record of where
 * a screw lies. receiveScrew takes a screw directly under the bowl into an empty place. pick takes
 * one out of its place; then drop returns it, or screwSeated frees the place and hides the screw
 * under the bowl for reuse. lastIndex follows the count.
 */
#include "disassembly/screw_bowl.h"

#include "disassembly/bowl_place.h"
#include "disassembly/disassembly_level.h"
#include "disassembly/disassembly_state.h"
#include "disassembly/screwdriver_turn.h"
#include "game/object_tools.h"
#include "platform/core/log.h"
#include "platform/render/render_model.h"
#include "platform/tween/fluent.h"
#include "uifx/drop_bounce.h"

namespace fixbench {

namespace tw = fb::tw;

fb::Ref<ScrewBowl> ScrewBowl::instance;

namespace {
constexpr float kFlySeconds = 0.2f;
constexpr int kLandingEffect = 0;  // the screwdriver's children
constexpr int kSwipeHintAfterScrew = 2;

// Without a current level the list is empty, so receiveScrew stops at its first test.
const std::vector<fb::Ref<fb::SceneObject>>& levelScrews() {
    static const std::vector<fb::Ref<fb::SceneObject>> none;
    const DisassemblyLevel* level = DisassemblyLevel::current.get();
    return level ? level->bowlScrews : none;
}
}  // namespace

void ScrewBowl::start() {
    instance = this;
    for (const auto& s : levelScrews()) setActive(s.get(), false);
    for (const auto& p : places)
        if (BowlPlace* place = p.get()) {
            place->screw.reset();
            place->occupied = false;
        }
}

fb::SceneObject* ScrewBowl::availableScrew() const {
    for (const auto& s : levelScrews())
        if (s && s->parent() == &object()) return s.get();
    return nullptr;
}

BowlPlace* ScrewBowl::emptyPlace() const {
    for (const auto& p : places)
        if (p && !p->occupied) return p.get();
    return nullptr;
}

void ScrewBowl::receiveScrew() {
    // lastIndex is one below the count: with four level screws and lastIndex 3, n is 4 and the
    // call changes nothing.
    const int n = lastIndex + 1;
    if (n >= int(levelScrews().size())) return;
    lastIndex = n;
    DisassemblyState::lastBowlPlace = n;
    fb::SceneObject* screw = availableScrew();
    lastIn = screw;
    if (!fb::expect(screw, "a bowl screw waiting under the bowl")) return;
    screw->setActive(true);
    BowlPlace* place = emptyPlace();
    if (!place) return;
    place->occupied = true;
    place->screw = screw;
    screw->setPosition(place->object().position());
    screw->setParent(&place->object(), true);
    screw->setLocalPosition(fb::Vec3(0));
    DropBounce::bounceIfAny(screw);
    screw->setLocalRotation(fb::Quat(1, 0, 0, 0));
}

void ScrewBowl::pick(fb::SceneObject& screw) {
    picked = &screw;
    // Must be read before the reparenting below; afterwards the parent is the bowl, and drop and
    // screwSeated could not find the place.
    pickedFrom = screw.parent();
    screw.setActive(true);
    screw.setParent(&object(), true);
}

void ScrewBowl::drop(fb::SceneObject& screw) {
    screw.setParent(pickedFrom.get(), true);
}

// Works on what the last pick stored. A lastIndex of 2 stands for three screws and becomes 1, for
// two.
void ScrewBowl::screwSeated() {
    if (lastIndex < 0) return;
    if (BowlPlace* place = componentOf<BowlPlace>(pickedFrom.get())) {
        place->screw.reset();
        place->occupied = false;
    }
    if (fb::SceneObject* screw = picked.get()) {
        screw->setActive(false);
        // Under the bowl again, the screw can be found by availableScrew for the next one taken
        // out.
        screw->setParent(&object(), true);
    }
    lastIndex -= 1;
    DisassemblyState::lastBowlPlace = lastIndex;
}

void ScrewBowl::sendScrewdriverInto(fb::SceneObject& hole) {
    fb::SceneObject* driver = screwdriver.get();
    if (!fb::expect(driver, "the bowl's screwdriver")) return;
    driver->setParent(&hole, true);
    // The callback runs only after the flight, so it looks the driver up again through a Ref
    // instead of keeping the raw pointer.
    fb::Ref<fb::SceneObject> ref(driver);
    tw::localMove(*driver, fb::Vec3(0), kFlySeconds).onComplete([ref] {
        if (auto* effect = componentOf<fb::ParticleSystem>(childOf(ref.get(), kLandingEffect)))
            effect->play();
    });
    driver->setLocalRotation(fb::Quat(1, 0, 0, 0));
    // Switched off as the flight starts, not on landing: from here PointerDriver's update returns
    // before it reads the pointer.
    DisassemblyState::dragAllowed = false;
    DisassemblyState::turningAllowed = false;
    if (auto* turn = driver->getComponent<ScrewdriverTurn>()) turn->setEnabled(true);
    setActive(childOf(driver, kSwipeHintAfterScrew), true);
}

}  // namespace fixbench
