#pragma once
// The platform's share sheet: hand a file, a subject and a text to another app.
//
// The local one has no other apps to hand to. It copies the file into the "shared" folder of the
// data folder as `share-<n>.<ext>` and writes the request beside it as `share-<n>.json`, where the
// player can find both:
//
//   {"file":"/home/me/.local/share/fixbench/screenshot.png","copy":"share-1.png",
//    "subject":"Fixbench","text":"...","target":null,"time":"2026-03-12T09:41:07"}
//
// The result goes to the callback on the main thread in a later frame: shared when the copy and
// the request are written, not shared when the file cannot be read, the target app is not
// installed, or writing fails. Without a data folder the requests are only kept in `records()`.
//
// The file is a data-folder name ("screenshot.png") or a path; `DataFolder::root() / name` is
// read through the data folder, so it also works when the files live in memory.
//
// "shared" is opened inside the data folder without following links, and the copies are written
// through that open folder: a link (or a file) named "shared" is refused with a message, never
// followed out of the data folder.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/ref.h"

namespace fb {

class Engine;
class Services;

enum class ShareResult { Shared, NotShared, Unknown };

struct ShareRequest {
    std::string file;
    std::string subject;
    std::string text;
    std::string targetApp;  // empty: let the player choose
};

using ShareCallback = std::function<void(ShareResult result, const std::string& target)>;

class ShareSheet : public Object {
  public:
    virtual void share(const ShareRequest& request, ShareCallback onResult = {}) = 0;
    virtual bool isTargetInstalled(std::string_view app) = 0;
};

class LocalShareSheet : public ShareSheet {
  public:
    LocalShareSheet(Engine& engine, Services& services) : engine_(engine), services_(services) {}

    void share(const ShareRequest& request, ShareCallback onResult = {}) override;
    bool isTargetInstalled(std::string_view app) override;

    struct Record {
        ShareRequest request;
        ShareResult result = ShareResult::Unknown;
        std::string copy;    // name of the copy in the "shared" folder (empty if none was written)
        std::string reason;  // why it was not shared
        size_t bytes = 0;    // size of the shared file
    };
    const std::vector<Record>& records() const { return records_; }

    static constexpr const char* kFolder = "shared";
    static constexpr size_t kMaxFileBytes = 64u << 20;

  private:
    Record perform(const ShareRequest& request);

    Engine& engine_;
    Services& services_;
    std::vector<Record> records_;
};

}  // namespace fb
