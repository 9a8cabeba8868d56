/*
 * Delivers the drawn screen as pixels or as a PNG file. A request only queues work for the end of
 * the frame; there the rectangle is cut to the screen, the provider fills the pixels, and the
 * callback receives them. Writing a PNG is built on the same request, with encoding and storage
 * done in its callback. Queued work holds a reference to this object and checks it before use.
 */
#include "platform/services/screen_capture.h"

#include <stb_image_write.h>

#include <algorithm>
#include <cstring>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/services/data_folder.h"
#include "platform/services/services.h"
#include "platform/store/text_encoding.h"

namespace fb {

bool PlainCaptureProvider::readPixels(const PixelRect& rect, std::vector<uint8_t>& rgba) {
    // One row made pixel by pixel and appended row after row: a capture runs inside a frame, and
    // this writes the image once.
    std::vector<uint8_t> row(size_t(rect.width) * 4);
    // The row length is a multiple of four, so each copy of one RGBA pixel stays inside it.
    for (size_t i = 0; i < row.size(); i += 4) std::memcpy(&row[i], colour, 4);
    rgba.clear();
    rgba.reserve(row.size() * size_t(rect.height));
    for (int y = 0; y < rect.height; ++y) rgba.insert(rgba.end(), row.begin(), row.end());
    return true;
}

ScreenCapture::ScreenCapture(Engine& engine, Services& services)
    : engine_(engine),
      services_(services),
      provider_(std::make_unique<PlainCaptureProvider>()),
      self_(this) {}

ScreenCapture::~ScreenCapture() = default;

void ScreenCapture::setProvider(std::unique_ptr<CaptureProvider> provider) {
    // `provider_` is never left null, which `capture` and `provider()` rely on.
    provider_ = provider ? std::move(provider) : std::make_unique<PlainCaptureProvider>();
}

void ScreenCapture::requestCapture(CaptureCallback onCaptured) {
    // If this object is gone by the end of the frame, nothing is captured and the callback does
    // not run.
    engine_.atEndOfFrame([self = self_, cb = std::move(onCaptured)] {
        if (ScreenCapture* s = self.get()) s->capture(std::nullopt, cb);
    });
}

void ScreenCapture::requestCapture(const PixelRect& rect, CaptureCallback onCaptured) {
    engine_.atEndOfFrame([self = self_, rect, cb = std::move(onCaptured)] {
        if (ScreenCapture* s = self.get()) s->capture(rect, cb);
    });
}

void ScreenCapture::capture(std::optional<PixelRect> asked, const CaptureCallback& onCaptured) {
    // The screen size is read now, at the end of the frame, not when the request was made.
    const int sw = engine_.screenWidth(), sh = engine_.screenHeight();
    PixelRect r = asked.value_or(PixelRect{0, 0, sw, sh});
    // The sums use `long`, which where it is 64 bits wide keeps `x + width` from overflowing an
    // int. On a 100-pixel-wide screen, x = -10 with width 30 gives 0 to 20, so 20 columns remain.
    const long x0 = std::max<long>(0, r.x), y0 = std::max<long>(0, r.y);
    const long x1 = std::min<long>(sw, long(r.x) + r.width), y1 = std::min<long>(sh, long(r.y) + r.height);
    std::vector<uint8_t> rgba;
    // The rectangle misses the screen or has no area. The provider is not asked, since it is
    // promised a rectangle that is not empty.
    if (x1 <= x0 || y1 <= y0) {
        if (onCaptured) onCaptured(rgba, 0, 0);
        return;
    }
    const PixelRect clipped{int(x0), int(y0), int(x1 - x0), int(y1 - y0)};
    // The size is checked as well as the result, so a callback can rely on width * height * 4
    // bytes.
    if (!provider_->readPixels(clipped, rgba) ||
        rgba.size() != size_t(clipped.width) * size_t(clipped.height) * 4) {
        logWarning("screen capture of %dx%d failed", clipped.width, clipped.height);
        // The provider may have filled part of the buffer before failing; the callback must see an
        // empty image.
        rgba.clear();
        if (onCaptured) onCaptured(rgba, 0, 0);
        return;
    }
    if (onCaptured) onCaptured(rgba, clipped.width, clipped.height);
}

bool ScreenCapture::writeScreenPng(std::string_view name, std::function<void(bool)> onWritten) {
    // Checked before anything is queued, so on a refusal `onWritten` never runs and the false
    // return is the only answer.
    if (auto why = DataFolder::checkName(name)) {
        logWarning("not capturing to '%s': %s", printable(name).c_str(), why->c_str());
        return false;
    }
    // The data folder is looked up when the capture is written: the services may have replaced it.
    requestCapture([self = self_, file = std::string(name), done = std::move(onWritten)](
                       std::vector<uint8_t>& rgba, int w, int h) {
        bool ok = false;
        ScreenCapture* s = self.get();
        // A failed capture arrives as 0 x 0 and skips the encoding; `done` is then told false.
        if (s && w > 0 && h > 0) {
            std::vector<uint8_t> png = encodePng(rgba, w, h);
            ok = !png.empty() && s->services_.files().writeBytes(file, png);
        }
        if (done) done(ok);
    });
    return true;
}

// Sides may be at most 32768, which keeps the row stride passed below at 131072 bytes or less,
// well inside an int.
std::vector<uint8_t> ScreenCapture::encodePng(std::span<const uint8_t> rgba, int width, int height) {
    std::vector<uint8_t> out;
    if (width <= 0 || height <= 0 || width > (1 << 15) || height > (1 << 15) ||
        rgba.size() != size_t(width) * size_t(height) * 4)
        return out;
    // The library takes a plain function pointer, so the lambda captures nothing and gets the
    // vector through `context`. It appends, so output in several pieces also works.
    auto sink = [](void* context, void* data, int size) {
        auto* bytes = static_cast<std::vector<uint8_t>*>(context);
        auto* p = static_cast<const uint8_t*>(data);
        bytes->insert(bytes->end(), p, p + size);
    };
    // On failure, bytes already received are discarded, so a partial PNG is never returned.
    if (!stbi_write_png_to_func(sink, &out, width, height, 4, rgba.data(), width * 4)) out.clear();
    return out;
}

}  // namespace fb
