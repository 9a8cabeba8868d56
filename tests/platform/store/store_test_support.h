/*
 * Gives each derived test a `dir` that SetUp fills before the test body and TearDown deletes after
 * it, whatever the body left inside. The static helpers work on full paths and know nothing of
 * `dir`, so a test joins its file names onto `dir` before calling them; only entries() looks at
 * `dir` itself.
 */
#pragma once
// A private temporary folder per test, removed afterwards, and small file helpers.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/engine_fixture.h"

namespace fbtest {

class TempDirTest : public ::testing::Test {
  protected:
    void SetUp() override { dir = freshTempDir("store"); }
    void TearDown() override {
        // The walk reaches a folder before it descends into it, so the chmod takes effect before
        // increment() opens that folder. Errors land in `ec` instead of being thrown out of the
        // teardown.
        std::error_code ec;
        // Folders a test made read-only must be writable again to be removed.
        for (auto it = std::filesystem::recursive_directory_iterator(dir, ec);
             !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
            if (it->is_directory(ec)) ::chmod(it->path().c_str(), 0700);
        ::chmod(dir.c_str(), 0700);
        std::filesystem::remove_all(dir, ec);
    }

    // A file that can't be opened reads as an empty string, so an empty result does not prove that
    // the file exists.
    static std::string readAll(const std::filesystem::path& p) {
        std::ifstream in(p, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    // Replaces the old content entirely. The stream closes on return, so a readAll() right after
    // sees all the bytes.
    static void writeAll(const std::filesystem::path& p, const std::string& bytes) {
        std::ofstream out(p, std::ios::binary | std::ios::trunc);
        out << bytes;
    }
    // Lists direct children only, folders included. Directory order is unspecified, hence the sort
    // before tests compare.
    std::vector<std::string> entries() const {
        std::vector<std::string> names;
        for (auto& e : std::filesystem::directory_iterator(dir))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    // Counts matches that do not overlap: "aa" in "aaaa" gives 2, at 0 and 2. `what` must not be
    // empty, or the search would never move on.
    static size_t countOf(const std::string& text, const std::string& what) {
        size_t n = 0;
        for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size()))
            ++n;
        return n;
    }

    std::filesystem::path dir;
};

}  // namespace fbtest
