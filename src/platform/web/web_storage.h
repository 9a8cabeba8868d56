#pragma once
// The data folder in the browser's persistent storage (IndexedDB, through emscripten's IDBFS).
//
// The engine reads and writes the folder as ordinary files; they live in memory and this copies
// them to the browser's store and back. Order: `mount` before the engine starts, then wait until
// `ready()` (the stored files are read back asynchronously) before the settings store opens the
// folder. After that, `afterFrame` keeps the store up to date: when the settings file changed it
// starts a copy, at most one at a time, and a change made while one runs starts another after it.
// A page that is being hidden or closed is copied at once (`flush`).

#include <cstdint>
#include <filesystem>
#include <string>

namespace fb {

class WebStorage {
  public:
    // Creates `folder` and mounts the browser's store on it, then starts reading it back.
    explicit WebStorage(std::filesystem::path folder, std::string watchedFile);

    bool ready() const;
    const std::filesystem::path& folder() const { return folder_; }

    // Starts a copy to the browser's store when the watched file changed since the last one.
    void afterFrame();
    // Starts a copy now (unless one is running; it is then repeated after that one).
    void flush();

  private:
    std::filesystem::path folder_;
    std::filesystem::path watched_;
    std::filesystem::file_time_type lastSeen_{};
    uintmax_t lastSize_ = 0;
};

}  // namespace fb
