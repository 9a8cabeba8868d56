#pragma once
// The level HUD's settings drop-down with the sound and music switches, the like-us link and the
// practice lock, the settings pop-up, and the toast. The switches are saved at once and applied
// again at every start of the main scene; the practice lock is UI only and saves nothing.

#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/render/assets.h"
#include "platform/tween/fluent.h"

namespace fb {
class SceneObject;
}

namespace fixbench {

class PatternLock;

class SettingsMenu : public fb::Component {
  public:
    struct SceneRefs {
        fb::Ref<fb::SceneObject> panel;   // the drop-down: local scale y 0 rolled up, 1 down
        fb::Ref<fb::SceneObject> button;  // the HUD's settings button
        fb::Ref<fb::SceneObject> soundSwitch;
        fb::Ref<fb::SceneObject> musicSwitch;
        std::vector<fb::SpriteRef> soundIcons;  // 0 off, 1 on
        std::vector<fb::SpriteRef> musicIcons;  // 0 off, 1 on
        fb::Ref<fb::SceneObject> toast;         // child 0 its text
        fb::Ref<fb::SceneObject> patternLockSwitch;
        fb::Ref<fb::SceneObject> patternLockOverlay;  // the full-screen practice lock
        fb::Ref<PatternLock> patternLock;
        // The comfort switches: their discs show on (full colour) or off (faded).
        fb::Ref<fb::SceneObject> captionsSwitch;
        fb::Ref<fb::SceneObject> motionSwitch;
    };
    SceneRefs refs;

    bool collapsed = true;  // the drop-down is rolled up

    // The saved "Sound" and "Music" switches, onto the switch pictures and the sound player, and
    // the comfort switches. A saved value other than 0 is on.
    void applySavedSwitches();
    void toggleSound();
    void toggleMusic();
    void toggleCaptions();
    void toggleReducedMotion();

    // The settings button: the drop-down rolls down or up.
    void togglePanel();
    // The drop-down rolls to local scale y `scale` over 0.5 s.
    void rollTo(float scale);
    // Rolled up at once (a level starts or is left).
    void collapseNow();
    // Rolled up when it is down (the end of a job, a press beside it).
    void collapseIfDown();

    // The settings as a pop-up: the level's objects ignore presses while it is open.
    void openPopup();
    void closePopup(fb::SceneObject* popup);
    void hidePopup();

    // The practice lock over the whole screen, a fresh grid each time; the level's objects ignore
    // presses while it is open, as with the pop-up.
    void openPatternLock();
    void closePatternLock();

    void showToast(const std::string& text, float seconds);
    void hideToast();
    // The studio's social page.
    void likeUs();

  private:
    void applySound(int value);
    void applyMusic(int value);
    void applyComfort();
    fb::tw::Tween roll_;
    float rollTarget_ = 0;  // where the drop-down is rolling or rolled to: 0 up, 1 down
};

}  // namespace fixbench
