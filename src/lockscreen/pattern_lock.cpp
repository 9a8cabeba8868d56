/*
 * Nodes pass their index to addNode, which records it in order and marks the node selected; the
 * fifth index triggers judge, which writes the verdict and empties the selection for the next
 * attempt.
 */
#include "lockscreen/pattern_lock.h"

#include <algorithm>
#include <string>

#include "lockscreen/pattern_node.h"
#include "platform/core/log.h"
#include "platform/ui/ui.h"

namespace fixbench {

void PatternLock::addNode(int index) {
    if (index < 0 || size_t(index) >= nodes.size() || !nodes[size_t(index)]) return;
    if (std::find(selected.begin(), selected.end(), index) != selected.end()) return;
    selected.push_back(index);
    nodes[size_t(index)]->setSelected(true);
    if (selected.size() >= kUnlockPattern.size()) judge();
}

bool PatternLock::matches() const {
    // The four-iterator form also compares lengths, so a stroke of 0, 3, 6 is incorrect although
    // it begins the pattern.
    return std::equal(selected.begin(), selected.end(), kUnlockPattern.begin(), kUnlockPattern.end());
}

void PatternLock::judge() {
    ++judgements_;
    const bool correct = matches();
    if (fb::expect(feedback, "the pattern lock's feedback text")) {
        feedback->text = std::string(correct ? kPatternCorrectText : kPatternIncorrectText);
        feedback->color = correct ? correctColor : incorrectColor;
    }
    clear();
}

void PatternLock::clear() {
    selected.clear();
    for (const fb::Ref<PatternNode>& node : nodes)
        if (node) node->setSelected(false);
}

}  // namespace fixbench
