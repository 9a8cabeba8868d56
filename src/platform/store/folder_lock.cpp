/*
 * Opens a folder and takes a non-blocking exclusive flock on its descriptor, which then stands for
 * the lock. `acquire` fills in a local FolderLock and returns it, with the outcome in `state_`.
 * Moves hand the descriptor over and leave -1 behind, so one object closes it.
 */
#include "platform/store/folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>
#include <utility>

namespace fb {

namespace fs = std::filesystem;

FolderLock FolderLock::acquire(const fs::path& folder) {
    FolderLock lock;
    lock.path_ = folder;
    std::error_code ec;
    // `ec` goes unread because the open below fails, with a reason, when the folder could not be
    // made.
    fs::create_directories(folder, ec);
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        lock.state_ = State::Unavailable;
        lock.error_ = std::strerror(errno);
        return lock;
    }
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) continue;
        // Saved first, since strerror and close may change errno.
        const int err = errno;
        lock.state_ = err == EWOULDBLOCK ? State::HeldElsewhere : State::Unavailable;
        lock.error_ = std::strerror(err);
        ::close(fd);
        return lock;
    }
    lock.fd_ = fd;
    lock.state_ = State::Held;
    return lock;
}

FolderLock::~FolderLock() {
    release();
}

FolderLock::FolderLock(FolderLock&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      state_(std::exchange(other.state_, State::None)),
      error_(std::move(other.error_)),
      path_(std::move(other.path_)) {}

FolderLock& FolderLock::operator=(FolderLock&& other) noexcept {
    if (this != &other) {
        // Overwriting `fd_` without this would leak the old descriptor and keep its folder locked.
        release();
        fd_ = std::exchange(other.fd_, -1);
        state_ = std::exchange(other.state_, State::None);
        error_ = std::move(other.error_);
        path_ = std::move(other.path_);
    }
    return *this;
}

void FolderLock::release() {
    // Closing the only open of the folder releases the flock.
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

}  // namespace fb
