#include "app/game_session.h"

#include <cstdio>

#include "autoplay/Autoplayer.h"
#include "workshop/GameManager.h"

namespace app {

namespace {
// The job slot (a level counter value) that gives each job at the next level choice.
int jobSlot(const std::string& job) {
    if (job == "spray") return 0;
    if (job == "cleaning") return 1;
    if (job == "repair") return 2;
    if (job == "passcode") return 3;
    if (job == "protector") return 5;
    return -1;
}
}  // namespace

void startGameSession(fb::Engine& engine, const AppOptions& options, std::atomic<bool>& stop) {
    if (!options.job.empty()) fixbench::GameManager::requestedJob = jobSlot(options.job);
    if (options.phone) {
        fixbench::GameManager::requestedPhone = *options.phone;
        // A phone alone still needs a level that starts: keep the job the run would have had.
        if (options.job.empty()) fixbench::GameManager::requestedJob = 0;
    }
    if (!options.autoplay) return;
    fb::SceneObject& host = engine.createObject("Autoplayer");
    auto& player = host.addComponent<fixbench::Autoplayer>();
    if (options.levels) player.levelsToPlay = *options.levels;
    fb::Ref<fixbench::Autoplayer> ref(player);
    player.onLevelComplete = [&stop, ref](const fixbench::LevelRecord& r) {
        fixbench::Autoplayer* p = ref.get();
        std::printf("level %d: %s, job %s, phone %d, %.1f s\n", p ? p->levelsCompleted() : 0, r.scene.c_str(),
                    r.job.c_str(), r.phone, r.seconds);
        std::fflush(stdout);
        if (p && p->finished()) stop = true;
    };
}

}  // namespace app
