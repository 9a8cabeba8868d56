#pragma once
// Durable small files: the settings file, the data folder's files and the shared copies.
//
// A write goes to a fresh temporary file in the destination's own folder (so the rename cannot
// cross file systems), is flushed to the disk, and is renamed over the destination; then the
// folder itself is flushed so that the rename survives a power cut. A process killed at any moment
// leaves the destination either as it was or complete with the new bytes, plus at worst a stray
// temporary file named ".<name>.tmp-XXXXXX".
//
// Nothing here throws; every failure comes back as text for the caller's one message.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace fb {

struct WriteOutcome {
    bool ok = false;
    std::string error;  // empty when ok
};

// Creates the folder when it is missing. Never leaves a half-written `path`.
WriteOutcome writeFileAtomically(const std::filesystem::path& path, std::string_view bytes);

// The same, for `name` directly in the folder open as `folderFd`: nothing on the way is looked up
// again, so a link swapped in for the folder after it was opened changes nothing. The file itself
// is replaced, never followed. `folder` names the folder in messages (and for
// `simulateWriteFailures`).
WriteOutcome writeFileAtomicallyAt(int folderFd, const std::filesystem::path& folder, std::string_view name,
                                   std::string_view bytes);

enum class ReadStatus {
    Ok,
    Missing,         // no entry of that name
    FolderUnusable,  // the folder itself is missing, or a part of its path is not a folder
    NotRegular,      // a directory, device, pipe or socket in the file's place
    TooLarge,
    Unreadable,  // permissions, I/O errors, symlink loops
};

struct ReadOutcome {
    ReadStatus status = ReadStatus::Unreadable;
    std::string bytes;
    std::string error;  // what went wrong, for messages
};

// Reads a regular file of at most `maxBytes`. Never blocks on a pipe put in the file's place.
// Without `followLinks`, a symbolic link in the file's place is `Unreadable`.
ReadOutcome readRegularFile(const std::filesystem::path& path, size_t maxBytes, bool followLinks = true);

// Renames `path` to `path` + `suffix` (or that name with "-2", "-3", ... when taken), never
// replacing anything. Returns the new path, or nothing with `error` set.
std::optional<std::filesystem::path> moveAside(const std::filesystem::path& path, std::string_view suffix,
                                               std::string& error);

// Writes `bytes` to a new file `path` + `suffix` (or with "-2", "-3", ... when taken), never
// replacing anything and never following a link; flushed like `writeFileAtomically`. Returns the
// new path, or nothing with `error` set.
std::optional<std::filesystem::path> keepCopy(const std::filesystem::path& path, std::string_view suffix,
                                              std::string_view bytes, std::string& error);

// Temporary files that `writeFileAtomically` left for `path` when a process was killed mid-write.
// Only for callers that know no other process writes the same file.
void removeStaleTemporaries(const std::filesystem::path& path);

// One message for a folder that cannot be written, however many of its writers find out (the
// settings, the journals, the pictures): the first failure of a stretch logs `what`, followed by
// what it means for the run; the others stay quiet until a write in that folder succeeds again.
// Returns true when this call logged. Main thread only, like every writer of the data folder.
bool reportWriteFailure(const std::filesystem::path& folder, const std::string& what);
void reportWriteSuccess(const std::filesystem::path& folder);

// Makes every write in `folder` fail with `err` as the system would (EROFS for a read-only folder,
// ENOSPC for a full disk), at the step that creates or renames a file; 0 ends it. Tests use it to
// reach the read-only and full-disk paths whoever runs them: permissions do not bind root.
void simulateWriteFailures(const std::filesystem::path& folder, int err);
// The failure simulated for `folder` (0 when none); writers outside this file ask it before they
// create a file.
int simulatedWriteFailure(const std::filesystem::path& folder);

}  // namespace fb
