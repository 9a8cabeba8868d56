#pragma once
// Shares a picture: writes it as PNG into the app's data folder and hands the file to the share
// sheet with the invitation text and the store link. Callers reach it through `sharing`.

#include <functional>
#include <string>

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/render/assets.h"
#include "platform/services/share_sheet.h"

namespace fixbench {

class Sharing : public fb::Component {
  public:
    static fb::Ref<Sharing> sharing;
    // Run once after a successful share, then cleared.
    static std::function<void()> AppShared;

    std::string ScreenshotName = "screenshot.png";
    std::string url;

    float width() const;
    float height() const;

    void start() override;
    void onDestroy() override;

    // Shares `texture` (or, without one, the screen as drawn at the end of this frame).
    void ShareScreenshotWithText(const fb::TextureRef& texture, bool isFB = false);
    void Screenshot();
    void Save_Screenshot(const fb::TextureRef& screenshot);
    void Handoff_Image(const std::string& screenShotPath);
    void Clear_SavedScreenShots();
    void ShareCallBack(fb::ShareResult result, const std::string& shareTarget);

    fb::Routine delayedShare(std::string path);
    fb::Routine DelayedFacebookShare(std::string path);
    fb::Routine GetScreenshot();
    fb::Routine DelayedShare_Image(std::string path);

  private:
    fb::Routine waitForFile(std::string name);
};

}  // namespace fixbench
