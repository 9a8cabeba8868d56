// Frames in steady state allocate nothing on the heap: the real game, played by the built-in player
// on the title and in a level of every job, after a warm-up. This program replaces the global
// allocation functions, so it is a test program of its own; the count covers every thread while a
// frame runs, and the first allocations met are kept with their call stacks for the failure message.

#include "alloc/allocation_count.h"
#include "support/autoplay_fixture.h"

namespace {

using fixbench::AutoPlayer;
using fixbench::Job;
using fixbench::WorkshopController;

class FrameAllocations : public fbtest::AutoplayTest {
  protected:
    using Count = fbtest::alloc::FrameCount;

    Count countOver(int n, const std::function<bool()>& over = {}) {
        return fbtest::alloc::countFrames(
            n, fbtest::alloc::Callers::Any, [this] { frames(1); }, over);
    }
};

TEST_F(FrameAllocations, TheTitleScreenAllocatesNothingPerFrame) {
    // A fresh install waits on the title until Play is pressed: nothing moves but its decorations.
    launch(0);
    frames(120);
    const Count c = countOver(300);
    EXPECT_EQ(c.allocations, 0) << c.where;
}

TEST_F(FrameAllocations, ALevelOfEveryJobAllocatesNothingPerFrame) {
    // The player works through the level from the ticket on; the counted frames are its middle,
    // where tools are called in, dragged, rubbed and dropped, parts move, sounds and particle
    // bursts start and the player schedules its gestures. None of that allocates: what a level
    // needs is made when it is built. The passcode level can end inside the window: counting stops
    // there, and at least `kAtLeast` frames must have been counted.
    constexpr int kCounted = 300, kAtLeast = 60;
    for (Job job : {Job::Spray, Job::Cleaning, Job::Repair, Job::Passcode, Job::Protector}) {
        SCOPED_TRACE(fixbench::jobName(job));
        fb::Ref<AutoPlayer> player;
        records.clear();
        launch(0, [&](fb::Engine& en) {
            en.settings().setInt("CurrentLvlNo", 3);
            WorkshopController::requestedJob = job;
            WorkshopController::requestedPhone = 2;
            player = startPlayer(en, 1);
        });
        frames(240);
        ASSERT_TRUE(records.empty()) << "the level ended during the warm-up";
        const Count c = countOver(kCounted, [&] { return !records.empty(); });
        EXPECT_GE(c.frames, kAtLeast);
        EXPECT_EQ(c.allocations, 0) << c.framesThatAllocated << " of " << c.frames << " frames allocated\n"
                                    << c.where;
    }
}

TEST_F(FrameAllocations, TheGuidedLevelsAllocateNothingPerFrame) {
    // A fresh install: the player presses Play and works through the first guided level (a cover
    // lifted, screws turned out, parts dragged to their trays, the tutorial's hints, its completion
    // panel). Counting stops where the level is recorded complete or the scene is loaded again (the
    // next guided level), as in the jobs: what comes next is built from there.
    // The tutorial saves its step to the settings file as it goes, and writing that file (its text,
    // the names of the file and its temporary copy) takes storage: this launch keeps its settings
    // in memory, so the count is the level's own frames.
    dir.clear();
    fb::Ref<AutoPlayer> player;
    launch(0, [&](fb::Engine& en) { player = startPlayer(en, 1); });
    frames(240);
    ASSERT_TRUE(records.empty()) << "the level ended during the warm-up";
    const uint64_t loads = e().sceneLoadCount();
    const Count c = countOver(300, [&] { return !records.empty() || e().sceneLoadCount() != loads; });
    EXPECT_GE(c.frames, 60);
    EXPECT_EQ(c.allocations, 0) << c.framesThatAllocated << " of " << c.frames << " frames allocated\n"
                                << c.where;
}

}  // namespace
