// The UI's batch plan, headless: runs join an earlier batch of their kind only past batches they
// do not overlap, so that whatever overlaps is drawn in the order it was given.

#include "platform/render/ui_batch_plan.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

using fb::UiBatchPlan;
using fb::Vec2;

constexpr uint32_t kAtlas = 1, kFont = 2, kWhite = 3;

// What the plan is given for one run: its key, its box on the screen and its vertex count, by
// default the four of a single quad.
struct UiRun {
    UiBatchPlan::Key key;
    Vec2 min, max;
    size_t vertices = 4;
};

// Gives the batch index of each run in the order given. Batches are drawn by index, so a lower
// number means drawn earlier.
std::vector<size_t> place(const std::vector<UiRun>& runs) {
    UiBatchPlan plan;
    std::vector<size_t> at;
    for (const UiRun& r : runs) at.push_back(plan.place(r.key, r.min, r.max, r.vertices));
    return at;
}

// A key of the keypad: its background and its label, in the same square.
std::vector<UiRun> key(float x, float y) {
    return {{{kAtlas, false}, {x, y}, {x + 100, y + 100}},
            {{kFont, false}, {x + 20, y + 20}, {x + 80, y + 80}}};
}

// The expected lists follow from a search that goes back from the newest batch: a run joins the
// first batch of its key that has room, steps over others it is clear of, and starts a new batch
// at the first one it overlaps.
TEST(UiBatchPlan, RunsJoinEarlierBatchesOnlyPastWhatTheyDoNotOverlap) {
    struct Case {
        const char* what;
        std::vector<UiRun> runs;
        std::vector<size_t> batches;
    };
    std::vector<UiRun> keypad, grid;
    // Keys are 100 wide and 120 apart, so the gap of 20 is well over the margin. The second
    // background, x from 120 to 220, is clear of the first label, x from 20 to 80, and steps over
    // it to batch 0.
    for (int i = 0; i < 4; ++i)
        for (const UiRun& r : key(float(i) * 120, 0)) keypad.push_back(r);
    // Two rows of three: the labels' boxes together span the keys between them.
    for (int i = 0; i < 6; ++i)
        for (const UiRun& r : key(float(i % 3) * 120, float(i / 3) * 120)) grid.push_back(r);
    // In the grid, the labels' joint box after the fourth key reaches from 20 to 320 across and 20
    // to 200 down, which covers the fifth key although no single label touches it; testing joint
    // boxes alone would start a new batch there. The two margin cases need kMargin to be above 0.5
    // and at most 2. In the overflow case the run of 4 passes the limit by one, and the run of 3
    // then joins batch 1, the newest with room, although it would just fit in batch 0.
    const Case cases[] = {
        {"a keypad of labels over their backgrounds: one batch per texture",
         keypad,
         {0, 1, 0, 1, 0, 1, 0, 1}},
        {"a grid of keys: a key passes the labels' batch when none of its labels overlaps it",
         grid,
         {0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1}},
        {"a background over the label before it starts a batch after that label",
         {{{kAtlas, false}, {0, 0}, {100, 100}},
          {{kFont, false}, {20, 20}, {80, 80}},
          {{kAtlas, false}, {50, 50}, {150, 150}},
          {{kFont, false}, {300, 0}, {350, 50}}},
         {0, 1, 2, 1}},
        {"a label passes a background it does not overlap to the batch of labels before it",
         {{{kFont, false}, {0, 0}, {50, 50}},
          {{kAtlas, false}, {200, 0}, {300, 100}},
          {{kFont, false}, {400, 0}, {450, 50}}},
         {0, 1, 0}},
        {"a run stopped by the first batch it overlaps, though an earlier one of its kind is clear of it",
         {{{kFont, false}, {0, 0}, {50, 50}},
          {{kAtlas, false}, {400, 0}, {450, 50}},
          {{kFont, false}, {410, 0}, {440, 40}}},
         {0, 1, 2}},
        {"opaque and blended runs of one texture stay apart",
         {{{kAtlas, true}, {0, 0}, {100, 100}},
          {{kAtlas, false}, {200, 0}, {300, 100}},
          {{kAtlas, true}, {400, 0}, {500, 100}}},
         {0, 1, 0}},
        {"boxes that touch count as overlapping",
         {{{kAtlas, false}, {0, 0}, {100, 100}},
          {{kFont, false}, {100, 0}, {150, 50}},
          {{kAtlas, false}, {150, 0}, {200, 50}}},
         {0, 1, 2}},
        {"boxes apart by less than the margin count as overlapping",
         {{{kAtlas, false}, {0, 0}, {100, 100}},
          {{kFont, false}, {100.5f, 0}, {150, 50}},
          {{kAtlas, false}, {150.5f, 0}, {200, 50}}},
         {0, 1, 2}},
        {"boxes apart by more than the margin do not",
         {{{kAtlas, false}, {0, 0}, {100, 100}},
          {{kFont, false}, {102, 0}, {150, 50}},
          {{kAtlas, false}, {152, 0}, {200, 50}}},
         {0, 1, 0}},
        {"a batch whose 16-bit indices would overflow takes no more; the next one does",
         {{{kAtlas, false}, {0, 0}, {10, 10}, UiBatchPlan::kMaxVertices - 3},
          {{kAtlas, false}, {20, 0}, {30, 10}, 4},
          {{kAtlas, false}, {40, 0}, {50, 10}, 3}},
         {0, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(place(c.runs), c.batches);
    }
}

TEST(UiBatchPlan, ClearingStartsANewFrame) {
    UiBatchPlan plan;
    plan.place({kAtlas, false}, {0, 0}, {10, 10}, 4);
    plan.place({kFont, false}, {20, 0}, {30, 10}, 4);
    plan.clear();
    EXPECT_EQ(plan.size(), 0u);
    // The key differs from the one that held batch 0 before the clear, so a leftover batch would
    // show up as a wrong index here or a wrong key below.
    EXPECT_EQ(plan.place({kFont, false}, {0, 0}, {10, 10}, 4), 0u);
    EXPECT_EQ(plan.key(0), (UiBatchPlan::Key{kFont, false}));
}

// Over many random screens: two runs whose boxes overlap are drawn in their order (the later one
// in the same batch after it, or in a later batch), and a batch holds runs of one key.
TEST(UiBatchPlan, WhateverOverlapsKeepsItsOrderOnRandomScreens) {
    // The seed is fixed so that a failing screen comes up again on the next run.
    std::mt19937 random(15);
    std::uniform_real_distribution<float> pos(0, 1000), size(1, 300);
    // Three textures, each opaque or blended, make six keys for 40 runs, so many runs have a batch
    // they could join.
    std::uniform_int_distribution<uint32_t> texture(1, 3), coin(0, 1);
    size_t merged = 0;
    for (int screen = 0; screen < 200; ++screen) {
        std::vector<UiRun> runs(40);
        for (UiRun& r : runs) {
            r.key = {texture(random), coin(random) == 1};
            r.min = {pos(random), pos(random)};
            r.max = r.min + Vec2(size(random), size(random));
        }
        UiBatchPlan plan;
        std::vector<size_t> at;
        for (const UiRun& r : runs) at.push_back(plan.place(r.key, r.min, r.max, r.vertices));
        // A run either opens a batch or joins one, so the difference is the number that joined and
        // cannot go below zero.
        merged += runs.size() - plan.size();
        for (size_t i = 0; i < runs.size(); ++i) {
            EXPECT_EQ(plan.key(at[i]), runs[i].key);
            for (size_t j = i + 1; j < runs.size(); ++j) {
                const UiRun &a = runs[i], &b = runs[j];
                // The same margin as the plan's, so near neighbours count as overlapping here too.
                const bool overlap =
                    a.min.x < b.max.x + UiBatchPlan::kMargin && b.min.x < a.max.x + UiBatchPlan::kMargin &&
                    a.min.y < b.max.y + UiBatchPlan::kMargin && b.min.y < a.max.y + UiBatchPlan::kMargin;
                if (!overlap) continue;
                // Equal indices are fine, since a batch keeps its runs in the order they were
                // placed. A smaller index for the later run would draw it under what it should
                // cover.
                EXPECT_LE(at[i], at[j]) << "screen " << screen << ": run " << j << " before run " << i;
            }
        }
    }
    // A plan that gave each run its own batch would pass the order check above, so some joining is
    // required as well.
    EXPECT_GT(merged, 0u) << "no run ever joined an earlier batch";
}

}  // namespace
