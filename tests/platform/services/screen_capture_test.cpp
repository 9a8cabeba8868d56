// Screen capture at the end of the frame, clipping to the screen, and PNG encoding.

#include "platform/services/screen_capture.h"

#include <stb_image.h>

#include "services_fixture.h"
#include "support/log_watch.h"

namespace {

using fb::PixelRect;
using fb::ScreenCapture;

// Asks a headless engine for screen captures, runs a frame and checks the size, the pixels and the
// moment at which the callback gets them. The callback doesn't run inside the request but in the
// next frame, and the provider is asked only for the part of the rectangle that lies on the
// screen. Tests therefore set the screen size first, and keep the variables their callbacks write
// to alive until the frame has run. Encoded pictures are decoded again with stb_image to compare
// them with their source.
class Capture : public fbtest::ServicesTest {
  protected:
    void SetUp() override {
        ServicesTest::SetUp();
        boot(false);
    }
};

// Reports the rectangle it was asked for and fills each pixel with its position in it.
struct PositionProvider : fb::CaptureProvider {
    // Borrowed from the test, which reads it after each frame; the provider itself is handed over
    // to the capture service.
    std::vector<PixelRect>* asked;
    explicit PositionProvider(std::vector<PixelRect>* a) : asked(a) {}
    bool readPixels(const PixelRect& r, std::vector<uint8_t>& rgba) override {
        asked->push_back(r);
        // Pixels are appended below, so anything already in the buffer would shift them.
        rgba.clear();
        // Red holds the column and green the row, counted from the corner of the rectangle and not
        // of the screen. Both wrap at 256, so column 300 is stored as 44.
        for (int row = 0; row < r.height; ++row)
            for (int col = 0; col < r.width; ++col)
                rgba.insert(rgba.end(), {uint8_t(col), uint8_t(row), 0, 255});
        return true;
    }
};

TEST_F(Capture, ARequestIsFulfilledAtTheEndOfTheFrameWithTheScreenSize) {
    e().setScreenSize(108, 192);
    int calls = 0;
    int phase = -1, w = 0, h = 0;
    size_t bytes = 0;
    svc().capture().requestCapture([&](const std::vector<uint8_t>& rgba, int width, int height) {
        ++calls;
        // Sampled inside the callback, since the test body goes on only after the frame is over.
        phase = e().framePhase();
        w = width;
        h = height;
        bytes = rgba.size();
    });
    EXPECT_EQ(calls, 0);
    frames(1);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(phase, 6);
    EXPECT_EQ(w, 108);
    EXPECT_EQ(h, 192);
    // Four bytes per pixel: 108 * 192 * 4 = 82944.
    EXPECT_EQ(bytes, size_t(108 * 192 * 4));
    frames(1);
    // A request is served once; a further frame must not call back again.
    EXPECT_EQ(calls, 1);
}

TEST_F(Capture, RectanglesAreCutToTheScreenBeforeTheProviderSeesThem) {
    struct Case {
        const char* name;
        PixelRect rect;
        PixelRect expected;  // width 0: nothing to capture
    };
    // The completion picture: 80 % x 45 % from (10 %, 32 %) of a 1000 x 2000 screen.
    const std::vector<Case> cases = {
        {"inside", {100, 640, 800, 900}, {100, 640, 800, 900}},
        {"over the right and top", {900, 1900, 300, 300}, {900, 1900, 100, 100}},
        {"over the left and bottom", {-50, -20, 100, 40}, {0, 0, 50, 20}},
        {"wholly outside", {1000, 0, 10, 10}, {0, 0, 0, 0}},
        {"empty", {10, 10, 0, 5}, {0, 0, 0, 0}},
    };
    e().setScreenSize(1000, 2000);
    std::vector<PixelRect> asked;
    svc().capture().setProvider(std::make_unique<PositionProvider>(&asked));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        asked.clear();
        // Starting at -1 tells a callback that never ran from one that reported a size of 0.
        int w = -1, h = -1;
        std::vector<uint8_t> got;
        svc().capture().requestCapture(c.rect, [&](const std::vector<uint8_t>& rgba, int width, int height) {
            got = rgba;
            w = width;
            h = height;
        });
        frames(1);
        EXPECT_EQ(w, c.expected.width);
        EXPECT_EQ(h, c.expected.height);
        if (c.expected.width == 0) {
            // With nothing to capture the provider is not asked, yet the callback still runs, with
            // size 0 x 0 and no pixels, so a caller is not left waiting.
            EXPECT_TRUE(asked.empty());
            EXPECT_TRUE(got.empty());
            continue;
        }
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0].x, c.expected.x);
        EXPECT_EQ(asked[0].y, c.expected.y);
        EXPECT_EQ(asked[0].width, c.expected.width);
        EXPECT_EQ(asked[0].height, c.expected.height);
        ASSERT_EQ(got.size(), size_t(w) * h * 4);
        // The provider's pixels are handed on as they are: pixel (2, 1) of the rows from the top.
        if (w > 2 && h > 1) {
            // For the rectangle 100 wide this is byte (100 + 2) * 4 = 408: red must hold column 2
            // and green row 1.
            EXPECT_EQ(got[(size_t(1) * w + 2) * 4 + 0], 2);
            EXPECT_EQ(got[(size_t(1) * w + 2) * 4 + 1], 1);
        }
    }
}

