/*
 * Keeps a list of steps with text statuses and applies open and close requests to it.
 * partPressed() looks the part up, checks its prerequisites through the same list, and after an
 * opening unlocks the parts that depend on it.
 */
#include "disassembly/teardown_graph.h"

#include <algorithm>

namespace fixbench {

fb::Ref<TeardownGraph> TeardownGraph::instance;

void TeardownGraph::start() {
    build();
    instance = this;
}

void TeardownGraph::onDestroy() {
    // A graph started later may already have taken the place; it must not be cleared.
    if (instance.get() == this) instance.reset();
}

void TeardownGraph::build() {
    steps_ = {
        {kBackCover, kUnlocked, {}},      {kScrew, kLocked, {kBackCover}},         {kBody, kLocked, {kScrew}},
        {kMotherBoard, kLocked, {kBody}}, {kDamagedPart, kLocked, {kMotherBoard}},
    };
}

const TeardownGraph::Step* TeardownGraph::find(std::string_view name) const {
    auto it = std::find_if(steps_.begin(), steps_.end(), [name](const Step& s) { return s.name == name; });
    return it == steps_.end() ? nullptr : &*it;
}

std::string_view TeardownGraph::statusOf(std::string_view name) const {
    const Step* step = find(name);
    return step ? std::string_view(step->status) : std::string_view();
}

bool TeardownGraph::prerequisitesOpened(const Step& step) const {
    // A step without prerequisites passes, so the back cover can open first. Closing the back
    // cover makes the screw fail here, even though its status stays unlocked.
    return std::all_of(step.prerequisites.begin(), step.prerequisites.end(), [this](const std::string& name) {
        const Step* before = find(name);
        return before && before->status == kOpened;
    });
}

void TeardownGraph::partPressed(std::string_view name, bool closing) {
    const Step* found = find(name);
    if (!found) return;
    // find() returns a const step; its offset in the list gives the writable one.
    Step& step = steps_[size_t(found - steps_.data())];
    if (closing) {
        if (canClose(step)) step.status = kClosed;
    } else if (canOpen(step)) {
        step.status = kOpened;
        unlockDependents(step.name);
    }
}

void TeardownGraph::unlockDependents(std::string_view opened) {
    for (Step& step : steps_) {
        const auto& needs = step.prerequisites;
        if (step.status == kLocked && std::find(needs.begin(), needs.end(), opened) != needs.end())
            step.status = kUnlocked;
    }
}

}  // namespace fixbench
