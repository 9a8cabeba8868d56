#pragma once
// Screen captures for the capture service, read from what the renderer last drew.
//
// The capture service asks at the end of the frame (after drawing, before the window shows the
// frame), so the pixels read are the frame the player is about to see. The provider refers to the
// renderer it reads; the window run removes the provider from the service before the window (and
// with it the renderer) closes.

#include "platform/services/screen_capture.h"

namespace fb {

class GlRenderer;

class GlCaptureProvider final : public CaptureProvider {
  public:
    explicit GlCaptureProvider(GlRenderer& renderer) : renderer_(renderer) {}
    bool readPixels(const PixelRect& rect, std::vector<uint8_t>& rgba) override;

  private:
    GlRenderer& renderer_;
};

}  // namespace fb
