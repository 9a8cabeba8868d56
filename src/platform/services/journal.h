#pragma once
// An append-only journal of JSON lines (`analytics.jsonl`, `ads.jsonl`).
//
// Each entry is one JSON object on one line, written with a single append and no buffering of our
// own, so a crash loses at most the line being written and never garbles an earlier one. A line
// cut short by an earlier crash is closed before the next one is added. With no data folder, or
// while the folder cannot be written (one warning for the whole stretch, shared with every other
// writer in the folder: see `reportWriteFailure`), lines are kept in memory
// and `lines()` still returns them; they go to the file, in order, as soon as it can be written
// again. Nothing recorded is dropped (after a write that failed halfway a line may appear twice).
// Main thread only.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace fb {

class Journal {
  public:
    // An empty folder keeps the journal in memory.
    Journal(const std::filesystem::path& folder, std::string fileName);

    // `jsonObject` is one serialised JSON object without a line break.
    void append(std::string_view jsonObject);
    // Every line recorded, oldest first: the file's lines, then any kept in memory.
    std::vector<std::string> lines() const;

    const std::filesystem::path& path() const { return file_; }
    bool inMemory() const { return file_.empty(); }

  private:
    bool appendToFile(std::string_view block);  // whole lines, each ending in a line break

    std::filesystem::path file_;
    std::vector<std::string> memory_;
    bool tailChecked_ = false;
};

}  // namespace fb
