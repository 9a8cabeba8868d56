/*
 * Replaces files so that a reader finds the old content or the new, not a part of it, and reads
 * files back under a size limit. A write goes to a temporary file in the target's folder, is
 * flushed, and is then renamed over the target. Moving a file aside and keeping a copy share one
 * search for a free name. Two process-wide tables, keyed by normalized folder path, hold simulated
 * errors and folders whose failure was already logged; the code takes no lock around them.
 */
#include "platform/store/atomic_file.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <map>
#include <set>
#include <system_error>
#include <vector>

#include "platform/core/log.h"

namespace fb {

namespace fs = std::filesystem;

namespace {

std::string errnoText(int err) {
    return std::strerror(err);
}

// A bare "save.json" has an empty parent, which `open` would reject, so the current folder is
// named as ".".
fs::path folderOf(const fs::path& path) {
    fs::path folder = path.parent_path();
    return folder.empty() ? fs::path(".") : folder;
}

// "save.json" gives ".save.json.tmp-". Writing and the cleanup of leftovers both build on this
// prefix, so they must keep sharing it.
std::string temporaryPrefix(const fs::path& path) {
    return "." + path.filename().string() + ".tmp-";
}

// Six characters for a temporary name; uniqueness comes from O_EXCL, this only makes clashes rare.
// A forked child starts a sequence of its own.
std::string randomSuffix() {
    static pid_t seededFor = 0;
    static uint64_t state = 0;
    // After a fork the child has a copy of `state` and would repeat its parent's names; the
    // changed process id triggers a new seed.
    if (seededFor != ::getpid()) {
        seededFor = ::getpid();
        state = uint64_t(seededFor) * 0x9E3779B97F4A7C15ull ^ uint64_t(std::time(nullptr));
    }
    static constexpr char kChars[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::string out(6, 'x');
    for (char& c : out) {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        // The high bits are used because the low bits of such a generator repeat quickly. The - 1
        // leaves out the string's closing null.
        c = kChars[(state >> 33) % (sizeof kChars - 1)];
    }
    return out;
}

std::map<std::string, int>& simulatedFailures() {
    static std::map<std::string, int> failures;
    return failures;
}

// Folders whose write failure was logged and that have had no reported success since.
std::set<std::string>& reportedFailures() {
    static std::set<std::string> reported;
    return reported;
}

// "a/b", "a/b/" and "a/./b" are one folder.
std::string folderKey(const fs::path& folder) {
    // The comparison is textual: a link to a folder, or a relative and an absolute path to it,
    // give different keys. The root keeps its slash.
    fs::path n = folder.lexically_normal();
    if (!n.has_filename() && n.has_parent_path() && n != n.root_path()) n = n.parent_path();
    return n.string();
}

// `write` may take fewer bytes than asked, so the loop goes on from where it stopped: 4 of 10
// written leaves 6. `err` is set only on failure.
bool writeAll(int fd, std::string_view bytes, int& err) {
    const char* p = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            err = errno;
            return false;
        }
        p += n;
        left -= size_t(n);
    }
    return true;
}

}  // namespace

WriteOutcome writeFileAtomically(const fs::path& path, std::string_view bytes) {
    const fs::path folder = folderOf(path);
    // Checked before the folder is created, so a simulated failure leaves the disk untouched.
    if (int err = simulatedWriteFailure(folder))
        return {false, "cannot create a file in " + folder.string() + ": " + errnoText(err)};
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) return {false, "cannot create folder " + folder.string() + ": " + ec.message()};
    int dfd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd < 0) return {false, "cannot open folder " + folder.string() + ": " + errnoText(errno)};
    WriteOutcome out = writeFileAtomicallyAt(dfd, folder, path.filename().string(), bytes);
    ::close(dfd);
    return out;
}