TEST_F(Capture, WriteScreenPngPutsADecodablePictureInTheDataFolder) {
    fbtest::ExpectLog expected("not capturing to");
    e().setScreenSize(40, 30);
    bool done = false, ok = false;
    ASSERT_TRUE(svc().capture().writeScreenPng("screenshot.png", [&](bool result) {
        done = true;
        ok = result;
    }));
    // A true result only means the request was accepted; the file appears once the frame has run.
    EXPECT_FALSE(svc().files().exists("screenshot.png"));
    frames(1);
    ASSERT_TRUE(done);
    EXPECT_TRUE(ok);
    auto png = svc().files().readBytes("screenshot.png");
    ASSERT_TRUE(png);
    int w = 0, h = 0, n = 0;
    // The last argument asks for four channels whatever the file holds, so px[3] is the alpha of
    // the first pixel. The buffer belongs to the caller and is released with stbi_image_free.
    unsigned char* px = stbi_load_from_memory(png->data(), int(png->size()), &w, &h, &n, 4);
    ASSERT_NE(px, nullptr);
    EXPECT_EQ(w, 40);
    EXPECT_EQ(h, 30);
    EXPECT_EQ(px[0], 200);
    EXPECT_EQ(px[3], 255);
    stbi_image_free(px);

    testing::internal::CaptureStderr();
    // A bad name is refused at once. The frame that follows shows that nothing was queued, since
    // the folder still holds only the first picture.
    EXPECT_FALSE(svc().capture().writeScreenPng("../screenshot.png"));
    testing::internal::GetCapturedStderr();
    frames(1);
    EXPECT_EQ(svc().files().list("*"), std::vector<std::string>{"screenshot.png"});
}

TEST(CapturePng, EncodingKeepsEveryPixelInRowOrderAndRefusesWrongSizes) {
    const std::vector<uint8_t> rgba = {
        255, 0, 0, 255, 0,   255, 0,   255, 0,  0,  255, 255,  // top row: red, green, blue
        0,   0, 0, 0,   255, 255, 255, 128, 10, 20, 30,  40,   // bottom row
    };
    auto png = ScreenCapture::encodePng(rgba, 3, 2);
    ASSERT_FALSE(png.empty());
    int w = 0, h = 0, n = 0;
    unsigned char* px = stbi_load_from_memory(png.data(), int(png.size()), &w, &h, &n, 4);
    ASSERT_NE(px, nullptr);
    // The 24 bytes are 3 * 2 pixels of four bytes. Partly transparent pixels are included, so
    // colours scaled by their alpha would show up as a difference.
    EXPECT_EQ(std::vector<uint8_t>(px, px + 24), rgba);
    stbi_image_free(px);

    // The 24 bytes fit 3 x 2 only: 2 x 2 needs 16 and 3 x 3 needs 36.
    EXPECT_TRUE(ScreenCapture::encodePng(rgba, 2, 2).empty());
    EXPECT_TRUE(ScreenCapture::encodePng(rgba, 3, 3).empty());
    EXPECT_TRUE(ScreenCapture::encodePng(rgba, 0, 2).empty());
    // The product of -3 and -2 is 6, the right number of pixels, so the signs must be checked as
    // well as the size.
    EXPECT_TRUE(ScreenCapture::encodePng(rgba, -3, -2).empty());
}

}  // namespace
