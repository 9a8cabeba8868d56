#include "platform/store/atomic_file.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>
#include <vector>

namespace fb {

namespace fs = std::filesystem;

namespace {

std::string errnoText(int err) {
    return std::strerror(err);
}

fs::path folderOf(const fs::path& path) {
    fs::path folder = path.parent_path();
    return folder.empty() ? fs::path(".") : folder;
}

std::string temporaryPrefix(const fs::path& path) {
    return "." + path.filename().string() + ".tmp-";
}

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
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) return {false, "cannot create folder " + folder.string() + ": " + ec.message()};

    std::string tmpl = (folder / (temporaryPrefix(path) + "XXXXXX")).string();
    std::vector<char> name(tmpl.begin(), tmpl.end());
    name.push_back('\0');
    int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) return {false, "cannot create a file in " + folder.string() + ": " + errnoText(errno)};
    const std::string tmp(name.data());

    auto fail = [&](const std::string& what, int err) {
        if (fd >= 0) ::close(fd);
        ::unlink(tmp.c_str());
        return WriteOutcome{false, what + " " + tmp + ": " + errnoText(err)};
    };

    int err = 0;
    if (!writeAll(fd, bytes, err)) return fail("cannot write", err);
    if (::fsync(fd) != 0) return fail("cannot flush", errno);
    int closed = ::close(fd);
    fd = -1;
    if (closed != 0) return fail("cannot close", errno);
    if (::rename(tmp.c_str(), path.c_str()) != 0)
        return fail("cannot rename over " + path.string() + ":", errno);

    // The new content is in place for every later reader; flushing the folder makes the rename
    // itself durable. File systems that cannot flush a folder say EINVAL, which is not a failure.
    int dfd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd < 0)
        return {false, "cannot open folder " + folder.string() + " to flush it: " + errnoText(errno)};
    int synced = ::fsync(dfd);
    int syncErr = errno;
    ::close(dfd);
    if (synced != 0 && syncErr != EINVAL)
        return {false, "cannot flush folder " + folder.string() + ": " + errnoText(syncErr)};
    return {true, {}};
}

ReadOutcome readRegularFile(const fs::path& path, size_t maxBytes) {
    ReadOutcome out;
    // O_NONBLOCK: opening a pipe put in the file's place must not wait for a writer.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        int err = errno;
        out.error = errnoText(err);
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

std::optional<fs::path> moveAside(const fs::path& path, std::string_view suffix, std::string& error) {
    const std::string base = path.string() + std::string(suffix);
    for (int attempt = 1; attempt <= 1000; ++attempt) {
        std::string candidate = attempt == 1 ? base : base + "-" + std::to_string(attempt);
        if (::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, candidate.c_str(), RENAME_NOREPLACE) == 0)
            return fs::path(candidate);
        int err = errno;
        if (err == EEXIST) continue;
        if (err == EINVAL || err == ENOSYS) {
            // No exclusive rename on this file system: look first. Nothing else writes in the data
            // folder while the game starts, so the gap between the look and the rename is harmless.
            std::error_code ec;
            if (fs::exists(fs::symlink_status(candidate, ec))) continue;
            if (::rename(path.c_str(), candidate.c_str()) == 0) return fs::path(candidate);
            err = errno;
        }
        error = errnoText(err);
        return std::nullopt;
    }
    error = "every set-aside name is taken";
    return std::nullopt;
}

void removeStaleTemporaries(const fs::path& path) {
    const std::string prefix = temporaryPrefix(path);
    std::error_code ec;
    for (fs::directory_iterator it(folderOf(path), ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.size() == prefix.size() + 6 && name.compare(0, prefix.size(), prefix) == 0) {
            std::error_code rec;
            if (it->is_regular_file(rec)) fs::remove(it->path(), rec);
        }
    }
}

}  // namespace fb
