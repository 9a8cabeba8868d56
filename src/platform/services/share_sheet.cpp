/*
 * Carries out a share on the local disk: the requested file is read into memory, then written with
 * a JSON description of the request under the next free number. `share` runs `perform` to its end,
 * stores the record and only then posts the callback, so files and record are in place before the
 * caller hears the result. Each failure leaves the record at NotShared with a reason. The number
 * scan and both writes use one folder descriptor opened for that share, so they work on the same
 * folder even if its path changes meanwhile.
 */
#include "platform/services/share_sheet.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <nlohmann/json.hpp>
#include <string_view>
#include <system_error>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/schedule/main_thread_queue.h"
#include "platform/services/data_folder.h"
#include "platform/services/services.h"
#include "platform/store/atomic_file.h"

namespace fb {

namespace fs = std::filesystem;

namespace {

// The extension of the shared file when it is a short, plain one; the copy keeps it so that the
// player's file manager knows what it is.
std::string plainExtension(const fs::path& file) {
    // The extension includes its dot, so the limits allow one to seven letters or digits: ".png"
    // is kept, while "notes." and a name without a dot give an empty extension.
    std::string ext = file.extension().string();
    if (ext.size() < 2 || ext.size() > 8) return {};
    for (size_t i = 1; i < ext.size(); ++i) {
        char c = ext[i];
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return {};
    }
    return ext;
}

// Makes folder paths comparable as text: "/d/saves/" and "/d/./saves" both become "/d/saves", and
// "." becomes empty, like the parent of a bare file name. Links are not resolved.
fs::path folderKey(const fs::path& p) {
    fs::path n = p.lexically_normal();
    if (!n.empty() && !n.has_filename() && n != n.root_path()) n = n.parent_path();
    return n == "." ? fs::path() : n;
}

// Takes the highest number in use plus one, so gaps stay unused: share-1.png, share-1.json and
// share-7.txt give 8.
int nextShareNumber(int folderFd) {
    int highest = 0;
    // `closedir` closes the descriptor it was given, and the caller still needs `folderFd` for the
    // writes. The duplicate shares its read position, so the listing is complete only for a
    // freshly opened folder.
    int fd = ::dup(folderFd);
    DIR* d = fd >= 0 ? ::fdopendir(fd) : nullptr;
    if (!d) {
        if (fd >= 0) ::close(fd);
        return 1;
    }
    while (dirent* entry = ::readdir(d)) {
        const std::string_view name = entry->d_name;
        if (name.rfind("share-", 0) != 0) continue;
        int n = 0;
        size_t i = 6;
        // Stopping at 100000000 keeps `n` at 999999999 or below, which fits an int even after the
        // final + 1.
        while (i < name.size() && name[i] >= '0' && name[i] <= '9' && n < 100000000)
            n = n * 10 + (name[i++] - '0');
        if (i > 6 && n > highest) highest = n;
    }
    ::closedir(d);
    return highest + 1;
}

// The "shared" folder inside the data folder, made when missing and opened without following a
// link: a link or a file of that name would send the copies elsewhere. Returns the open folder, or
// -1 with `error` set and `refused` telling a link or a file in its place from a folder that
// cannot be written.
int openSharedFolder(const fs::path& root, const char* name, std::string& error, bool& refused) {
    refused = false;
    std::error_code ec;
    // The error is not looked at here, because opening the folder below fails too if it could not
    // be made.
    fs::create_directories(root, ec);
    // A simulated failure matches one exact folder. The write functions ask about "shared", so one
    // set for the data folder itself has to be looked up here.
    if (int err = simulatedWriteFailure(root)) {
        error = "cannot create " + (root / name).string() + ": " + std::strerror(err);
        return -1;
    }
    int rootFd = ::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (rootFd < 0) {
        error = "cannot open the data folder " + root.string() + ": " + std::strerror(errno);
        return -1;
    }
    // EEXIST says only that the name is taken; the `openat` below decides whether it is a real
    // folder.
    if (::mkdirat(rootFd, name, 0700) != 0 && errno != EEXIST) {
        error = "cannot create " + (root / name).string() + ": " + std::strerror(errno);
        ::close(rootFd);
        return -1;
    }
    int fd = ::openat(rootFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    // Saved at once, since `close` may change errno.
    const int err = errno;
    ::close(rootFd);
    if (fd < 0) {
        refused = err == ELOOP || err == ENOTDIR;
        error = refused ? (root / name).string() + " is not a folder (a link or a file has its name)"
                        : "cannot open " + (root / name).string() + ": " + std::strerror(err);
    }
    return fd;
}

}  // namespace

bool LocalShareSheet::isTargetInstalled(std::string_view app) {
    return services_.packages().isInstalled(app);
}

LocalShareSheet::Record LocalShareSheet::perform(const ShareRequest& request) {
    Record rec;
    rec.request = request;
    rec.result = ShareResult::NotShared;

    if (!request.targetApp.empty() && !isTargetInstalled(request.targetApp)) {
        rec.reason = "target app " + request.targetApp + " is not installed";
        return rec;
    }

    // A data-folder file is read through the data folder; anything else from the disk.
    DataFolder& files = services_.files();
    const fs::path asked(request.file);
    const std::string name = asked.filename().string();
    std::optional<std::vector<uint8_t>> bytes;
    const fs::path parent = folderKey(asked.parent_path());
    // A bare name and a path directly in the data folder both take this route. Without a data
    // folder the root's key is empty, so only bare names do.
    if ((parent.empty() || parent == folderKey(files.root())) && !DataFolder::checkName(name)) {
        bytes = files.readBytes(name);
    } else {
        ReadOutcome in = readRegularFile(asked, kMaxFileBytes);
        if (in.status == ReadStatus::Ok) bytes.emplace(in.bytes.begin(), in.bytes.end());
    }
    if (!bytes) {
        rec.reason = "cannot read " + request.file;
        return rec;
    }
    // Set before writing, so the record has the size even when the copy fails.
    rec.bytes = bytes->size();

    const fs::path root = files.root();
    if (root.empty()) {
        rec.result = ShareResult::Shared;
        return rec;
    }
    std::string error;
    bool refused = false;
    const int folderFd = openSharedFolder(root, kFolder, error, refused);
    if (folderFd < 0) {
        rec.reason = error;
        // A refusal does not mark the data folder as failing, so it is logged at each attempt and
        // other write failures there are still reported.
        if (refused)
            logWarning("share not written: %s; it is never followed out of the data folder", error.c_str());
        else
            reportWriteFailure(root, "share not written: " + error);
        return rec;
    }
    const fs::path folder = root / kFolder;
    const std::string stem = "share-" + std::to_string(nextShareNumber(folderFd));
    const std::string copy = stem + plainExtension(asked);

    nlohmann::ordered_json entry;
    entry["file"] = request.file;
    entry["copy"] = copy;
    entry["subject"] = request.subject;
    entry["text"] = request.text;
    entry["target"] =
        request.targetApp.empty() ? nlohmann::ordered_json() : nlohmann::ordered_json(request.targetApp);
    entry["time"] = services_.timestamp();
    // Invalid UTF-8 in the subject or text is replaced; by default `dump` would throw on it.
    const std::string json =
        entry.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";

    WriteOutcome out =
        writeFileAtomicallyAt(folderFd, folder, copy,
                              std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
    if (out.ok) out = writeFileAtomicallyAt(folderFd, folder, stem + ".json", json);
    ::close(folderFd);
    if (!out.ok) {
        rec.reason = out.error;
        reportWriteFailure(root, "share not written: " + out.error);
        return rec;
    }
    // Clears the folder's reported mark, so a later failure is logged again.
    reportWriteSuccess(root);
    rec.copy = copy;
    rec.result = ShareResult::Shared;
    return rec;
}

void LocalShareSheet::share(const ShareRequest& request, ShareCallback onResult) {
    Record rec = perform(request);
    const ShareResult result = rec.result;
    records_.push_back(std::move(rec));
    // The callback runs in a later frame, when `request` may be gone and `rec` has been moved
    // from, so it carries its own copies.
    if (onResult)
        engine_.mainThread().post(
            [cb = std::move(onResult), result, target = request.targetApp] { cb(result, target); });
}

}  // namespace fb
