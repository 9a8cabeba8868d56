/*
 * Passes log messages on to stderr and turns an unclaimed warning or error into a failure of the
 * running test. The sink offers the text to the live ExpectLog scopes, which sit in one shared
 * list, and the first match stores it. One mutex guards both the list and the stored texts, so
 * count() and texts() take it too.
 */
#include "support/log_watch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>

#include "platform/core/log.h"

namespace fbtest {

struct ExpectLog::State {
    std::vector<std::string> substrings;
    std::vector<std::string> taken;
};

namespace {

std::mutex& watchMutex() {
    // Built on first use, so it exists whatever the order in which static objects are initialised.
    static std::mutex m;
    return m;
}

// The expectations alive now, innermost last.
std::vector<ExpectLog::State*>& expectations() {
    static std::vector<ExpectLog::State*> v;
    return v;
}

// Returns true when an expectation takes `text`.
bool takeExpected(const std::string& text) {
    std::lock_guard lock(watchMutex());
    auto& all = expectations();
    // Searches from the innermost scope outwards and stops at the first match, so a message counts
    // for one expectation only.
    for (auto it = all.rbegin(); it != all.rend(); ++it)
        for (const std::string& s : (*it)->substrings)
            if (text.find(s) != std::string::npos) {
                (*it)->taken.push_back(text);
                return true;
            }
    return false;
}

void watch(const fb::LogMessage& message) {
    fb::writeLogToStderr(message);
    if (message.level < fb::LogLevel::Warning) return;
    if (!::testing::UnitTest::GetInstance()->current_test_info()) return;
    if (takeExpected(message.text)) return;
    ADD_FAILURE() << "unexpected " << (message.level == fb::LogLevel::Error ? "error" : "warning")
                  << " logged: " << message.text;
}

class Watcher : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override { fb::resetLogOnce(); }
};

// The constructor of the static object below runs before main. The listener list takes ownership
// of the Watcher.
struct Install {
    Install() {
        fb::setLogSink(watch);
        ::testing::UnitTest::GetInstance()->listeners().Append(new Watcher);
    }
} install;

}  // namespace

ExpectLog::ExpectLog(std::initializer_list<std::string> substrings) : state_(new State{substrings, {}}) {
    std::lock_guard lock(watchMutex());
    expectations().push_back(state_);
}

ExpectLog::~ExpectLog() {
    {
        std::lock_guard lock(watchMutex());
        auto& all = expectations();
        // Removal goes by pointer and comes before the delete, so takeExpected() cannot reach a
        // freed State.
        all.erase(std::remove(all.begin(), all.end(), state_), all.end());
    }
    delete state_;
}

int ExpectLog::count() const {
    std::lock_guard lock(watchMutex());
    return int(state_->taken.size());
}

std::vector<std::string> ExpectLog::texts() const {
    std::lock_guard lock(watchMutex());
    return state_->taken;
}

}  // namespace fbtest
