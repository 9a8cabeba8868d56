#pragma once
// The tutorial of the very first disassembly level: five steps (tap the phone, take the back cover
// off, take the damaged part out, put the new part in, put the back cover on). For each step a
// banner slides a short instruction across the screen, the object to handle pulses green, and the
// colliders of what may be handled next are switched on.
//
// The step number is `DisassemblyState::tutorialStep()`, kept in the settings store. Every start
// of the level begins again at step 0; the pieces that complete a step raise it by one and call
// `selectStep`. Nothing shows while `DisassemblyState::tutorialOn` is false.
//
// Our rule: with the tutorial off, the start leaves the new part's and the new back cover's
// colliders on. Only the tutorial's steps switch them on again, so switching them off with no
// tutorial to follow would leave a level that cannot be finished. With the tutorial on they start
// off and come on at steps 3 and 4.

#include <string>

#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace fb {
class Collider;
class RectTransform;
class Text;
}  // namespace fb

namespace fixbench {

class TutorialHighlight;

class TutorialGuide : public fb::Component {
  public:
    // The instructions, steps 0 to 4.
    static constexpr const char* kTapDevice = "Tap on Mobile";
    static constexpr const char* kRemoveBackCover = "Remove Back Cover";
    static constexpr const char* kRemoveDamagedPart = "Remove Damage Part";
    static constexpr const char* kPlaceNewPart = "Place New Part";
    static constexpr const char* kAttachBackCover = "Attach Back Cover";
    static constexpr int kStepCount = 5;

    // The banner's anchored x: off screen to one side at rest, shown, off to the other side.
    static constexpr float kBannerRest = -1100.0f;
    static constexpr float kBannerShown = 0.0f;
    static constexpr float kBannerGone = 1100.0f;

    // The tutorial of the running level; set before its first frame.
    static fb::Ref<TutorialGuide> instance;

    struct SceneRefs {
        fb::Ref<fb::RectTransform> banner;  // rests at anchored x -1100, inactive
        fb::Ref<fb::Text> bannerText;
        fb::Ref<TutorialHighlight> device;        // step 0
        fb::Ref<TutorialHighlight> backCover;     // step 1
        fb::Ref<TutorialHighlight> damagedPart;   // step 2
        fb::Ref<TutorialHighlight> newPart;       // step 3
        fb::Ref<TutorialHighlight> newBackCover;  // step 4
        fb::Ref<fb::Collider> newPartInside;      // switched off at step 4
    };
    SceneRefs refs;

    // The instruction of the latest hint.
    std::string currentText;

    // Sets the step back to 0, shows its hint and (with the tutorial on) switches the new part's
    // and the new back cover's colliders off.
    void start() override;
    void onDestroy() override;

    // Shows the hint and the highlight of the current step and switches the colliders it names;
    // at step 5 or later the last highlight stops and nothing more is shown.
    void selectStep();
    // The banner comes in after 0.6 s and 0.3 s of sliding, stays readable for 1.2 s and is gone
    // 2.4 s after the call, back at rest with its text cleared. A hint still running from an
    // earlier call goes on beside it.
    void showHint(const char* text);
};

}  // namespace fixbench
