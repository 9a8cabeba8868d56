// The demo scene: it builds and runs headless, and drawn offscreen it shows its parts where they
// belong (the header panel, the phone's screen, the button), with the finger turning the phone.

#include "content/demo/demo_scene.h"
#include "gl_fixture.h"
#include "platform/input/input.h"

namespace {

using fbtest::GlTest;
using fbtest::Rgba;

// No window or draw callback is attached to this engine, so only the scene's logic runs. After 200
// frames the sparkles must still be playing, which an effect that ran out sooner would fail.
TEST(DemoScene, RunsHeadlessWithoutAWindow) {
    fb::Engine engine;
    content::demo::registerDemoScene(engine);
    engine.loadSceneNow(content::demo::kDemoSceneIndex);
    engine.runFrames(200);
    EXPECT_NE(engine.find("Phone"), nullptr);
    EXPECT_NE(engine.find("Sparkles")->getComponent<fb::ParticleSystem>(), nullptr);
    EXPECT_TRUE(engine.find("Sparkles")->getComponent<fb::ParticleSystem>()->isPlaying());
}

class DemoDrawn : public GlTest {
  protected:
    void SetUp() override {
        open(270, 480);
        content::demo::registerDemoScene(*engine);
        engine->loadSceneNow(content::demo::kDemoSceneIndex);
        // Both tests start from a scene already in motion; the last of these frames fills the shot
        // that atFraction reads.
        for (int i = 0; i < 5; ++i) draw();
    }
};

TEST_F(DemoDrawn, ShowsTheHeaderThePhoneScreenAndTheButton) {
    const Rgba header = atFraction(0.65f, 0.945f);  // between the title and the coins
    // The channels are summed, so it is their mean that must exceed 235.
    EXPECT_GT(header.r + header.g + header.b, 3 * 235) << "white header " << fbtest::str(header);
    const Rgba screen = atFraction(0.5f, 0.6f);
    EXPECT_GT(screen.b, screen.r) << "the phone's bluish screen " << fbtest::str(screen);
    const Rgba button = atFraction(0.62f, 0.125f);
    EXPECT_GT(button.b, 200) << "the blue button " << fbtest::str(button);
    EXPECT_LT(button.r, 140);
}

TEST_F(DemoDrawn, DraggingTurnsThePhone) {
    fb::SceneObject* phone = engine->find("Phone");
    ASSERT_NE(phone, nullptr);
    const fb::Quat before = phone->localRotation();
    auto& live = engine->input().live();
    live.pointerPress({135, 300});
    draw();
    // Six steps of 10 take the finger from x 135 to 195, with a frame after each so the scene sees
    // a drag and not one jump.
    for (int i = 0; i < 6; ++i) {
        live.pointerMove({135.0f + 10.0f * float(i + 1), 300});
        draw();
    }
    EXPECT_GT(fb::angleBetween(before, phone->localRotation()), 20.0f);
    live.pointerRelease({195, 300});
    // 120 frames of 1/60 second give the phone two seconds to come back.
    for (int i = 0; i < 120; ++i) draw();
    EXPECT_LT(fb::angleBetween(before, phone->localRotation()), 5.0f) << "let go, it settles back";
}

}  // namespace
