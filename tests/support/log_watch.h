#pragma once
// Every test program fails a test that logs a warning or an error it did not say it expected.
//
// The watcher is installed before any test runs (log_watch.cpp). Messages still go to stderr, so a
// test that reads stderr sees them as before. A test that provokes a warning on purpose declares it
// for the scope where it happens:
//
//     fbtest::ExpectLog expected("cannot write");   // substrings of the expected texts
//     ... the code that warns ...
//     EXPECT_EQ(expected.count(), 1);
//
// Messages logged outside a running test (start-up, static destruction) are not judged.

#include <initializer_list>
#include <string>
#include <vector>

namespace fbtest {

class ExpectLog {
  public:
    ExpectLog(std::initializer_list<std::string> substrings);
    explicit ExpectLog(std::string substring) : ExpectLog({std::move(substring)}) {}
    ~ExpectLog();
    ExpectLog(const ExpectLog&) = delete;
    ExpectLog& operator=(const ExpectLog&) = delete;

    // Warnings and errors this expectation has taken so far.
    int count() const;
    // Their texts, in order.
    std::vector<std::string> texts() const;

    struct State;

  private:
    State* state_;
};

}  // namespace fbtest
