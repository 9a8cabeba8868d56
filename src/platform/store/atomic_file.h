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
ReadOutcome readRegularFile(const std::filesystem::path& path, size_t maxBytes);

// Renames `path` to `path` + `suffix` (or that name with "-2", "-3", ... when taken), never
// replacing anything. Returns the new path, or nothing with `error` set.
std::optional<std::filesystem::path> moveAside(const std::filesystem::path& path, std::string_view suffix,
                                               std::string& error);

// Temporary files that `writeFileAtomically` left for `path` when a process was killed mid-write.
// Only for callers that know no other process writes the same file.
void removeStaleTemporaries(const std::filesystem::path& path);

}  // namespace fb
