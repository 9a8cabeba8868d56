/*
 * Stores flat named files either in a directory or, when `root_` is empty, in a map that lasts as
 * long as the object. Calls that take a name run it through one check before they touch either
 * storage; listing takes a pattern instead and filters what it finds. The disk branches look at an
 * entry without following links before they act on it. Failures come back as false, nothing or a
 * shorter list, because the filesystem calls use error codes.
 */
#include "platform/services/data_folder.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>

#include "platform/core/log.h"
#include "platform/store/atomic_file.h"
#include "platform/store/text_encoding.h"

namespace fb {

namespace fs = std::filesystem;

// Returns the reason for a refusal, so an empty result means the name is accepted. The empty test
// comes first because `front()` needs at least one character.
std::optional<std::string> DataFolder::checkName(std::string_view name) {
    if (name.empty()) return "the name is empty";
    // Bytes are counted, not characters: 100 two-byte UTF-8 characters just fit, and one more byte
    // is refused.
    if (name.size() > kMaxNameBytes)
        return "the name is longer than " + std::to_string(kMaxNameBytes) + " bytes";
    if (name == "." || name == "..") return "'.' and '..' are folders, not files";
    if (name.front() == '/') return "absolute paths are not allowed";
    for (char c : name) {
        // Where `char` is signed, bytes from 0x80 up are negative and would fall under the `<
        // 0x20` test, refusing every non-ASCII UTF-8 name.
        const auto b = static_cast<unsigned char>(c);
        if (c == '/') return "names cannot contain '/' (no folders)";
        if (c == '\\') return "names cannot contain '\\'";
        if (b == 0) return "names cannot contain a zero byte";
        if (b < 0x20 || b == 0x7F) return "names cannot contain control characters";
    }
    return std::nullopt;
}

bool DataFolder::matches(std::string_view pattern, std::string_view name) {
    // Greedy match with one backtrack point: the last '*' seen absorbs one more character on a
    // mismatch. Linear in practice, and never recursive.
    size_t p = 0, n = 0;
    size_t starP = std::string_view::npos, starN = 0;
    while (n < name.size()) {
        // Tested before the literal comparison, so a '*' that occurs in the name cannot use up the
        // wildcard as an ordinary character.
        if (p < pattern.size() && pattern[p] == '*') {
            starP = p++;
            starN = n;
        } else if (p < pattern.size() && pattern[p] == name[n]) {
            ++p;
            ++n;
        } else if (starP != std::string_view::npos) {
            // For "*ab" against "aab", 'b' meets the second 'a', so the star takes the first 'a'
            // and matching resumes at index 1, where "ab" fits.
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    // Trailing stars may match nothing, but other leftover pattern means the name was too short:
    // "a*b" fails on "a".
    return p == pattern.size();
}

// `operation` is a verb placed into the log message. Callers return their own failure value when
// this is false.
bool LocalDataFolder::accept(std::string_view name, const char* operation) const {
    if (auto why = checkName(name)) {
        logWarning("data folder: refused to %s '%s': %s", operation, printable(name).c_str(), why->c_str());
        return false;
    }
    return true;
}

bool LocalDataFolder::exists(std::string_view name) {
    if (!accept(name, "look for")) return false;
    if (root_.empty()) return memory_.find(name) != memory_.end();
    std::error_code ec;
    // The link itself is examined, so a link to a regular file counts as absent. An error also
    // yields false, as the status is then not that of a regular file.
    return fs::is_regular_file(fs::symlink_status(root_ / std::string(name), ec));
}

bool LocalDataFolder::remove(std::string_view name) {
    if (!accept(name, "delete")) return false;
    if (root_.empty()) {
        auto it = memory_.find(name);
        if (it == memory_.end()) return false;
        memory_.erase(it);
        return true;
    }
    const fs::path path = root_ / std::string(name);
    std::error_code ec;
    // A missing file, a folder and a link all end here without a message; only a failed `unlink`
    // is logged.
    if (!fs::is_regular_file(fs::symlink_status(path, ec))) return false;
    if (::unlink(path.c_str()) != 0) {
        logWarning("data folder: cannot delete %s: %s", path.c_str(), std::strerror(errno));
        return false;
    }
    return true;
}

bool LocalDataFolder::writeBytes(std::string_view name, std::span<const uint8_t> bytes) {
    if (!accept(name, "write")) return false;
    if (root_.empty()) {
        // Creates the entry or reuses it, and `assign` replaces the old content whole. Empty
        // `bytes` leave a file of size zero that still exists.
        auto& slot = memory_[std::string(name)];
        slot.assign(bytes.begin(), bytes.end());
        return true;
    }
    const fs::path path = root_ / std::string(name);
    std::error_code ec;
    // Caught here so that a name clash gets its own message and is not reported as a write failure
    // of the whole folder.
    if (fs::is_directory(fs::symlink_status(path, ec))) {
        logWarning("data folder: cannot write %s: a folder has that name", path.c_str());
        return false;
    }
    WriteOutcome out = writeFileAtomically(
        path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    // Both outcomes are reported under `root_`, since the failure state belongs to the folder and
    // not to the single file.
    if (out.ok)
        reportWriteSuccess(root_);
    else
        reportWriteFailure(root_, "data folder: " + out.error);
    return out.ok;
}

std::optional<std::vector<uint8_t>> LocalDataFolder::readBytes(std::string_view name) {
    if (!accept(name, "read")) return std::nullopt;
    if (root_.empty()) {
        auto it = memory_.find(name);
        if (it == memory_.end()) return std::nullopt;
        return it->second;
    }
    const fs::path path = root_ / std::string(name);
    std::error_code ec;
    // Absence is an ordinary answer and stays silent; a file that is present but cannot be read is
    // logged below.
    if (!fs::is_regular_file(fs::symlink_status(path, ec))) return std::nullopt;
    // Not following a link swapped in since the look above.
    ReadOutcome in = readRegularFile(path, kMaxReadBytes, false);
    if (in.status != ReadStatus::Ok) {
        logWarning("data folder: cannot read %s: %s", path.c_str(), in.error.c_str());
        return std::nullopt;
    }
    return std::vector<uint8_t>(in.bytes.begin(), in.bytes.end());
}

std::vector<std::string> LocalDataFolder::list(std::string_view pattern) {
    std::vector<std::string> out;
    if (root_.empty()) {
        for (const auto& [name, bytes] : memory_)
            if (matches(pattern, name)) out.push_back(name);
        return out;  // the map is already sorted
    }
    std::error_code ec;
    // The non-throwing forms end the loop on an error, so a missing folder gives an empty list and
    // a failure midway keeps the names found so far.
    for (fs::directory_iterator it(root_, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code sec;
        // `is_regular_file` follows links and would accept a link to a file, hence the second
        // test.
        if (!it->is_regular_file(sec) || it->is_symlink(sec)) continue;
        std::string name = it->path().filename().string();
        if (matches(pattern, name)) out.push_back(std::move(name));
    }
    // Directory order is unspecified; sorting gives the same order as the in-memory map.
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace fb
