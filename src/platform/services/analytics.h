#pragma once
// The analytics service: design events.
//
// The local one appends each event to `analytics.jsonl` in the data folder (in memory without a
// folder), one line per event:
//
//   {"event":"Fixbench:Level_Start:3","time":"2026-03-12T09:41:07"}
//
// The time is the services' clock in the local time zone. An event sent before `initialise` is
// still recorded, with "beforeInitialise":true, and stderr gets one warning for the run.

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/ref.h"
#include "platform/services/journal.h"

namespace fb {

class Services;

class Analytics : public Object {
  public:
    virtual void initialise() = 0;
    virtual void designEvent(std::string_view eventId) = 0;
};

class LocalAnalytics : public Analytics {
  public:
    // `services` (its clock stamps the entries) owns this one and outlives it.
    LocalAnalytics(const std::filesystem::path& dataDir, Services& services);

    void initialise() override;
    void designEvent(std::string_view eventId) override;

    bool initialised() const { return initialised_; }
    const Journal& journal() const { return journal_; }

    static constexpr const char* kFileName = "analytics.jsonl";

  private:
    Journal journal_;
    Services& services_;
    bool initialised_ = false;
    bool warnedEarly_ = false;
};

}  // namespace fb
