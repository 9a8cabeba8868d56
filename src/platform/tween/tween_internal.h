#pragma once
// Shared by the sources of the tween core (tween_manager.cpp and tween_sequence.cpp), not by its
// faces or the game: the core's messages and the rule for the times it is given.

namespace fb::tween_internal {

// Frame steps are float sums; an end due within this many seconds counts as reached.
inline constexpr double kSlack = 1e-6;

// One message line on stderr, prefixed "fixbench: tween: ".
void warn(const char* format, ...) __attribute__((format(printf, 1, 2)));

// `seconds` when it is a usable time (finite and not negative); otherwise 0, with a message that
// names `what`.
float checkedTime(float seconds, const char* what);

}  // namespace fb::tween_internal
