#pragma once
// The lock that makes one running copy of the game the only writer of its data folder.
//
// Two copies on one folder would each save the progress they know and undo the other's, and each
// start would delete the other's temporary file in the middle of its save. The lock is an `flock`
// on the folder itself (so the folder holds no extra file, and a read-only folder locks too), held
// for the life of this object and released by the system when the process ends however it ends:
// a crash never leaves the folder locked. The open is close-on-exec, so a program the game starts
// (the URL opener) never inherits it.
//
// A folder that can be neither created nor opened gives `Unavailable`: nothing can be written
// there anyway, and trying again later is cheap.

#include <filesystem>
#include <string>

namespace fb {

class FolderLock {
  public:
    enum class State {
        None,           // not tried (a default-made lock, or a memory-only store)
        Held,           // this object holds it
        HeldElsewhere,  // another open of the folder holds it: another copy of the game
        Unavailable     // the folder could not be opened
    };

    FolderLock() = default;
    // Creates the folder when it is missing, then tries once without waiting.
    static FolderLock acquire(const std::filesystem::path& folder);
    ~FolderLock();
    FolderLock(FolderLock&& other) noexcept;
    FolderLock& operator=(FolderLock&& other) noexcept;
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    State state() const { return state_; }
    bool held() const { return state_ == State::Held; }
    // What went wrong (`Unavailable`).
    const std::string& error() const { return error_; }
    // The folder.
    const std::filesystem::path& path() const { return path_; }

  private:
    void release();

    int fd_ = -1;
    State state_ = State::None;
    std::string error_;
    std::filesystem::path path_;
};

}  // namespace fb
