#pragma once
// A small built-in model of the order in which a phone comes apart: five named parts in a chain,
// each with a status text and the names of the parts that must be opened before it. Opening a part
// needs every prerequisite opened, and unlocks the parts that list it; closing needs the same and
// locks nothing again.
//
// The model stands beside the pieces' own rules and is independent of them: it reads no other
// component's state and changes none. It is rebuilt whenever a graph starts, and never saved.

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace fixbench {

class TeardownGraph : public fb::Component {
  public:
    // The parts' names, compared exactly (letter case counts), and the status texts.
    static constexpr const char* kBackCover = "Back Cover";
    static constexpr const char* kScrew = "screw";
    static constexpr const char* kBody = "Body";
    static constexpr const char* kMotherBoard = "Mother Board";
    static constexpr const char* kDamagedPart = "Damaged Part";
    static constexpr const char* kLocked = "Locked";
    static constexpr const char* kUnlocked = "Unlocked";
    static constexpr const char* kOpened = "Opened";
    static constexpr const char* kClosed = "Closed";

    struct Step {
        std::string name;
        std::string status;  // one of the four status texts
        std::vector<std::string> prerequisites;
    };

    // The graph of the running level; set before its first frame, once the graph is built.
    static fb::Ref<TeardownGraph> instance;

    void start() override;
    void onDestroy() override;

    // Asks for the named part to be opened (or closed). The first part of that name is taken; an
    // unknown name, or a request whose prerequisites are not all opened, changes nothing.
    void partPressed(std::string_view name, bool closing);

    // The parts in the order built (empty before the first frame).
    const std::vector<Step>& steps() const { return steps_; }
    // The status of the first part of that name; empty when there is none.
    std::string_view statusOf(std::string_view name) const;

  private:
    void build();
    const Step* find(std::string_view name) const;
    // Every prerequisite is opened (a part's own status is not asked: an opened or closed part may
    // be opened again).
    bool prerequisitesOpened(const Step& step) const;
    bool canOpen(const Step& step) const { return prerequisitesOpened(step); }
    // The same test as opening; the parts that depend on this one are not asked.
    bool canClose(const Step& step) const { return prerequisitesOpened(step); }
    // Locked parts that list `opened` become unlocked; other statuses stay.
    void unlockDependents(std::string_view opened);

    std::vector<Step> steps_;
};

}  // namespace fixbench
