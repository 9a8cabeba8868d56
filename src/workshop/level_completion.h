#pragma once
// The end of a workshop level: the deliver panel over the finished, spinning phone; Deliver takes
// its picture and opens the completion panel with stars, the turning burst, praise and the Next,
// restart and share buttons; the level counters advance and the completion event is sent. At the
// passcode slot of the first job cycle a rate-us panel may come first.

#include <array>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/render/assets.h"
#include "platform/schedule/routine.h"

namespace fb {
class SceneObject;
class Text;
class RawImage;
}  // namespace fb

namespace fixbench {

class LevelCompletion : public fb::Component {
  public:
    struct SceneRefs {
        fb::Ref<fb::SceneObject> light;          // turns to the end light
        fb::Ref<fb::SceneObject> endBackdrop;    // the light bands behind the finished phone
        fb::Ref<fb::SceneObject> celebration;    // confetti
        fb::Ref<fb::SceneObject> deliverPanel;   // child 0 the frame, whose child 0 pops in
        fb::Ref<fb::SceneObject> completePanel;  // child 0 its frame
        fb::Ref<fb::SceneObject> stars;          // children pop in one after another
        fb::Ref<fb::SceneObject> banner;         // "LEVEL COMPLETE"
        fb::Ref<fb::SceneObject> burst;          // turns behind the picture
        fb::Ref<fb::Text> praise;
        fb::Ref<fb::SceneObject> buttons;    // child 0 Next
        fb::Ref<fb::RawImage> picture;       // the finished phone, taken at Deliver
        fb::Ref<fb::SceneObject> ratePanel;  // child 0 the frame; its child 2 the stars
        fb::TextureRef shareIcon;            // shared instead of the screen when set
    };
    SceneRefs refs;
    // The praise the panel picks from.
    static constexpr std::array<const char*, 8> kPraise = {"Good Job!",    "Amazing!",    "Brilliant!",
                                                           "Awesome!",     "Incredible!", "Stunning!",
                                                           "Spectacular!", "Fantastic!"};
    float starDelay = 0.3f;  // between two stars popping in

    // The job is finished: the deliver panel opens, the skip tab and the HUD go.
    void openDeliverPanel();
    // Deliver: the completion panel opens and the picture is taken at the end of this frame.
    void deliver();
    // The completion panel comes after 1 s, or the rate-us panel first when it is due.
    void openCompletePanel();
    void showCompletePanel();
    // The job counter moves on (unless it is held).
    void advanceJobCounter();
    fb::Routine capturePicture();
    void captureAgain();

    void popIn(fb::SceneObject* object, float delay = 0);
    void openPanel(fb::SceneObject* panel);
    void popStars();
    void bannerIn();
    void spinBurst(fb::SceneObject* burst);
    void spinBurstAgain();
    void praiseIn();
    void buttonsIn();
    void hidePraise();
    void setBannerFill(float amount);

    void openRatePanel();
    void popRateStars();
    void popStarsUnder(fb::SceneObject* holder);
    void closeRatePanel();
    void rate();
    void share();
};

}  // namespace fixbench
