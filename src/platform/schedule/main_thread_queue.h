#pragma once
// Actions posted from any thread, run on the main thread at the start of the next frame (step 1).
// Posting takes a lock; running swaps the list out under the lock and runs it outside it, so an
// action may post again (it then runs a frame later).

#include <functional>
#include <mutex>
#include <vector>

namespace fb {

class MainThreadQueue {
  public:
    void post(std::function<void()> action);
    // Runs what was posted before this call. Returns how many ran.
    size_t drain();
    size_t pending() const;

  private:
    mutable std::mutex mutex_;
    std::vector<std::function<void()>> queue_;
    std::vector<std::function<void()>> running_;
};

}  // namespace fb
