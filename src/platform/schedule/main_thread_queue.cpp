/*
 * Collects actions under a mutex and runs them in posting order from `drain`, outside the lock.
 */
#include "platform/schedule/main_thread_queue.h"

namespace fb {

void MainThreadQueue::post(std::function<void()> action) {
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(action));
}

size_t MainThreadQueue::drain() {
    {
        std::lock_guard lock(mutex_);
        if (queue_.empty()) return 0;
        running_.swap(queue_);
    }
    size_t n = running_.size();
    for (auto& action : running_)
        if (action) action();
    // Leaves an empty list for the next swap to hand to `post`.
    running_.clear();
    return n;
}

size_t MainThreadQueue::pending() const {
    std::lock_guard lock(mutex_);
    return queue_.size();
}

}  // namespace fb
