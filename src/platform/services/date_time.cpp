/*
 * Turns a date and time into text by walking a format string once, and supplies the current local
 * time. Quoted text and escaped characters are consumed before letters are considered as tokens.
 * Whatever is not a valid token is copied through.
 */
#include "platform/services/date_time.h"

#include <cstdio>
#include <ctime>

namespace fb {

namespace {

// `minDigits` pads but never cuts: 7 with 2 gives "07", 2024 with 2 gives "2024".
void appendNumber(std::string& out, int value, int minDigits) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%0*d", minDigits, value);
    out += buf;
}

// The value of a token, or -1 when the run is not one.
int tokenValue(const LocalDateTime& t, char letter, size_t run, int& digits) {
    // Set for every run, though the caller uses it only when the value is not negative; "yyyy"
    // raises it to 4.
    digits = run == 1 ? 1 : 2;
    switch (letter) {
        case 'd':
            return run <= 2 ? t.day : -1;
        case 'M':
            return run <= 2 ? t.month : -1;
        case 'H':
            return run <= 2 ? t.hour : -1;
        case 'm':
            return run <= 2 ? t.minute : -1;
        case 's':
            return run <= 2 ? t.second : -1;
        case 'y':
            // The remainder of a negative year is negative, so 100 is added: -1 gives 99, while
            // 2024 gives 24.
            if (run == 2) return ((t.year % 100) + 100) % 100;
            if (run == 4) {
                digits = 4;
                return t.year;
            }
            return -1;
        default:
            return -1;
    }
}

}  // namespace

std::string formatDateTime(const LocalDateTime& t, std::string_view format) {
    std::string out;
    size_t i = 0;
    while (i < format.size()) {
        const char c = format[i];
        if (c == '\'') {
            size_t close = format.find('\'', i + 1);
            // An unclosed quote makes the rest of the format literal; `i` then passes the end and
            // the loop stops.
            if (close == std::string_view::npos) close = format.size();
            out.append(format.substr(i + 1, close - i - 1));
            i = close + 1;
            continue;
        }
        if (c == '\\') {
            // A backslash at the very end has nothing to escape and is dropped.
            if (i + 1 < format.size()) out += format[i + 1];
            i += 2;
            continue;
        }
        if (c == 'd' || c == 'M' || c == 'y' || c == 'H' || c == 'm' || c == 's') {
            // The whole run is measured first, so "ddd" is copied as text and not read as "dd" and
            // "d".
            size_t run = 1;
            while (i + run < format.size() && format[i + run] == c) ++run;
            int digits = 0;
            int value = tokenValue(t, c, run, digits);
            if (value >= 0)
                appendNumber(out, value, digits);
            else
                out.append(format.substr(i, run));
            i += run;
            continue;
        }
        out += c;
        ++i;
    }
    return out;
}

LocalDateTime LocalClock::now() {
    if (fixed_) return *fixed_;
    std::time_t raw = std::time(nullptr);
    std::tm tm{};
    localtime_r(&raw, &tm);
    // `tm_year` counts from 1900 and `tm_mon` from 0, so 124 and 0 become January 2024.
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

}  // namespace fb
