#pragma once
// URLs in the browser: each accepted one opens in a new tab.
//
// What is accepted, and the record of what was opened, are the local opener's (url_opener.h); it
// only records here and the page does the opening. A popup blocker may still refuse a tab that
// does not follow a press; the URL then counts as handed on all the same.

#include "platform/services/url_opener.h"

namespace fb {

class WebUrlOpener final : public UrlOpener {
  public:
    bool open(std::string_view url) override;
    bool canOpen(std::string_view url) const override { return checker_.canOpen(url); }

    const std::vector<std::string>& opened() const { return checker_.opened(); }

  private:
    LocalUrlOpener checker_;  // never launching: it checks and records
};

}  // namespace fb
