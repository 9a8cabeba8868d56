#pragma once
// Byte-exact text helpers shared by the settings file and the journals.
//
// Keys and values the game stores are arbitrary bytes, while a JSON document can only carry valid
// UTF-8. The settings file therefore writes valid UTF-8 as it is and anything else in base64, and
// these are the two primitives it needs. `printable` is for messages: it never lets control bytes
// or broken UTF-8 from a name or URL reach the terminal.

#include <optional>
#include <string>
#include <string_view>

namespace fb {

// Well-formed UTF-8 (no overlong forms, no surrogates, nothing above U+10FFFF).
bool isValidUtf8(std::string_view text);

std::string base64Encode(std::string_view bytes);
// Standard alphabet with padding; anything else (wrong length, stray characters, bits left over
// after the last byte) is refused.
std::optional<std::string> base64Decode(std::string_view text);

// `text` for a one-line message: printable ASCII stays, every other byte becomes \xNN, and the
// result is cut after `limit` input bytes with "...".
std::string printable(std::string_view text, size_t limit = 200);

}  // namespace fb
