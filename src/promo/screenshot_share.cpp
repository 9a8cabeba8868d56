/*
 * Writes a picture into the data folder, polls until the file exists, then hands its name to the
 * share sheet. The invitation path reuses one file name and reports its result to onShareResult,
 * which runs the one-time onShared action. The dated path captures at the end of the frame, saves
 * under a name made from the clock, and shares without listening for a result.
 */
#include "promo/screenshot_share.h"

#include "game/contract.h"
#include "game/links.h"
#include "platform/core/engine.h"
#include "platform/services/services.h"

namespace fixbench {

fb::Ref<ScreenshotShare> ScreenshotShare::instance;
std::function<void()> ScreenshotShare::onShared;

namespace {
constexpr float kPollSeconds = 0.05f;
// The dated picture's hand-off carries no invitation of its own.
constexpr const char* kDatedSubject = "Subject goes here";
constexpr const char* kDatedText = "Hello world!";
}  // namespace

void ScreenshotShare::start() {
    instance = this;
}

void ScreenshotShare::onDestroy() {
    // A later ScreenshotShare may already have taken over `instance`; only the current holder
    // clears it.
    if (instance.get() == this) instance.reset();
}

void ScreenshotShare::shareWithInvitation(const fb::TextureRef& picture, bool toSocialApp) {
    fb::Engine& e = engine();
    auto& folder = e.services().files();
    storeLink = storePageLink(e);
    // A picture left from an earlier share would satisfy waitForFile at once and be sent in place
    // of the new one.
    if (folder.exists(fileName)) folder.remove(fileName);
    if (!picture) {
        // The screen picture may not exist yet when this returns, which is why both routines below
        // wait for the file.
        e.services().capture().writeScreenPng(fileName);
    } else {
        auto png = fb::ScreenCapture::encodePng(picture->rgba, picture->width, picture->height);
        folder.writeBytes(fileName, png);
    }
    if (toSocialApp)
        startRoutine(shareToSocialWhenWritten(fileName));
    else
        startRoutine(shareWhenWritten(fileName));
}

// The name is taken by value because the routine outlives the caller's statement. The check comes
// before the wait, so a file already there costs no delay.
fb::Routine ScreenshotShare::waitForFile(std::string name) {
    while (!engine().services().files().exists(name)) co_await fb::WaitSeconds{kPollSeconds};
}

fb::Routine ScreenshotShare::shareWhenWritten(std::string file) {
    co_await waitForFile(file);
    fb::Engine& e = engine();
    fb::ShareRequest request;
    request.file = file;
    request.subject = e.services().app().productName();
    request.text = std::string(texts::kShareInvitation) + storeLink + "\n";
    // The sheet may answer after this component is destroyed; the Ref then yields null and the
    // result is dropped.
    fb::Ref<ScreenshotShare> self(this);
    e.services().share().share(request, [self](fb::ShareResult result, const std::string& target) {
        if (ScreenshotShare* s = self.get()) s->onShareResult(result, target);
    });
}

fb::Routine ScreenshotShare::shareToSocialWhenWritten(std::string file) {
    co_await waitForFile(file);
    auto& sheet = engine().services().share();
    // Without the app nothing is handed over and no result arrives, so onShared stays set for a
    // later share.
    if (!sheet.isTargetInstalled(packages::kSocialApp)) co_return;
    fb::ShareRequest request;
    request.file = file;
    request.targetApp = packages::kSocialApp;
    fb::Ref<ScreenshotShare> self(this);
    sheet.share(request, [self](fb::ShareResult result, const std::string& target) {
        if (ScreenshotShare* s = self.get()) s->onShareResult(result, target);
    });
}

void ScreenshotShare::onShareResult(fb::ShareResult result, const std::string&) {
    if (result == fb::ShareResult::Shared && onShared) {
        // The action is moved out and the slot cleared before the call, so an action that sets a
        // new onShared does not have it wiped afterwards. Any result other than Shared leaves the
        // slot as it was.
        auto action = std::move(onShared);
        onShared = nullptr;
        action();
    }
}

void ScreenshotShare::shareDatedScreenshot() {
    startRoutine(captureScreen());
}

fb::Routine ScreenshotShare::captureScreen() {
    // Waiting for the end of the frame lets the capture see a finished picture.
    co_await fb::EndOfFrame{};
    fb::Ref<ScreenshotShare> self(this);
    engine().services().capture().requestCapture([self](const std::vector<uint8_t>& rgba, int w, int h) {
        ScreenshotShare* s = self.get();
        if (!s || w <= 0 || h <= 0) return;
        auto picture = std::make_shared<fb::Texture>("screenshot", w, h);
        // Copies the pixels, since the callback only has them by reference and the texture
        // outlives it.
        picture->rgba = rgba;
        s->saveDated(picture);
    });
}

void ScreenshotShare::saveDated(const fb::TextureRef& screenshot) {
    if (!screenshot) return;
    fb::Engine& e = engine();
    std::string name = e.services().clock().format("dd-MM-yyyy_HH:mm:ss") + "_" + fileName;
    auto png = fb::ScreenCapture::encodePng(screenshot->rgba, screenshot->width, screenshot->height);
    e.services().files().writeBytes(name, png);
    startRoutine(handOffWhenWritten(name));
}

fb::Routine ScreenshotShare::handOffWhenWritten(std::string file) {
    co_await waitForFile(file);
    handOff(file);
}

void ScreenshotShare::handOff(const std::string& file) {
    fb::ShareRequest request;
    request.file = file;
    request.subject = kDatedSubject;
    request.text = kDatedText;
    // No callback is passed, so a dated share never triggers onShared.
    engine().services().share().share(request);
}

void ScreenshotShare::clearSavedPictures() {
    auto& folder = engine().services().files();
    for (const std::string& name : folder.list("*.png")) folder.remove(name);
}

}  // namespace fixbench
