#pragma once
// A finger drawn along a path through the scripted input: a press on the first point, then moves
// through the others, one frame apart, and a release on the last point (or the finger stays down).

#include <vector>

#include "platform/core/math.h"
#include "platform/input/scripted_input.h"

namespace fbtest {

// `movesPerLeg` evenly spaced moves between each two points, `step` seconds apart, each half a step
// later than a multiple of `step` after `at`, so that with frames of `step` every report lands in a
// frame of its own (a press and a move in one frame would show the press frame only its end).
// Returns the time of the last event.
inline double tracePath(fb::ScriptedInput& script, double at, const std::vector<fb::Vec2>& points,
                        int movesPerLeg, bool release, double step = 1.0 / 60.0) {
    if (points.empty()) return at;
    double t = at + 0.5 * step;
    script.press(t, points.front());
    for (size_t leg = 1; leg < points.size(); ++leg)
        for (int k = 1; k <= movesPerLeg; ++k) {
            t += step;
            const float f = float(k) / float(movesPerLeg);
            script.move(t, points[leg - 1] + (points[leg] - points[leg - 1]) * f);
        }
    if (release) script.release(t += step, points.back());
    return t;
}

}  // namespace fbtest
