#pragma once
// Where the game's screen sits in the window, and how window pixels become screen points.
//
// The game draws into a viewport that keeps the reference canvas's portrait aspect, centred in the
// drawable and letterboxed (bars left and right, or above and below). The engine's screen point
// space is that viewport's pixel grid with the origin at its lower left, so a screen point is the
// same pixel whether it is read back from the drawing or produced by the mouse.
//
// Window coordinates (mouse, touch) are SDL's: origin at the upper left of the window, in window
// units. On a high-density display the drawable has more pixels than the window has units; the
// mapping scales by drawable / window first.

#include "platform/core/math.h"

namespace fb {

// A rectangle of drawable pixels, x and y from the lower left (GL's convention).
struct ViewportRect {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const ViewportRect&) const = default;
};

// The largest rectangle of aspect refWidth:refHeight that fits in the drawable, centred. Never
// smaller than 1 x 1, so a minimised window still has a valid screen.
ViewportRect letterbox(int drawableWidth, int drawableHeight, int refWidth = kReferenceWidth,
                       int refHeight = kReferenceHeight);

struct WindowMapping {
    int windowWidth = 1, windowHeight = 1;      // window units
    int drawableWidth = 1, drawableHeight = 1;  // pixels
    ViewportRect viewport;                      // in drawable pixels

    static WindowMapping make(int windowWidth, int windowHeight, int drawableWidth, int drawableHeight);

    // A window point (upper-left origin) as a screen point (lower-left origin of the viewport, in
    // viewport pixels). Points in the bars map outside [0, width) x [0, height): a drag that leaves
    // the game's area keeps moving instead of sticking to the edge.
    Vec2 windowToScreen(Vec2 windowPoint) const;
    // A touch point in normalised window coordinates ([0, 1], upper-left origin) as a screen point.
    Vec2 normalizedToScreen(Vec2 normalized) const;
    // Whether a screen point lies on the drawn screen (not in a bar).
    bool onScreen(Vec2 screenPoint) const;
};

}  // namespace fb
