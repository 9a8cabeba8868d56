// The monkey: random pointer events that get through the title into a level of every job and the
// disassembly scene, play exactly the events asked for, and repeat themselves for a seed. Any
// warning or error the game logs on the way fails the test (the log watch).

#include "autoplay/monkey.h"
#include "support/game_fixture.h"

namespace {

using fbtest::GameTest;
using fixbench::Monkey;

class MonkeyRun : public GameTest {
  protected:
    struct Result {
        bool finished = false;
        uint64_t handedOver = 0;
        int levels = 0;
        std::vector<std::string> jobs;
        double gameSeconds = 0;
        std::vector<std::string> events;  // the analytics journal's texts
    };

    // A fresh launch with a monkey of `events` events on `seed`, played to its end (or `limit`
    // seconds of game time).
    Result play(uint64_t monkeySeed, uint64_t events, float limit = 1200.0f) {
        std::filesystem::remove(dir / "analytics.jsonl");
        std::filesystem::remove(dir / "settings.json");
        fb::Ref<Monkey> monkey;
        launch(0, [&](fb::Engine& en) {
            auto& m = en.createObject("Monkey").addComponent<Monkey>();
            m.totalEvents = events;
            m.seed = monkeySeed;
            monkey = fb::Ref<Monkey>(m);
        });
        for (int i = 0; i < int(limit * 60) && monkey && !monkey->finished(); ++i) frames(1);
        Result r;
        if (!monkey) return r;
        r.finished = monkey->finished();
        r.handedOver = monkey->eventsHandedOver();
        r.levels = monkey->levelsReached();
        r.jobs = monkey->jobsReached();
        r.gameSeconds = e().time().time;
        r.events = this->events();
        return r;
    }
};

TEST_F(MonkeyRun, ReachesALevelOfEveryJobAndTheDisassemblyScene) {
    for (uint64_t s : {1u, 2u, 3u, 4u}) {
        SCOPED_TRACE(testing::Message() << "seed " << s);
        const Result r = play(s, 2500);
        ASSERT_TRUE(r.finished);
        EXPECT_EQ(r.handedOver, 2500u) << "every event asked for, and no more";
        for (const char* job : {"spray", "cleaning", "repair", "passcode", "protector", "disassembly"})
            EXPECT_NE(std::find(r.jobs.begin(), r.jobs.end(), job), r.jobs.end()) << job;
        EXPECT_GE(r.levels, 6);
    }
}

TEST_F(MonkeyRun, ASeedPlaysTheSameRunAgainAndAnotherSeedAnotherRun) {
    const Result first = play(7, 1500);
    const Result again = play(7, 1500);
    const Result other = play(8, 1500);
    ASSERT_TRUE(first.finished && again.finished && other.finished);
    EXPECT_EQ(first.gameSeconds, again.gameSeconds);
    EXPECT_EQ(first.levels, again.levels);
    EXPECT_EQ(first.events, again.events);
    EXPECT_NE(first.gameSeconds, other.gameSeconds) << "the monkey's seed is used";
}

TEST_F(MonkeyRun, AShortRunStaysInItsFirstVisits) {
    // Fewer events than one round of visits: the run ends when they are spent, wherever it is.
    const Result r = play(3, 150);
    ASSERT_TRUE(r.finished);
    EXPECT_EQ(r.handedOver, 150u);
    EXPECT_LE(r.jobs.size(), 1u);
}

}  // namespace