// The files are reached through `folderFd`, which stays open and belongs to the caller; `folder`
// serves only messages and the simulated-failure lookup. A failure before the rename leaves the
// old file as it was. If only the last folder flush fails, the result is false although the new
// content is already in place.
WriteOutcome writeFileAtomicallyAt(int folderFd, const fs::path& folder, std::string_view name,
                                   std::string_view bytes) {
    const fs::path path = folder / std::string(name);
    if (int err = simulatedWriteFailure(folder))
        return {false, "cannot create a file in " + folder.string() + ": " + errnoText(err)};
    int fd = -1;
    std::string tmp;
    // Only a name clash is worth another try; other errors would come back with the next name too.
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        tmp = temporaryPrefix(path) + randomSuffix();
        fd = ::openat(folderFd, tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) return {false, "cannot create a file in " + folder.string() + ": " + errnoText(errno)};

    // Callers pass errno as an argument, so it is read before `close` and `unlinkat` can change
    // it.
    auto fail = [&](const std::string& what, int err) {
        if (fd >= 0) ::close(fd);
        ::unlinkat(folderFd, tmp.c_str(), 0);
        return WriteOutcome{false, what + " " + (folder / tmp).string() + ": " + errnoText(err)};
    };

    int err = 0;
    if (!writeAll(fd, bytes, err)) return fail("cannot write", err);
    // Must come before the rename: otherwise a power cut could leave the final name on a file
    // whose data never reached the disk.
    if (::fsync(fd) != 0) return fail("cannot flush", errno);
    int closed = ::close(fd);
    // Tells `fail` that the descriptor is gone, so it is not closed a second time.
    fd = -1;
    if (closed != 0) return fail("cannot close", errno);
    if (::renameat(folderFd, tmp.c_str(), folderFd, std::string(name).c_str()) != 0)
        return fail("cannot rename over " + path.string() + ":", errno);

    // The new content is in place for every later reader; flushing the folder makes the rename
    // itself durable. File systems that cannot flush a folder say EINVAL, which is not a failure.
    if (::fsync(folderFd) != 0 && errno != EINVAL)
        return {false, "cannot flush folder " + folder.string() + ": " + errnoText(errno)};
    return {true, {}};
}

// The status tells a missing file from an unusable folder, a wrong kind of file and one that is
// too large. `bytes` is filled only with Ok.
ReadOutcome readRegularFile(const fs::path& path, size_t maxBytes, bool followLinks) {
    ReadOutcome out;
    // O_NONBLOCK: opening a pipe put in the file's place must not wait for a writer.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | (followLinks ? 0 : O_NOFOLLOW));
    if (fd < 0) {
        int err = errno;
        out.error = errnoText(err);
        // ENOENT is also what a missing folder gives, so the folder is looked at to tell the two
        // apart.
        if (err == ENOENT) {
            std::error_code ec;
            out.status =
                fs::is_directory(folderOf(path), ec) ? ReadStatus::Missing : ReadStatus::FolderUnusable;
        } else if (err == ENOTDIR) {
            out.status = ReadStatus::FolderUnusable;
        } else {
            out.status = ReadStatus::Unreadable;
        }
        return out;
    }
    struct stat st {};
    // Asks about the open descriptor, not the path, so the checks and the read concern the same
    // file even if the path is replaced.
    if (::fstat(fd, &st) != 0) {
        out.status = ReadStatus::Unreadable;
        out.error = errnoText(errno);
        ::close(fd);
        return out;
    }
    if (!S_ISREG(st.st_mode)) {
        out.status = ReadStatus::NotRegular;
        out.error = S_ISDIR(st.st_mode) ? "a folder is in its place" : "not a regular file";
        ::close(fd);
        return out;
    }
    if (st.st_size < 0 || size_t(st.st_size) > maxBytes) {
        out.status = ReadStatus::TooLarge;
        out.error = "larger than " + std::to_string(maxBytes) + " bytes";
        ::close(fd);
        return out;
    }
    out.bytes.resize(size_t(st.st_size));
    size_t got = 0;
    for (;;) {
        // One byte beyond the limit is enough to prove a file too large. With a limit of 10 and a
        // 10-byte file, the buffer grows to 11 and the next read returns 0, so the file is
        // accepted; had it grown to 12, the eleventh byte would arrive and give TooLarge.
        if (got == out.bytes.size()) {
            // The file may have grown since fstat; read on to find out, within the limit.
            if (out.bytes.size() >= maxBytes + 1) break;
            out.bytes.resize(std::min(maxBytes + 1, out.bytes.size() + 4096));
        }
        ssize_t n = ::read(fd, out.bytes.data() + got, out.bytes.size() - got);
        if (n < 0) {
            if (errno == EINTR) continue;
            out.status = ReadStatus::Unreadable;
            out.error = errnoText(errno);
            ::close(fd);
            out.bytes.clear();
            return out;
        }
        if (n == 0) break;
        got += size_t(n);
    }
    ::close(fd);
    // Cuts off the spare room, and the tail of a file that shrank after `fstat`.
    out.bytes.resize(got);
    if (got > maxBytes) {
        out.status = ReadStatus::TooLarge;
        out.error = "larger than " + std::to_string(maxBytes) + " bytes";
        out.bytes.clear();
        return out;
    }
    out.status = ReadStatus::Ok;
    return out;
}

