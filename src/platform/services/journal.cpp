/*
 * Appends lines to a file and holds in memory those that have not reached it. Each new line joins
 * the memory queue first, then the whole queue is written as one block and cleared only on
 * success. Reading back joins the file's lines with the queue, so callers see both. An empty
 * `file_` means there is no file, and the queue is then the journal.
 */
#include "platform/services/journal.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

#include "platform/core/log.h"
#include "platform/store/atomic_file.h"

namespace fb {

namespace {
constexpr size_t kMaxJournalRead = 64u << 20;
}

Journal::Journal(const std::filesystem::path& folder, std::string fileName) {
    if (!folder.empty()) file_ = folder / fileName;
}

void Journal::append(std::string_view jsonObject) {
    // Queued before the write is tried, so a failure needs no further step to keep the entry.
    memory_.emplace_back(jsonObject);
    if (file_.empty()) return;
    // Lines held back while the folder could not be written go first, so the file keeps the order.
    std::string block;
    for (const auto& l : memory_) {
        block += l;
        block += '\n';
    }
    if (appendToFile(block)) memory_.clear();
}

bool Journal::appendToFile(std::string_view block) {
    const std::filesystem::path folder = file_.parent_path();
    auto fail = [&](int err) {
        reportWriteFailure(folder, "cannot write " + file_.string() + " (" + std::strerror(err) +
                                       "); entries are kept in memory");
        return false;
    };
    // A non-zero result is handled as an errno value, before the disk is touched.
    if (int err = simulatedWriteFailure(folder)) return fail(err);
    std::error_code ec;
    // The error is not examined here: if the folder is still missing, `open` fails and reports it.
    std::filesystem::create_directories(folder, ec);
    // Read access is needed for the `pread` of the last byte. `O_APPEND` puts each write at the
    // current end, and `O_NOFOLLOW` makes opening fail if the file is a link.
    int fd = ::open(file_.c_str(), O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return fail(errno);
    std::string line;
    if (!tailChecked_) {
        // A kill during an earlier run may have cut the last line; start on a fresh one.
        char last = '\n';
        // An empty file needs no extra break. One that ends in `{"a":1` gets a line break first,
        // so the new entry does not join the fragment.
        off_t end = ::lseek(fd, 0, SEEK_END);
        if (end > 0 && ::pread(fd, &last, 1, end - 1) == 1 && last != '\n') line += '\n';
        tailChecked_ = true;
    }
    line.append(block);
    const char* p = line.data();
    size_t left = line.size();
    // `write` may take only part of the block, so the loop continues from where it stopped. A
    // return of zero counts as a full disk, which keeps the loop from spinning.
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            int err = n < 0 ? errno : ENOSPC;
            ::close(fd);
            // A partly written line is closed by the next successful append.
            tailChecked_ = false;
            return fail(err);
        }
        p += n;
        left -= size_t(n);
    }
    ::close(fd);
    reportWriteSuccess(folder);
    return true;
}

std::vector<std::string> Journal::lines() const {
    std::vector<std::string> out;
    if (!file_.empty()) {
        ReadOutcome in = readRegularFile(file_, kMaxJournalRead);
        if (in.status == ReadStatus::Ok) {
            size_t start = 0;
            while (start < in.bytes.size()) {
                size_t end = in.bytes.find('\n', start);
                if (end == std::string::npos) end = in.bytes.size();
                // Empty lines are skipped, and a last line without a break is still returned.
                if (end > start) out.push_back(in.bytes.substr(start, end - start));
                start = end + 1;
            }
        }
    }
    out.insert(out.end(), memory_.begin(), memory_.end());
    return out;
}

}  // namespace fb
