#pragma once
// A hidden window with a GL ES 3.0 context (SDL's offscreen driver when no display is set), an
// engine whose screen is the window's viewport, and helpers to draw one frame and read its pixels.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "platform/core/engine.h"
#include "platform/render/assets.h"
#include "platform/render/camera.h"
#include "platform/render/render_model.h"
#include "platform/sdl/gl_renderer.h"
#include "platform/sdl/sdl_window.h"
#include "platform/sdl/text_layout.h"
#include "platform/ui/ui.h"

namespace fbtest {

struct Rgba {
    int r, g, b, a;
};

inline std::shared_ptr<const fb::FontAtlas> testFont() {
    static std::shared_ptr<const fb::FontAtlas> font = [] {
        std::string error;
        std::shared_ptr<const fb::FontAtlas> f =
            fb::FontAtlas::load(fb::kDefaultFontPath, fb::kDefaultBoldFontPath, error);
        EXPECT_TRUE(f) << error;
        return f;
    }();
    return font;
}

class GlTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        // Offscreen unless the caller chose a driver (CTest sets it; a developer may use X).
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
    }

    void TearDown() override {
        engine.reset();
        window.reset();
    }

    // Opens a window of w x h units; the engine's screen is its letterboxed viewport.
    void open(int w = 270, int h = 480) {
        fb::WindowOptions o;
        o.width = w;
        o.height = h;
        o.hidden = true;
        o.vsync = false;
        o.frameCap = false;
        o.resizable = false;
        std::string error;
        window = fb::SdlWindow::open(o, error);
        ASSERT_TRUE(window) << error;
        window->renderer().setFont(testFont());
        engine = std::make_unique<fb::Engine>(fb::EngineConfig{});
        const auto& vp = window->mapping().viewport;
        engine->setScreenSize(vp.width, vp.height);
        engine->onDraw = [this](fb::Engine& e) {
            const auto& m = window->mapping();
            window->renderer().draw(e, m.viewport, m.drawableWidth, m.drawableHeight);
        };
    }

    // A camera at (0, 0, -10) looking along +Z with a flat background.
    fb::Camera& addCamera(fb::Color background = fb::Color::rgb8(40, 40, 40), float fov = 60) {
        fb::SceneObject& o = engine->createObject("Main Camera");
        o.setTag("MainCamera");
        o.setPosition({0, 0, -10});
        auto& c = o.addComponent<fb::Camera>();
        c.backgroundColor = background;
        c.fieldOfView = fov;
        return c;
    }

    // An overlay canvas spanning the reference canvas.
    fb::SceneObject& addCanvas() {
        fb::SceneObject& o = engine->createObject("Canvas");
        o.addComponent<fb::Canvas>();
        o.addComponent<fb::RectTransform>();
        return o;
    }

    // A UI element centred at `pos` (reference pixels from the canvas centre) of `size`.
    fb::SceneObject& addElement(fb::SceneObject& parent, fb::Vec2 pos, fb::Vec2 size,
                                const char* name = "el") {
        fb::SceneObject& o = engine->createObject(name, &parent);
        auto& rt = o.addComponent<fb::RectTransform>();
        rt.anchoredPosition = pos;
        rt.sizeDelta = size;
        return o;
    }

    // Runs one frame and reads the whole screen (rows from the top).
    const fb::Texture& draw() {
        engine->frame(1.0f / 60.0f);
        EXPECT_TRUE(window->renderer().readScreen(0, 0, engine->screenWidth(), engine->screenHeight(), shot));
        return shot;
    }

    // The pixel at screen point (x, y), origin at the lower left, of the last drawn frame.
    Rgba at(int x, int y) const {
        const uint8_t* p = shot.pixel(x, shot.height - 1 - y);
        return {p[0], p[1], p[2], p[3]};
    }
    // The pixel at a fraction of the screen (0..1 from the lower left).
    Rgba atFraction(float fx, float fy) const {
        return at(std::min(shot.width - 1, int(fx * float(shot.width))),
                  std::min(shot.height - 1, int(fy * float(shot.height))));
    }

    std::unique_ptr<fb::SdlWindow> window;
    std::unique_ptr<fb::Engine> engine;
    fb::Texture shot;
};

inline bool near(const Rgba& a, const Rgba& b, int tolerance = 2) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}

inline std::string str(const Rgba& c) {
    return "(" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + ")";
}

inline Rgba rgb(const fb::Color& c) {
    auto b = [](float v) { return int(std::lround(fb::clamp01(v) * 255)); };
    return {b(c.r), b(c.g), b(c.b), 255};
}

// A square in the XY plane facing -Z (towards the camera), UV (0,0) at its top-left.
inline fb::MeshRef quadMesh(float size) {
    auto m = std::make_shared<fb::Mesh>();
    const float h = size / 2;
    m->positions = {{-h, -h, 0}, {h, -h, 0}, {h, h, 0}, {-h, h, 0}};
    m->normals.assign(4, {0, 0, -1});
    m->uvs = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    m->indices = {0, 2, 1, 0, 3, 2};
    m->recalculateBounds();
    return m;
}

}  // namespace fbtest
