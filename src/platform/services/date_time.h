#pragma once
// The local date and time, and the custom formats the game writes them in.
//
// Format tokens (any other character is copied as it is):
//   d  day of the month, 1-31        dd  the same with two digits, 01-31
//   M  month, 1-12                   MM  two digits, 01-12
//   yy year modulo 100, two digits   yyyy  year, at least four digits
//   H  hour, 0-23                    HH  two digits
//   m  minute, 0-59                  mm  two digits
//   s  second, 0-59                  ss  two digits
// A run of one of these letters of another length ("ddd", "y") is copied as text. Text between
// single quotes, and a character after a backslash, is copied without being read as tokens:
// "yyyy-MM-dd'T'HH:mm:ss".

#include <optional>
#include <string>
#include <string_view>

#include "platform/core/ref.h"

namespace fb {

struct LocalDateTime {
    int year = 1970;
    int month = 1;  // 1-12
    int day = 1;    // 1-31
    int hour = 0;
    int minute = 0;
    int second = 0;
    bool operator==(const LocalDateTime&) const = default;
};

std::string formatDateTime(const LocalDateTime& t, std::string_view format);

class Clock : public Object {
  public:
    virtual LocalDateTime now() = 0;
    std::string format(std::string_view fmt) { return formatDateTime(now(), fmt); }
};

// The machine's local time, unless a test has fixed it.
class LocalClock : public Clock {
  public:
    LocalDateTime now() override;
    void fix(const LocalDateTime& t) { fixed_ = t; }
    void release() { fixed_.reset(); }

  private:
    std::optional<LocalDateTime> fixed_;
};

}  // namespace fb
