#pragma once
// Shares a picture: writes it as a PNG into the app's data folder and, once the file is there,
// hands it to the share sheet with the invitation text and the store link. Callers reach it through
// `instance`; it lives on an object of the main scene.

#include <functional>
#include <string>

#include "game/contract.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/render/assets.h"
#include "platform/services/share_sheet.h"

namespace fixbench {

class ScreenshotShare : public fb::Component {
  public:
    static fb::Ref<ScreenshotShare> instance;
    // Run once after the next successful share, then cleared.
    static std::function<void()> onShared;

    std::string fileName = files::kScreenshot;  // the picture's name in the data folder
    std::string storeLink;                      // taken when a share starts

    void start() override;
    void onDestroy() override;

    // Shares `picture` (or, without one, the screen as drawn at the end of this frame) with the
    // invitation; `toSocialApp` sends it to the social app alone, when that app is installed.
    void shareWithInvitation(const fb::TextureRef& picture, bool toSocialApp = false);
    // Captures the screen, saves it under a dated name and hands it on.
    void shareDatedScreenshot();
    void saveDated(const fb::TextureRef& screenshot);
    void handOff(const std::string& file);
    // Deletes every PNG in the data folder.
    void clearSavedPictures();
    void onShareResult(fb::ShareResult result, const std::string& target);

    fb::Routine shareWhenWritten(std::string file);
    fb::Routine shareToSocialWhenWritten(std::string file);
    fb::Routine captureScreen();
    fb::Routine handOffWhenWritten(std::string file);

  private:
    fb::Routine waitForFile(std::string name);
};

}  // namespace fixbench
