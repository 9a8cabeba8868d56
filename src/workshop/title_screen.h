#pragma once
// The title screen and the loading bar over it: the logo that drops in, the pulsing Play button,
// the fade-out when a level starts, and the loading bar that fills before every reload of the main
// scene. On the main camera's object, beside the level controller.

#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace fb {
class SceneObject;
class RectTransform;
}  // namespace fb

namespace fixbench {

class WorkshopController;

class TitleScreen : public fb::Component {
  public:
    struct SceneRefs {
        fb::Ref<fb::SceneObject> panel;  // the title screen, with a canvas group; also behind the loading bar
        fb::Ref<fb::SceneObject> objects;     // the logo and Play group
        fb::Ref<fb::RectTransform> logo;      // drops to anchored y 31
        fb::Ref<fb::SceneObject> playButton;  // pulses while the title waits
        fb::Ref<fb::SceneObject> loadingBar;  // child 0: its fill image
    };
    SceneRefs refs;

    // The Play button: the guided disassembly levels until three are done, then a workshop level.
    void playPressed();

    void dropLogo();
    void pulsePlayButton();
    // The title screen fades out over 0.5 s and the HUD comes; after the home button it reloads the
    // scene instead.
    void fadeOut();
    void setAlpha(float alpha);
    void fadedOut();
    // The HUD's home and settings buttons, once nothing covers them.
    static void showHud(WorkshopController* level);
    // The title screen comes back with the loading bar, which fills over 2 s; then the scene
    // reloads.
    void showLoading();
    void setLoadingFill(float amount);
    void loadingDone();
};

}  // namespace fixbench
