#pragma once
// The real game played by the built-in player on a fresh launch (see game_fixture.h): a player
// object kept across scene loads, the record of every level it completed, and a loop that runs
// frames until it is done.

#include <vector>

#include "autoplay/auto_player.h"
#include "support/game_fixture.h"

namespace fbtest {

class AutoplayTest : public GameTest {
  protected:
    fixbench::AutoPlayer* startPlayer(fb::Engine& en, int levels) {
        auto& p = en.createObject("AutoPlayer").addComponent<fixbench::AutoPlayer>();
        p.levelsToPlay = levels;
        records.reserve(size_t(levels) + 1);  // a completion allocates nothing of the test's own
        p.onLevelComplete = [this](const fixbench::LevelRecord& r) { records.push_back(r); };
        return &p;
    }
    // Runs until the player has played its levels, or `limit` seconds of game time.
    bool playUntilFinished(fb::Ref<fixbench::AutoPlayer> player, float limit) {
        for (int i = 0; i < int(limit * 60) && player && !player->finished(); ++i) frames(1);
        return player && player->finished();
    }
    std::vector<fixbench::LevelRecord> records;
};

}  // namespace fbtest
