/*
 * Carries the parsed options into the game: the job and phone into static fields of the workshop
 * controller, the monkey or the built-in player onto an object in the engine. The player reports
 * back through callbacks that keep references to the caller's stop flag and status, so both must
 * outlive it.
 */
#include "app/game_session.h"

#include <cstdio>

#include "app/monkey_session.h"
#include "autoplay/auto_player.h"
#include "game/contract.h"
#include "workshop/workshop_controller.h"

namespace app {

void startGameSession(fb::Engine& engine, const AppOptions& options, std::atomic<bool>& stop,
                      std::atomic<int>& status) {
    using fixbench::WorkshopController;
    if (!options.job.empty()) WorkshopController::requestedJob = fixbench::jobNamed(options.job);
    if (options.phone) {
        WorkshopController::requestedPhone = *options.phone;
        // A phone alone still needs a level that starts: keep the job the run would have had.
        if (options.job.empty()) WorkshopController::requestedJob = fixbench::jobAt(0);
    }
    if (options.monkey) startMonkey(engine, options, stop, status);
    // finishOptions refuses --monkey together with --autoplay, so a monkey run leaves here.
    if (!options.autoplay) return;
    fb::SceneObject& host = engine.createObject("Auto Player");
    auto& player = host.addComponent<fixbench::AutoPlayer>();
    if (options.levels) player.levelsToPlay = *options.levels;
    player.mistypePasscodeOnce = options.mistypePasscode;
    fb::Ref<fixbench::AutoPlayer> ref(player);
    player.onLevelComplete = [&stop, ref](const fixbench::LevelRecord& r) {
        // The reference may come back null; the line then shows level 0 and the run is not stopped
        // from here.
        fixbench::AutoPlayer* p = ref.get();
        std::printf("level %d: %s, job %s, phone %d, %.1f s\n", p ? p->levelsCompleted() : 0, r.scene.c_str(),
                    r.job.c_str(), r.phone, r.seconds);
        std::fflush(stdout);
        if (p && p->finished()) stop = true;
    };
    player.onGiveUp = [&stop, &status](const std::string&) {
        status = 1;
        stop = true;
    };
}

}  // namespace app
