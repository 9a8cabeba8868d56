#pragma once
// The passcode level's on-screen keyboard on the main canvas: digits, three rows of letters and
// shift, above the ad strip. It stays hidden until a passcode lock screen takes it.

namespace fb {
class Engine;
class SceneObject;
}  // namespace fb

namespace content {

// Returns the keyboard's object (inactive).
fb::SceneObject& buildPasscodeKeyboard(fb::Engine& e, fb::SceneObject& canvas);

}  // namespace content
