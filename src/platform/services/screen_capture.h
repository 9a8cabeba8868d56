#pragma once
// Reading the drawn screen back, and PNG files.
//
// A capture request is fulfilled at the end of the frame, after drawing (step 6), so it sees the
// frame as the player sees it; a request made between frames is fulfilled at the end of the next
// one. The pixels come from a `CaptureProvider`: the window backend installs one that reads its
// frame buffer; without one, a headless provider returns a plain grey image of the right size, so
// the flow works the same in tests.
//
// Rectangles are in screen pixels with the origin at the lower left, as everywhere on screen; a
// rectangle reaching outside the screen is cut to it. Pixels are handed over as RGBA, four bytes
// each, rows from the top (the order of `Texture` and of PNG files).

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/ref.h"

namespace fb {

class Engine;
class Services;

struct PixelRect {
    int x = 0;  // lower left corner
    int y = 0;
    int width = 0;
    int height = 0;
};

class CaptureProvider {
  public:
    virtual ~CaptureProvider() = default;
    // Fills `rgba` (rect.width * rect.height * 4 bytes, rows from the top) with what was drawn in
    // `rect`, which lies inside the screen and is not empty. Returns false when it cannot.
    virtual bool readPixels(const PixelRect& rect, std::vector<uint8_t>& rgba) = 0;
};

// Headless: every pixel the same opaque colour.
class PlainCaptureProvider : public CaptureProvider {
  public:
    bool readPixels(const PixelRect& rect, std::vector<uint8_t>& rgba) override;
    uint8_t colour[4] = {200, 200, 200, 255};
};

// The pixels are the callback's to keep: it may move them out (a picture taken inside a frame
// then costs no copy).
using CaptureCallback = std::function<void(std::vector<uint8_t>& rgba, int width, int height)>;

class ScreenCapture : public Object {
  public:
    ScreenCapture(Engine& engine, Services& services);
    ~ScreenCapture() override;

    // The whole screen, or `rect` of it. The callback gets an empty image (0 x 0) when the
    // rectangle misses the screen or the provider fails.
    void requestCapture(CaptureCallback onCaptured);
    void requestCapture(const PixelRect& rect, CaptureCallback onCaptured);

    // Captures the whole screen at the end of the frame and writes it as PNG under `name` in the
    // data folder; `onWritten(ok)` then runs. False at once (and nothing happens) when the name is
    // refused by the data folder.
    bool writeScreenPng(std::string_view name, std::function<void(bool ok)> onWritten = {});

    // Installed by the window backend; null puts the headless provider back. The window backend
    // removes its provider before it closes the window the provider reads.
    void setProvider(std::unique_ptr<CaptureProvider> provider);
    CaptureProvider& provider() { return *provider_; }

    // PNG bytes of an RGBA image (rows from the top); empty when the sizes do not match the pixels.
    static std::vector<uint8_t> encodePng(std::span<const uint8_t> rgba, int width, int height);

  private:
    void capture(std::optional<PixelRect> rect, const CaptureCallback& onCaptured);

    Engine& engine_;
    Services& services_;
    std::unique_ptr<CaptureProvider> provider_;
    Ref<ScreenCapture> self_;
};

}  // namespace fb
