#pragma once
// The spray job's customisation, after the cleaning tools: a paint colour (plain swatches with a
// colour picker, or glitter on phones 5 and above) sprayed onto the cover, Done, then a sticker
// from the sticker panel, which the laser fixes. Locked stickers and glitter colours open through
// a rewarded ad.

#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/render/assets.h"

namespace fb {
class SceneObject;
class Image;
class PaintBrush;
}  // namespace fb

namespace fixbench {

class PhoneCustomisation : public fb::Component {
  public:
    struct SceneRefs {
        fb::Ref<fb::SceneObject> sprayPanels;   // child 0 the plain colours, child 1 the glitter colours
        fb::Ref<fb::SceneObject> palette;       // the plain swatch holders; each one's child 0 its colour
        std::vector<fb::Color> paletteColours;  // the swatches' starting colours, by holder index
        fb::Ref<fb::Image> originalPreview;     // the picker's "Original" swatch
        fb::Ref<fb::SceneObject> picker;        // the colour picker dialog
        std::vector<fb::TextureRef> glitterTextures;  // by glitter button index
        fb::Ref<fb::SceneObject> paintCan;            // rack place 2; child 1 its spray
        fb::Ref<fb::SceneObject> doneButton;
        fb::Ref<fb::SceneObject> stickerPanel;
        fb::Ref<fb::SceneObject> laserBadge;  // pulses while the sticker panel is open
        fb::Ref<fb::SceneObject> laserTool;
        fb::Vec3 laserPoint{0, 0, 0};  // where the laser appears
    };
    SceneRefs refs;

    bool glitter = false;                  // this phone sprays glitter
    fb::Ref<fb::SceneObject> colourPanel;  // the panel chosen for this phone
    fb::Ref<fb::PaintBrush> brush;         // the can's brush, taken when the can is called
    bool done = false;                     // the sticker is chosen (or Done without one): no more tools

    // --- the colour choice
    fb::Ref<fb::SceneObject> chosenSwatch;
    fb::Ref<fb::SceneObject> lastSwatch;
    fb::Color originalColour;
    fb::Color initialColour;
    fb::Color glitterTint;
    bool pickerOpen = false;
    bool cancelled = false;                // the picker's Cancel: the next finish reverts the swatch
    fb::Ref<fb::SceneObject> pressedLock;  // the lock whose rewarded ad is running

    // The spray set-up: glitter or plain colours for this phone number.
    void prepareFor(int phoneNumber);
    // The cleaning is over: the first swatch is chosen and the colour panel and Done show.
    void showColourChoice();
    void chooseFirstSwatch();
    void applySprayColour(fb::Color colour);
    // A swatch pressed: it becomes the spray colour; the chosen one pressed again opens the picker.
    void swatchPressed();
    void showPicker(fb::Color start);
    void pickerFinished(fb::Color colour);
    void revertColour();
    void closePicker();
    // Glitter button `index` (0: the default tint) becomes the spray.
    void chooseGlitter(int index);
    // Done: from the colours to the sticker panel, then from the stickers to the end of the job.
    void paintingDone();
    void openStickerPanel();
    void stickerChosen();
    void showLaser();
    void watchAdForSticker();
    void unlockSticker(bool rewarded);
    void watchAdForGlitter();
    void unlockGlitter(bool rewarded);
};

}  // namespace fixbench