namespace {

// Tries `place` on `path` + `suffix`, then on that name with "-2", "-3", ...: `place` returns 0
// when it put the file there, EEXIST when the name is taken, or another errno, which ends the
// search.
template <class Place>
std::optional<fs::path> firstFreeName(const fs::path& path, std::string_view suffix, std::string& error,
                                      Place place) {
    if (int err = simulatedWriteFailure(folderOf(path))) {
        error = errnoText(err);
        return std::nullopt;
    }
    // For "save.json" with suffix ".bad" the names tried are "save.json.bad", "save.json.bad-2"
    // and so on, up to "-1000".
    const std::string base = path.string() + std::string(suffix);
    for (int attempt = 1; attempt <= 1000; ++attempt) {
        std::string candidate = attempt == 1 ? base : base + "-" + std::to_string(attempt);
        int err = place(candidate);
        if (err == 0) return fs::path(candidate);
        if (err == EEXIST) continue;
        error = errnoText(err);
        return std::nullopt;
    }
    error = "every set-aside name is taken";
    return std::nullopt;
}

// Returns 0 or an errno. EINVAL counts as success, as in the atomic write.
int flushFolderOf(const fs::path& path) {
    int dfd = ::open(folderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd < 0) return errno;
    int err = ::fsync(dfd) != 0 && errno != EINVAL ? errno : 0;
    ::close(dfd);
    return err;
}

}  // namespace

// On success nothing is left at `path`, and the returned path tells where the file went.
std::optional<fs::path> moveAside(const fs::path& path, std::string_view suffix, std::string& error) {
    return firstFreeName(path, suffix, error, [&](const std::string& candidate) {
        // The kernel checks and renames in one step, so an existing file is not overwritten; a
        // taken name gives EEXIST and the search moves on.
        if (::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, candidate.c_str(), RENAME_NOREPLACE) == 0) return 0;
        int err = errno;
        if (err != EINVAL && err != ENOSYS) return err;
        // No exclusive rename on this file system: look first. Nothing else writes in the data
        // folder while the game starts (the store holds the folder's lock), so the gap between
        // the look and the rename is harmless.
        std::error_code ec;
        // `symlink_status` looks at the name itself, so a link that points nowhere still counts as
        // taken.
        if (fs::exists(fs::symlink_status(candidate, ec))) return EEXIST;
        return ::rename(path.c_str(), candidate.c_str()) == 0 ? 0 : errno;
    });
}

// Writes the caller's `bytes` without reading `path`, which stays where it is. No temporary is
// needed, because O_EXCL guarantees a new name with no older content to protect.
std::optional<fs::path> keepCopy(const fs::path& path, std::string_view suffix, std::string_view bytes,
                                 std::string& error) {
    return firstFreeName(path, suffix, error, [&](const std::string& candidate) {
        int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0) return errno;
        int err = 0;
        // The assignment saves errno before `close` and `unlink` can change it, and its nonzero
        // value makes the condition true. The partial copy is then removed.
        if (!writeAll(fd, bytes, err) || (::fsync(fd) != 0 && (err = errno))) {
            ::close(fd);
            ::unlink(candidate.c_str());
            return err;
        }
        ::close(fd);
        return flushFolderOf(path);
    });
}

// Removes what an interrupted write to `path` left behind. It must not run during such a write,
// whose live temporary matches too.
void removeStaleTemporaries(const fs::path& path) {
    const std::string prefix = temporaryPrefix(path);
    std::error_code ec;
    for (fs::directory_iterator it(folderOf(path), ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // The 6 is the length `randomSuffix` produces, and the two must change together. For
        // "save.json" the prefix has 15 characters, so only names of 21 match.
        if (name.size() == prefix.size() + 6 && name.compare(0, prefix.size(), prefix) == 0) {
            std::error_code rec;
            // A removal error goes to `rec`, not `ec`, so one stubborn file does not end the walk.
            if (it->is_regular_file(rec)) fs::remove(it->path(), rec);
        }
    }
}

// Logs the first failure of a folder and returns true; repeats return false silently until
// `reportWriteSuccess` clears the mark.
bool reportWriteFailure(const fs::path& folder, const std::string& what) {
    if (!reportedFailures().insert(folderKey(folder)).second) return false;
    logWarning("%s; %s cannot be written: progress and records stay in memory for this run", what.c_str(),
               folder.c_str());
    return true;
}

void reportWriteSuccess(const fs::path& folder) {
    reportedFailures().erase(folderKey(folder));
}

// Zero ends the simulation. The entry covers this folder alone, not the folders inside it.
void simulateWriteFailures(const fs::path& folder, int err) {
    if (err == 0)
        simulatedFailures().erase(folderKey(folder));
    else
        simulatedFailures()[folderKey(folder)] = err;
}

int simulatedWriteFailure(const fs::path& folder) {
    const auto& failures = simulatedFailures();
    // Spares ordinary writes the path normalization when nothing is simulated.
    if (failures.empty()) return 0;
    auto it = failures.find(folderKey(folder));
    return it == failures.end() ? 0 : it->second;
}

}  // namespace fb
