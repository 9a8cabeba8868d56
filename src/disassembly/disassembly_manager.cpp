/*
 * On awake the manager settles which level to play, activates it and reports the start. Activation
 * runs the level's own awake, which calls back into showBackground, so the saved level number must
 * be valid by then. Leaving goes through nextLevel or replay, which share leaving_: the first
 * press decides the scene, and a second one cannot count the level twice.
 */
#include "disassembly/disassembly_manager.h"

#include <algorithm>

#include "disassembly/disassembly_level.h"
#include "game/comfort.h"
#include "game/contract.h"
#include "game/object_tools.h"
#include "game/run_state.h"
#include "game/sound_player.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/services/services.h"
#include "platform/store/settings_store.h"

namespace fixbench {

fb::Ref<DisassemblyManager> DisassemblyManager::instance;

void DisassemblyManager::awake() {
    instance = this;
    Comfort::load(engine().settings());
    selectLevel();
    auto& services = engine().services();
    services.analytics().designEvent(
        events::levelStart(services.app().productName(), RunState::completedLevels()));
}

int DisassemblyManager::levelNumber() const {
    return engine().settings().getInt(keys::kGuidedLevel, 0);
}

void DisassemblyManager::setLevelNumber(int n) {
    engine().settings().setInt(keys::kGuidedLevel, n);
}

int DisassemblyManager::playableLevel() {
    const int count = int(refs.levels.size());
    const int backgrounds = refs.backgrounds ? refs.backgrounds->childCount() : 0;
    const int saved = levelNumber();
    // The number must have a level and, if the scene has a backgrounds object, a background too:
    // with 5 levels and 4 backgrounds, a saved 4 is turned down.
    if (saved >= 0 && saved < count && (saved < backgrounds || !refs.backgrounds)) return saved;
    // With 5 levels and 7 completed this gives 4. The inner max keeps the upper bound from falling
    // below the lower one when there are no levels.
    const int fallback = std::clamp(RunState::completedLevels(), 0, std::max(count - 1, 0));
    fb::logWarning("saved guided level %d is not one of the %d levels; playing level %d", saved, count,
                   fallback);
    // The fallback is stored because showBackground reads the saved number again and must find the
    // same level.
    setLevelNumber(fallback);
    return fallback;
}

void DisassemblyManager::selectLevel() {
    if (!fb::expect(!refs.levels.empty(), "the guided levels")) return;
    DisassemblyLevel* chosen = refs.levels[size_t(playableLevel())].get();
    if (!fb::expect(chosen, "the chosen guided level")) return;
    // level and device are filled in before the activation, so that code run by it finds them set.
    level = chosen;
    device = chosen->device;
    chosen->object().setActive(true);
}

void DisassemblyManager::showBackground() {
    setActive(childOf(refs.backgrounds.get(), levelNumber()), true);
}

void DisassemblyManager::levelCompleted() {
    if (fb::expect(refs.completionPanel.get(), "the completion panel")) refs.completionPanel->setActive(true);
}

void DisassemblyManager::nextLevel() {
    if (leaving_) return;
    leaving_ = true;
    fb::Engine& e = engine();
    setLevelNumber(countedOnce(levelNumber()));
    auto& services = e.services();
    // The event goes out before the level is counted, so it carries the number of levels completed
    // before this one.
    services.analytics().designEvent(
        events::levelComplete(services.app().productName(), RunState::completedLevels()));
    playSound(Sound::Click);
    RunState::countCompletedLevel();
    // The count already includes the level just finished. After the last guided level the main
    // scene loads without the interstitial.
    if (RunState::completedLevels() >= kGuidedLevels) {
        e.loadScene(scenes::kMain);
        return;
    }
    services.ads().showInterstitial();
    e.loadScene(scenes::kDisassembly);
}

void DisassemblyManager::replay() {
    if (leaving_) return;
    leaving_ = true;
    engine().loadScene(scenes::kMain);
}

}  // namespace fixbench
