// The pattern lock through the pointer: taps and strokes over a 3 x 3 grid on an overlay canvas,
// the verdict in the feedback text, the selection cleared after every judgement, and the line that
// follows the selection to the finger.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "lockscreen/pattern_input.h"
#include "lockscreen/pattern_line.h"
#include "lockscreen/pattern_lock.h"
#include "lockscreen/pattern_node.h"
#include "platform/core/engine.h"
#include "platform/input/input.h"
#include "platform/ui/ui.h"
#include "support/engine_fixture.h"
#include "support/pointer_path.h"

namespace {

using fb::SceneObject;
using fb::Vec2;
using fixbench::kPatternCorrectText;
using fixbench::kPatternIncorrectText;
using fixbench::PatternLock;
using fixbench::PatternNode;

constexpr float kCell = 300;  // reference pixels between neighbouring nodes
constexpr float kNode = 200;  // a node's hit area

// A place on the grid in cells from its centre (x right, y up).
Vec2 cell(int index) {
    return {float(index % 3 - 1), float(1 - index / 3)};
}

class PatternLockTest : public fbtest::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        SceneObject& canvas = e().createObject("UI");
        canvas.addComponent<fb::Canvas>();
        canvas.addComponent<fb::RectTransform>();
        feedback =
            &rect(e().createObject("Feedback", &canvas), {0, -700}, {800, 100}).addComponent<fb::Text>();
        grid = &rect(e().createObject("Grid", &canvas), {0, 0}, {1000, 1000});
        grid->addComponent<fb::Image>();
        lock = &grid->addComponent<PatternLock>();
        lock->feedback = feedback;
        auto& input = grid->addComponent<fixbench::PatternInput>();
        input.lock = lock;
        SceneObject& lineObject = rect(e().createObject("Line", grid), {0, 0}, {1000, 1000});
        line = &lineObject.addComponent<fixbench::PatternLine>();
        line->lock = lock;
        line->input = &input;
        SceneObject& nodes = rect(e().createObject("Nodes", grid), {0, 0}, {1000, 1000});
        for (int i = 0; i < 9; ++i) {
            SceneObject& n = rect(e().createObject("Node", &nodes), cell(i) * kCell, {kNode, kNode});
            n.addComponent<fb::Image>();
            SceneObject& look = rect(e().createObject("Selected", &n), {0, 0}, {kNode, kNode});
            look.addComponent<fb::Image>().raycastTarget = false;
            auto& node = n.addComponent<PatternNode>();
            node.lock = lock;
            node.selectedLook = &look;
            lock->nodes.push_back(&node);
        }
        frames(1);
    }

    static SceneObject& rect(SceneObject& o, Vec2 position, Vec2 size) {
        auto& r = o.addComponent<fb::RectTransform>();
        r.anchoredPosition = position;
        r.sizeDelta = size;
        return o;
    }

    // A grid place in screen pixels.
    Vec2 at(Vec2 cells) const { return Vec2{540, 960} + cells * kCell; }
    Vec2 centre(int node) const { return lock->nodes[size_t(node)]->screenCentre(); }

    void runScript() {
        auto& s = e().input().script();
        while (!s.idle()) frames(1);
        frames(1);
    }
    void tap(Vec2 cells) {
        auto& s = e().input().script();
        s.tap(s.later(0.0), at(cells), 0.05);
        runScript();
    }
    void stroke(const std::vector<Vec2>& cells, int movesPerLeg, bool release = true) {
        std::vector<Vec2> points;
        for (Vec2 c : cells) points.push_back(at(c));
        auto& s = e().input().script();
        fbtest::tracePath(s, s.later(0.0), points, movesPerLeg, release);
        runScript();
    }

    std::vector<int> selectedNodes() const {
        std::vector<int> out;
        for (int i = 0; i < 9; ++i)
            if (lock->nodes[size_t(i)]->selected()) out.push_back(i);
        return out;
    }

    fb::Text* feedback = nullptr;
    SceneObject* grid = nullptr;
    PatternLock* lock = nullptr;
    fixbench::PatternLine* line = nullptr;
};

