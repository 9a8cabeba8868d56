#pragma once
// Sharing in the browser: the shared picture is saved as a download.
//
// The local share sheet does the work and keeps the records (share_sheet.h): it copies the file
// into the data folder's "shared" folder and writes the request beside it. Once that copy exists,
// the page offers it to the player as a download under the copy's name; the result the game hears
// is the local one.

#include "platform/services/share_sheet.h"

namespace fb {

class WebShareSheet final : public ShareSheet {
  public:
    WebShareSheet(Engine& engine, Services& services) : local_(engine, services), services_(services) {}

    void share(const ShareRequest& request, ShareCallback onResult = {}) override;
    bool isTargetInstalled(std::string_view app) override { return local_.isTargetInstalled(app); }

    const std::vector<LocalShareSheet::Record>& records() const { return local_.records(); }

  private:
    LocalShareSheet local_;
    Services& services_;
};

}  // namespace fb
