// The teardown graph: which requests open or close a part, and what each unlocks.

#include <array>
#include <string>
#include <vector>

#include "disassembly/teardown_graph.h"
#include "support/engine_fixture.h"

namespace {

using fixbench::TeardownGraph;

// The statuses of the five parts, in the order built.
using Statuses = std::array<std::string, 5>;

// One call to partPressed kept as data, so that a case can list a whole sequence; closing becomes
// the call's second argument.
struct Request {
    std::string name;
    bool closing = false;
};
// With close below, this lets a table row read as words instead of bare true and false flags.
Request open(std::string name) {
    return {std::move(name), false};
}
Request close(std::string name) {
    return {std::move(name), true};
}

// Every test gets its graph from a component on an object named "parts", and a graph is usable
// only after one frame has run on it.
class TeardownGraphTest : public fbtest::EngineTest {
  protected:
    // The frame is part of making the graph: until it has run, steps() is empty and a request
    // would find no part to change.
    TeardownGraph& makeGraph() {
        auto& graph = e().createObject("parts").addComponent<TeardownGraph>();
        frames(1);
        return graph;
    }
    // Copies at most five statuses in build order. If the graph had fewer steps, the remaining
    // entries would stay empty strings and the comparison would fail without reading past the end.
    // The number of steps is checked in the first test.
    static Statuses statuses(const TeardownGraph& graph) {
        Statuses out;
        for (size_t i = 0; i < out.size() && i < graph.steps().size(); ++i) out[i] = graph.steps()[i].status;
        return out;
    }
};

TEST_F(TeardownGraphTest, BuildsTheChainBeforeItsFirstFrameAndThenBecomesTheInstance) {
    auto& graph = e().createObject("parts").addComponent<TeardownGraph>();
    // Adding the component fills in neither the steps nor the instance; both appear with the frame
    // run below.
    EXPECT_TRUE(graph.steps().empty());
    EXPECT_FALSE(TeardownGraph::instance);
    frames(1);
    EXPECT_EQ(TeardownGraph::instance.get(), &graph);

    struct Built {
        const char* name;
        const char* status;
        std::vector<std::string> prerequisites;
    };
    const Built expected[] = {
        {"Back Cover", "Unlocked", {}},
        {"screw", "Locked", {"Back Cover"}},
        {"Body", "Locked", {"screw"}},
        {"Mother Board", "Locked", {"Body"}},
        {"Damaged Part", "Locked", {"Mother Board"}},
    };
    // This has to be an ASSERT: the loop indexes steps() up to the expected size, so a shorter
    // list must end the test here.
    ASSERT_EQ(graph.steps().size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(graph.steps()[i].name, expected[i].name);
        EXPECT_EQ(graph.steps()[i].status, expected[i].status);
        EXPECT_EQ(graph.steps()[i].prerequisites, expected[i].prerequisites);
        // The lookup by name must agree with the list read by position.
        EXPECT_EQ(graph.statusOf(expected[i].name), expected[i].status);
    }
    // An unknown name gives an empty string, which differs from every real status.
    EXPECT_EQ(graph.statusOf("Screen"), "");

    // A graph that starts again starts from the chain as built, and the old one's handle is gone.
    graph.partPressed(TeardownGraph::kBackCover, false);
    e().destroy(&graph.object());
    // The instance handle is read only after this frame, and the old graph reference is not used
    // again.
    frames(1);
    EXPECT_FALSE(TeardownGraph::instance);
    TeardownGraph& again = makeGraph();
    EXPECT_EQ(TeardownGraph::instance.get(), &again);
    // The old graph had its back cover opened, so Unlocked here shows that the new one took over
    // none of its statuses.
    EXPECT_EQ(again.statusOf(TeardownGraph::kBackCover), TeardownGraph::kUnlocked);
}

TEST_F(TeardownGraphTest, RequestsChangeStatusesOnlyWhenEveryPrerequisiteIsOpened) {
    // All five statuses are compared, so a request that wrongly touches another part fails the
    // case too.
    struct Case {
        const char* what;
        std::vector<Request> requests;
        Statuses after;  // Back Cover, screw, Body, Mother Board, Damaged Part
    };
    // Unlocked alone does not let a part move; its prerequisite must be Opened at that moment. In
    // the case with the body closed, opening three parts gives Opened, Opened, Opened, Unlocked,
    // Locked. Closing the body makes it Closed but leaves the mother board Unlocked, and both
    // mother board requests are then refused. The back cover has no prerequisites, so it can close
    // even before it was ever opened.
    const Case cases[] = {
        {"opening the back cover always works and unlocks the screw",
         {open("Back Cover")},
         {"Opened", "Unlocked", "Locked", "Locked", "Locked"}},
        {"the screw before the back cover is refused",
         {open("screw")},
         {"Unlocked", "Locked", "Locked", "Locked", "Locked"}},
        {"closing the back cover works at once",
         {close("Back Cover")},
         {"Closed", "Locked", "Locked", "Locked", "Locked"}},
        {"closing the back cover works while the screw is opened",
         {open("Back Cover"), open("screw"), close("Back Cover")},
         {"Closed", "Opened", "Unlocked", "Locked", "Locked"}},
        {"closing locks nothing again",
         {open("Back Cover"), close("Back Cover")},
         {"Closed", "Unlocked", "Locked", "Locked", "Locked"}},
        {"a closed part opens again",
         {open("Back Cover"), close("Back Cover"), open("Back Cover")},
         {"Opened", "Unlocked", "Locked", "Locked", "Locked"}},
        {"the whole chain opens in order",
         {open("Back Cover"), open("screw"), open("Body"), open("Mother Board"), open("Damaged Part")},
         {"Opened", "Opened", "Opened", "Opened", "Opened"}},
        {"with the body closed the mother board neither opens nor closes",
         {open("Back Cover"), open("screw"), open("Body"), close("Body"), open("Mother Board"),
          close("Mother Board")},
         {"Opened", "Opened", "Closed", "Unlocked", "Locked"}},
        {"the mother board opens once the body is opened again",
         {open("Back Cover"), open("screw"), open("Body"), close("Body"), open("Mother Board"), open("Body"),
          open("Mother Board")},
         {"Opened", "Opened", "Opened", "Opened", "Unlocked"}},
        {"opening an opened part again unlocks nothing further and resets nothing",
         {open("Back Cover"), open("screw"), open("Back Cover")},
         {"Opened", "Opened", "Unlocked", "Locked", "Locked"}},
        {"names not in the graph change nothing",
         {open("back cover"), close("BACK COVER"), open("Screen"), open("")},
         {"Unlocked", "Locked", "Locked", "Locked", "Locked"}},
        {"a part two steps ahead is refused",
         {open("Back Cover"), open("Body")},
         {"Opened", "Unlocked", "Locked", "Locked", "Locked"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TeardownGraph& graph = makeGraph();
        // Statuses carry over from one request to the next, and only the final state is compared.
        for (const Request& r : c.requests) graph.partPressed(r.name, r.closing);
        EXPECT_EQ(statuses(graph), c.after);
        e().destroy(&graph.object());
        // Lets the destroyed graph go before the next case makes its own, so that no case starts
        // with an earlier instance.
        frames(1);
    }
}

}  // namespace
