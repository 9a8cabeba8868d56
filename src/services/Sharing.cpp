/*
 * Shares screenshots through the platform's share service, in two flows. ShareScreenshotWithText()
 * writes one fixed file name, and a routine waits for that file before opening the general share
 * or the one aimed at a single app. Screenshot() captures the end of a frame, saves it under a
 * time-stamped name, waits likewise and hands it over. Only the first flow reports its result to
 * ShareCallBack().
 */
#include "services/Sharing.h"

#include "platform/core/engine.h"
#include "platform/services/services.h"
#include "platform/store/settings_store.h"

namespace fixbench {

fb::Ref<Sharing> Sharing::sharing;
// Static, so it belongs to no single component; it is used up by the first successful share.
std::function<void()> Sharing::AppShared;

namespace {
constexpr const char* kSocialApp = "com.facebook.katana";
constexpr float kPollSeconds = 0.05f;

std::string storePageLink(fb::Engine& e) {
    std::string host = e.settings().getString("store.webHost", "https://play.google.com");
    return host + "/store/apps/details?id=" + e.services().app().applicationId();
}
}  // namespace

float Sharing::width() const {
    return float(engine().screenWidth());
}
float Sharing::height() const {
    return float(engine().screenHeight());
}

void Sharing::start() {
    sharing = this;
}

void Sharing::onDestroy() {
    // A component that has since been replaced by a newer one must not clear the newer one's
    // entry.
    if (sharing.get() == this) sharing.reset();
}

void Sharing::ShareScreenshotWithText(const fb::TextureRef& texture, bool isFB) {
    fb::Engine& e = engine();
    auto& files = e.services().files();
    // Kept in a member because delayedShare() reads it only after its wait.
    url = storePageLink(e);
    // An old file under the same name would end the wait at once and could be shared in place of
    // the new picture.
    if (files.exists(ScreenshotName)) files.remove(ScreenshotName);
    if (!texture) {
        e.services().capture().writeScreenPng(ScreenshotName);
    } else {
        auto png = fb::ScreenCapture::encodePng(texture->rgba, texture->width, texture->height);
        files.writeBytes(ScreenshotName, png);
    }
    if (isFB)
        startRoutine(DelayedFacebookShare(ScreenshotName));
    else
        startRoutine(delayedShare(ScreenshotName));
}

// Looks every 0.05 s and ends only when the file exists. The name is taken by value because the
// routine outlives the call that started it.
fb::Routine Sharing::waitForFile(std::string name) {
    while (!engine().services().files().exists(name)) co_await fb::WaitSeconds{kPollSeconds};
}

fb::Routine Sharing::delayedShare(std::string path) {
    co_await waitForFile(path);
    fb::Engine& e = engine();
    fb::ShareRequest request;
    request.file = path;
    request.subject = e.services().app().productName();
    request.text = "Explore and release your Inner artist as did I\n" + url + "\n";
    fb::Ref<Sharing> self(this);
    e.services().share().share(request, [self](fb::ShareResult result, const std::string& target) {
        if (Sharing* s = self.get()) s->ShareCallBack(result, target);
    });
}

fb::Routine Sharing::DelayedFacebookShare(std::string path) {
    co_await waitForFile(path);
    auto& sheet = engine().services().share();
    // Without the target app the routine ends here: nothing is shared and ShareCallBack() is not
    // called.
    if (!sheet.isTargetInstalled(kSocialApp)) co_return;
    fb::ShareRequest request;
    request.file = path;
    request.targetApp = kSocialApp;
    fb::Ref<Sharing> self(this);
    sheet.share(request, [self](fb::ShareResult result, const std::string& target) {
        if (Sharing* s = self.get()) s->ShareCallBack(result, target);
    });
}

void Sharing::ShareCallBack(fb::ShareResult result, const std::string&) {
    if (result == fb::ShareResult::Shared && AppShared) {
        // Moved out and cleared before the call, so it runs once, and an action that sets a new
        // `AppShared` does not have it wiped afterwards.
        auto action = std::move(AppShared);
        AppShared = nullptr;
        action();
    }
}

void Sharing::Screenshot() {
    startRoutine(GetScreenshot());
}

fb::Routine Sharing::GetScreenshot() {
    // Waits until the frame has been drawn, so the capture shows it complete.
    co_await fb::EndOfFrame{};
    fb::Ref<Sharing> self(this);
    engine().services().capture().requestCapture([self](const std::vector<uint8_t>& rgba, int w, int h) {
        Sharing* s = self.get();
        // The capture may answer after the component is gone, or with an empty picture; neither is
        // saved.
        if (!s || w <= 0 || h <= 0) return;
        auto tex = std::make_shared<fb::Texture>("screenshot", w, h);
        tex->rgba = rgba;
        s->Save_Screenshot(tex);
    });
}

void Sharing::Save_Screenshot(const fb::TextureRef& screenshot) {
    if (!screenshot) return;
    fb::Engine& e = engine();
    // The time stamp keeps earlier screenshots, unlike the fixed name of the other flow.
    std::string name = e.services().clock().format("dd-MM-yyyy_HH:mm:ss") + "_" + ScreenshotName;
    auto png = fb::ScreenCapture::encodePng(screenshot->rgba, screenshot->width, screenshot->height);
    e.services().files().writeBytes(name, png);
    startRoutine(DelayedShare_Image(name));
}

fb::Routine Sharing::DelayedShare_Image(std::string path) {
    co_await waitForFile(path);
    Handoff_Image(path);
}

void Sharing::Handoff_Image(const std::string& screenShotPath) {
    fb::ShareRequest request;
    request.file = screenShotPath;
    request.subject = "Subject goes here";
    request.text = "Hello world!";
    engine().services().share().share(request);
}

// Removes every PNG the file service lists, not just the ones saved by this component.
void Sharing::Clear_SavedScreenShots() {
    auto& files = engine().services().files();
    for (const std::string& name : files.list("*.png")) files.remove(name);
}

}  // namespace fixbench
