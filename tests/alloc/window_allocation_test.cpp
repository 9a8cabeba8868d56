// Heap allocations of steady frames in the window: the real game drawn by the GL renderer with
// sound through the mixer, played by the built-in player on the title and in a level of every job,
// after a warm-up. Neither the title nor a level allocates: what a scene can show is uploaded and
// laid out by the renderer when the scene gains it, and sounds play from their clips' own samples.
//
// Only the allocations that the engine's and the game's own code asks for count. The GL driver is
// mostly C and allocates with malloc, which the count never sees, but llvmpipe's shader compiler
// is C++ (LLVM) and its operator new resolves to this program's: an allocation is the program's
// own when the code that called operator new lies in this program (through libstdc++, whose
// strings and functions allocate on their caller's behalf), and the driver's or SDL's otherwise.

#include <memory>
#include <string>

#include "alloc/allocation_count.h"
#include "content/assets/asset_kit.h"
#include "platform/audio/audio.h"
#include "platform/sdl/gl_capture.h"
#include "platform/sdl/gl_renderer.h"
#include "platform/sdl/mixer_audio.h"
#include "platform/sdl/sdl_window.h"
#include "platform/sdl/text_layout.h"
#include "platform/services/services.h"
#include "sdl/gl_fixture.h"
#include "support/autoplay_fixture.h"

namespace {

using fbtest::alloc::Callers;
using fixbench::AutoPlayer;
using fixbench::Job;
using fixbench::WorkshopController;

// The drivers are SDL's offscreen video and dummy sound (sdl/test_environment.cpp). Each launch
// gets a window of its own, opened after the previous engine is gone and closed before
// the next one: the renderer's GL objects belong to one engine's assets.
class WindowAllocations : public fbtest::AutoplayTest {
  protected:
    void TearDown() override {
        AutoplayTest::TearDown();
        window.reset();
    }

    // Launches the game in a window of the game's own size, as app/window_run.cpp does.
    void launchWindowed(std::function<void(fb::Engine&)> beforeLoad = {}) {
        launch(0, [this, beforeLoad](fb::Engine& en) {
            window.reset();
            content::AssetKit::get();
            fb::WindowOptions o;
            o.hidden = true;
            o.vsync = false;
            o.frameCap = false;
            std::string error;
            window = fb::SdlWindow::open(o, error);
            ASSERT_TRUE(window) << error;
            window->renderer().setFont(fbtest::testFont());
            std::unique_ptr<fb::MixerAudioBackend> mixer = fb::MixerAudioBackend::open(error);
            ASSERT_TRUE(mixer) << error;
            en.audio().setBackend(std::move(mixer));
            en.services().capture().setProvider(std::make_unique<fb::GlCaptureProvider>(window->renderer()));
            const fb::WindowMapping& m = window->mapping();
            en.setScreenSize(m.viewport.width, m.viewport.height);
            en.onDraw = [this](fb::Engine& e) {
                const fb::WindowMapping& wm = window->mapping();
                window->renderer().draw(e, wm.viewport, wm.drawableWidth, wm.drawableHeight);
                window->present();
            };
            if (beforeLoad) beforeLoad(en);
        });
    }

    fbtest::alloc::FrameCount countOver(int n, const std::function<bool()>& over = {}) {
        return fbtest::alloc::countFrames(
            n, Callers::OwnCode, [this] { frames(1); }, over);
    }

    std::unique_ptr<fb::SdlWindow> window;
};

TEST_F(WindowAllocations, TheTitleScreenAllocatesNothingPerFrame) {
    launchWindowed();
    frames(120);
    const fbtest::alloc::FrameCount c = countOver(300);
    EXPECT_EQ(c.allocations, 0) << c.framesThatAllocated << " of " << c.frames << " frames allocated\n"
                                << c.where;
}

TEST_F(WindowAllocations, ALevelOfEveryJobAllocatesNothingPerFrame) {
    // As in the headless test: the middle of a level, where tools come and go, sounds and bursts
    // start and labels change; here they are also drawn and heard. A mesh, a texture or a label
    // first shown there was made ready when the level was built (the renderer prepares what the
    // scenes gained before it draws them), a picture that changes while shown (the dirt being
    // scrubbed) goes up again into storage it has, and a sound plays straight from its clip.
    constexpr int kCounted = 300, kAtLeast = 60;
    for (Job job : {Job::Spray, Job::Cleaning, Job::Repair, Job::Passcode, Job::Protector}) {
        SCOPED_TRACE(fixbench::jobName(job));
        records.clear();
        launchWindowed([&](fb::Engine& en) {
            en.settings().setInt("CurrentLvlNo", 3);
            WorkshopController::requestedJob = job;
            WorkshopController::requestedPhone = 2;
            startPlayer(en, 1);
        });
        frames(240);
        ASSERT_TRUE(records.empty()) << "the level ended during the warm-up";
        const fbtest::alloc::FrameCount c = countOver(kCounted, [&] { return !records.empty(); });
        EXPECT_GE(c.frames, kAtLeast);
        EXPECT_EQ(c.allocations, 0) << c.allocations << " allocations in " << c.framesThatAllocated << " of "
                                    << c.frames << " frames\n"
                                    << c.where;
    }
}

// A picture only a hidden object holds goes up when the object first shows: that draw allocates
// nothing of the program's own (its entry was made with the scene). A quad beside it that shows
// from the start has drawn a picture of the same kind first (the driver compiles its shaders for
// a kind of picture at its first draw, whatever the program does).
class HiddenPictures : public fbtest::GlTest {
  protected:
    fb::SceneObject& quad(const char* name, fb::Vec3 at) {
        fb::SceneObject& o = engine->createObject(name);
        o.setPosition(at);
        auto& mr = o.addComponent<fb::MeshRenderer>();
        mr.mesh = fbtest::quadMesh(2);
        auto material = std::make_shared<fb::Material>(name, fb::Color::white(),
                                                       std::make_shared<fb::Texture>(name, 96, 96));
        material->unlit = true;
        mr.setSharedMaterial(material);
        return o;
    }
};

TEST_F(HiddenPictures, APictureOfAHiddenObjectGoesUpAtItsFirstDrawWithoutAllocating) {
    open();
    addCamera(fb::Color::black());
    quad("shown", {-2, 0, 0});
    fb::SceneObject& hidden = quad("hidden", {2, 0, 0});
    hidden.setActive(false);
    for (int i = 0; i < 3; ++i) draw();
    EXPECT_EQ(window->renderer().stats().texturesUploaded, 1);

    hidden.setActive(true);
    const fbtest::alloc::FrameCount count =
        fbtest::alloc::countFrames(1, Callers::OwnCode, [this] { engine->frame(1.0f / 60.0f); });
    EXPECT_EQ(count.allocations, 0) << count.where;
    EXPECT_EQ(window->renderer().stats().texturesUploaded, 2);
    draw();
    EXPECT_TRUE(fbtest::near(atFraction(0.75f, 0.5f), {255, 255, 255, 255}))
        << fbtest::str(atFraction(0.75f, 0.5f));
}

}  // namespace
