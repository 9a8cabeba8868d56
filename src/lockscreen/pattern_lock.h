#pragma once
// The pattern lock: a grid of nodes, the nodes selected so far, and the fixed pattern they are
// judged against. A judgement writes one of two texts into the feedback label and clears the
// selection; the text stays until the next judgement. The lock reports through that text only: it
// ends no level and changes nothing saved.
//
// Who judges when: `addNode` judges as soon as the selection is as long as the pattern, and the
// pattern input judges a stroke when the finger lifts (see PatternInput). Either way every node is
// unselected afterwards, so a selection never outlives its judgement.

#include <array>
#include <string_view>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"

namespace fb {
class Text;
}

namespace fixbench {

class PatternNode;

inline constexpr std::string_view kPatternCorrectText = "Pattern Correct!";
inline constexpr std::string_view kPatternIncorrectText = "Pattern Incorrect!";

class PatternLock : public fb::Component {
  public:
    // Node indices count row by row from the top-left node of the 3 x 3 grid: an L drawn down the
    // left column and along the bottom row.
    static constexpr std::array<int, 5> kUnlockPattern{0, 3, 6, 7, 8};
    static constexpr int kGridSide = 3;

    fb::Ref<fb::Text> feedback;
    // Element i is the node whose index is i.
    std::vector<fb::Ref<PatternNode>> nodes;
    // The selected indices in the order they were selected, each at most once.
    std::vector<int> selected;
    fb::Color correctColor = fb::Color::white();
    fb::Color incorrectColor = fb::Color::white();

    // Selects node `index` (a repeat, or an index with no node, changes nothing) and judges once
    // the selection is as long as the pattern.
    void addNode(int index);
    // The selection is the pattern, node for node.
    bool matches() const;
    // Writes the verdict into the feedback label, then clears the selection.
    void judge();
    // No node selected.
    void clear();
    // Judgements so far: lets the input tell that a selection it just extended was judged.
    int judgements() const { return judgements_; }

  private:
    int judgements_ = 0;
};

}  // namespace fixbench