TEST_F(PatternLockTest, TheVerdictFollowsTheNodesTheFingerSelected) {
    const Vec2 gap{0.5f, 0};            // on the grid between nodes 4 and 5
    const Vec2 outside{0, -2.5f};       // below the grid, on nothing
    const Vec2 belowRow{-1.5f, -0.5f};  // on the grid between the second and the third row
    enum class Way { Taps, Stroke };
    struct Case {
        const char* what;
        Way way;
        std::vector<Vec2> spots;  // what is tapped, or what the stroke passes through in turn
        int movesPerLeg;
        std::string_view verdict;    // empty: nothing judged
        std::vector<int> leftAfter;  // the selection once the finger is up
    };
    const auto n = [](std::initializer_list<int> nodes) {
        std::vector<Vec2> out;
        for (int i : nodes) out.push_back(cell(i));
        return out;
    };
    const Case cases[] = {
        {"the pattern tapped", Way::Taps, n({0, 3, 6, 7, 8}), 0, kPatternCorrectText, {}},
        {"the pattern in one stroke", Way::Stroke, n({0, 3, 6, 7, 8}), 8, kPatternCorrectText, {}},
        {"a stroke through the pattern's corners only",
         Way::Stroke,
         n({0, 6, 8}),
         8,
         kPatternCorrectText,
         {}},
        {"a fast finger, one report a leg", Way::Stroke, n({0, 6, 8}), 1, kPatternCorrectText, {}},
        {"a selected node tapped again", Way::Taps, n({0, 3, 3, 6, 7, 8}), 0, kPatternCorrectText, {}},
        {"a stroke back over its own nodes", Way::Stroke, n({0, 3, 0, 6, 7, 8}), 8, kPatternCorrectText, {}},
        {"the pattern backwards, tapped", Way::Taps, n({8, 7, 6, 3, 0}), 0, kPatternIncorrectText, {}},
        {"the pattern backwards in one stroke",
         Way::Stroke,
         n({8, 7, 6, 3, 0}),
         8,
         kPatternIncorrectText,
         {}},
        {"a stroke let go a node early", Way::Stroke, n({0, 3, 6, 7}), 8, kPatternIncorrectText, {}},
        {"a different last node, tapped", Way::Taps, n({0, 3, 6, 7, 4}), 0, kPatternIncorrectText, {}},
        {"a different last node in a stroke", Way::Stroke, n({0, 3, 6, 7, 4}), 8, kPatternIncorrectText, {}},
        {"four taps wait for a fifth", Way::Taps, n({0, 3, 6, 7}), 0, "", {0, 3, 6, 7}},
        {"a tap between nodes", Way::Taps, {gap}, 0, "", {}},
        {"a tap off the grid", Way::Taps, {outside}, 0, "", {}},
        {"a stroke between the rows", Way::Stroke, {belowRow, belowRow + Vec2{3, 0}}, 8, "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        lock->clear();
        feedback->text.clear();
        if (c.way == Way::Taps)
            for (Vec2 spot : c.spots) tap(spot);
        else
            stroke(c.spots, c.movesPerLeg);
        EXPECT_EQ(feedback->text, c.verdict);
        EXPECT_EQ(lock->selected, c.leftAfter);
        EXPECT_EQ(selectedNodes(), [&] {
            std::vector<int> sorted = c.leftAfter;
            std::sort(sorted.begin(), sorted.end());
            return sorted;
        }());
        for (const auto& node : lock->nodes)
            EXPECT_EQ(node->selectedLook->activeSelf(), node->selected()) << "node " << node->index;
        EXPECT_EQ(line->points().size(), c.leftAfter.size()) << "the line joins what is left selected";
    }
}

TEST_F(PatternLockTest, AfterAJudgementTheNextPressStartsAnew) {
    stroke({cell(0), cell(1), cell(2)}, 8);
    EXPECT_EQ(feedback->text, kPatternIncorrectText);
    EXPECT_TRUE(selectedNodes().empty());

    // A tap, then a stroke from another node: one fresh selection of both, judged at its fifth node.
    tap(cell(0));
    EXPECT_EQ(lock->selected, std::vector<int>{0});
    EXPECT_EQ(feedback->text, kPatternIncorrectText) << "the text stays until the next judgement";
    stroke({cell(3), cell(6), cell(8)}, 8);
    EXPECT_EQ(feedback->text, kPatternCorrectText);
    EXPECT_TRUE(selectedNodes().empty());

    // The pattern judged in the middle of a stroke spends the press: what the finger crosses
    // afterwards selects nothing, and its release judges nothing.
    feedback->text.clear();
    stroke({cell(0), cell(6), cell(8), cell(5), cell(4)}, 8);
    EXPECT_EQ(feedback->text, kPatternCorrectText);
    EXPECT_TRUE(selectedNodes().empty());
    EXPECT_TRUE(lock->selected.empty());
}

TEST_F(PatternLockTest, TheLineRunsThroughTheSelectionToTheFingerAndClearsWithIt) {
    // Each piece is drawn between its two points: its centre halfway, its length the distance
    // plus the round ends.
    const auto expectDrawnAlong = [&](const std::vector<Vec2>& points) {
        ASSERT_EQ(line->segmentCount(), int(points.size()) - 1);
        for (int i = 0; i + 1 < int(points.size()); ++i) {
            auto* rect = line->segment(i)->getComponent<fb::RectTransform>();
            EXPECT_TRUE(line->segment(i)->activeInHierarchy());
            Vec2 c[4];
            rect->screenCorners(c);
            const Vec2 mid = (points[size_t(i)] + points[size_t(i) + 1]) * 0.5f;
            EXPECT_LT(glm::length(rect->screenPosition(false) - mid), 0.5f) << "piece " << i;
            EXPECT_NEAR(glm::length(c[3] - c[0]),
                        glm::length(points[size_t(i) + 1] - points[size_t(i)]) + line->thickness, 0.5f)
                << "piece " << i;
        }
    };
    const Vec2 between{-1, -0.4f};  // under node 3, short of node 6
    stroke({cell(0), cell(3), between}, 6, false);
    const std::vector<Vec2> held{centre(0), centre(3), at(between)};
    EXPECT_EQ(line->points(), held);
    expectDrawnAlong(held);

    auto& s = e().input().script();
    s.release(s.later(0.0), at(between));
    runScript();
    EXPECT_EQ(feedback->text, kPatternIncorrectText);
    EXPECT_TRUE(line->points().empty());
    EXPECT_EQ(line->segmentCount(), 0);
    for (int i = 0; i < line->object().childCount(); ++i)
        EXPECT_FALSE(line->object().child(i)->activeSelf()) << "piece " << i << " left over";

    // Before the finger reaches a node the line starts where it pressed.
    const Vec2 gap{0.5f, 0}, further{0.5f, -0.3f};
    stroke({gap, further}, 4, false);
    const std::vector<Vec2> loose{at(gap), at(further)};
    EXPECT_EQ(line->points(), loose);
    expectDrawnAlong(loose);
    s.release(s.later(0.0), at(further));
    runScript();

    // A finger so fast that one report takes it over two nodes: they join in the order it reached
    // them, not in the order of their indices.
    stroke({cell(8), cell(2)}, 1, false);
    EXPECT_EQ(lock->selected, (std::vector<int>{8, 5, 2}));
    const std::vector<Vec2> fast{centre(8), centre(5), centre(2), at(cell(2))};
    EXPECT_EQ(line->points(), fast);
    expectDrawnAlong(fast);
    s.release(s.later(0.0), at(cell(2)));
    runScript();

    // A stroke through the whole pattern: once judged, no line while the finger is still down.
    stroke({cell(0), cell(6), cell(8), cell(5)}, 6, false);
    EXPECT_EQ(feedback->text, kPatternCorrectText);
    EXPECT_TRUE(line->points().empty());
    s.release(s.later(0.0), at(cell(5)));
    runScript();
}

}  // namespace
