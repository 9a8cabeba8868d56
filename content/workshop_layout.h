#pragma once
// Where things stand in the workshop, in metres, shared by the main scene and the phone templates.
//
// The bench top is at y = 0.95 and the camera looks towards -z (yaw 180), so on screen world -x is
// to the right and farther (more negative z) is up. Every work pose of the phone is at the same
// place, `kWorkPosition`, so that the tray, the cover zones and the bin stand at fixed world places
// beside it.
//
// The phone's own frame: x across, y along (its top at +y), z through it. An Android model has its
// back cover at +z and its screen at -z; an iPhone model is the same build turned half a turn about
// its own y axis. That half turn is what makes the poses line up: an iPhone at pose 3 stands exactly
// where an Android at pose 2 stands (back up), and an iPhone at pose 5 where an Android at pose 3
// does (screen up). So one place, given in the Android frame, is the same world place for both
// makes, and the templates can put the tray places and install places in the phone's own frame.

#include "platform/core/math.h"

namespace content::layout {

inline constexpr float kBenchTop = 0.95f;
inline constexpr fb::Vec3 kWorkPosition{0.65f, 0.959f, -1.9f};

// Phone poses (children of the level controller's phone-pose holder, by index: contract.h `poses`).
inline constexpr fb::Vec3 kBackUpEuler{270, 0, 0};     // poses 2 and 5
inline constexpr fb::Vec3 kScreenUpEuler{90, 180, 0};  // poses 3 and 4
// The end pose: standing on the bench, screen towards the camera, turning about its own y axis.
inline constexpr fb::Vec3 kEndPosition{0.65f, 1.027f, -1.87f};
inline constexpr fb::Vec3 kEndEuler{0, 180, 0};

// Camera poses (children of CameraMover.poses, by index: contract.h `poses`). In a repair the back cover
// is set aside and later waits 0.15 beside its place for the player to bring it back; the work and
// overview poses stand far enough back for that place to stay on the portrait screen.
struct CameraPose {
    fb::Vec3 position;
    fb::Vec3 euler;
};
// 0: repair with bottom screws, close on the bottom end of the phone.
inline constexpr CameraPose kCameraBottomScrews{{0.65f, 1.17f, -1.72f}, {58, 180, 0}};
// 1: protector start and the screw steps: steeper, up to z = -2.35 beyond the phone's far end.
inline constexpr CameraPose kCameraOverview{{0.65f, 1.56f, -1.48f}, {54, 180, 0}};
// 3: the standing phone from the front (the repair end view uses the same place).
inline constexpr CameraPose kCameraFront{{0.65f, 1.01f, -1.45f}, {0, 180, 0}};
// 4: start of the spray and cleaning jobs and of a repair without bottom screws.
inline constexpr CameraPose kCameraWork{{0.65f, 1.455f, -1.405f}, {45, 180, 0}};

// Beside the phone (world). Screen left is world +x.
inline constexpr fb::Vec3 kTrayCentre{0.728f, kBenchTop, -1.90f};   // parts tray, screen left
inline constexpr fb::Vec3 kBinCentre{0.578f, kBenchTop, -2.04f};    // bin, screen upper right
inline constexpr fb::Vec3 kCoverZoneLeft{0.745f, 0.975f, -1.93f};   // "CoverLeft", screen left
inline constexpr fb::Vec3 kCoverZoneRight{0.555f, 0.975f, -1.93f};  // "CoverRight", screen right
// Where a called tool waits (the tools arrive 0.05 above it).
inline constexpr fb::Vec3 kPresentationPoint{0.705f, 0.952f, -1.835f};

// A point given in the Android phone frame at the work position, in the world (back-up pose).
inline fb::Vec3 worldFromBackUp(fb::Vec3 local) {
    // Pose 2 turns the phone's +y to world -z and its +z to world +y.
    return kWorkPosition + fb::Vec3{local.x, local.z, -local.y};
}
// And back: a world point as a place in the Android phone frame at the work position.
inline fb::Vec3 backUpFromWorld(fb::Vec3 world) {
    const fb::Vec3 d = world - kWorkPosition;
    return {d.x, -d.z, d.y};
}
// A point given in the Android phone frame, in the world when the phone lies screen up (pose 3).
inline fb::Vec3 worldFromScreenUp(fb::Vec3 local) {
    // Pose 3 turns the phone's +y to world -z and its -z (the screen) to world +y.
    return kWorkPosition + fb::Vec3{-local.x, -local.z, -local.y};
}

}  // namespace content::layout
