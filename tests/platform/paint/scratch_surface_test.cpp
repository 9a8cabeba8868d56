// The scratch-off layer: its own copy of a sprite cut from an atlas, what one dab of the brush does,
// the erased fraction against a full count, and erasing by the pointer through the main camera.

#include "platform/paint/scratch_surface.h"

#include <functional>
#include <memory>

#include "platform/core/random.h"
#include "platform/input/input.h"
#include "platform/paint/paint_fixture.h"
#include "platform/render/camera.h"
#include "platform/render/render_model.h"

namespace {

using fb::Vec2;
using fb::Vec3;

// The dirt: a 40 x 30 sprite at (8, 4) in a 64 x 48 atlas, 100 texels a unit (0.4 x 0.3 units),
// opaque enough (alpha 200) except a clear column at sprite x 10 and 11; the rest of the atlas has
// alpha 77.
class Scratch : public fbtest::EngineTest {
  public:
    static constexpr int kW = 40, kH = 30, kDirt = 200;

    void SetUp() override {
        EngineTest::SetUp();
        atlas = std::make_shared<fb::Texture>("atlas", 64, 48);
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 64; ++x) {
                uint8_t* p = atlas->pixel(x, y);
                const bool inSprite = x >= 8 && x < 8 + kW && y >= 4 && y < 4 + kH;
                p[0] = uint8_t(x * 4);
                p[1] = uint8_t(y * 5);
                p[2] = 30;
                p[3] = !inSprite ? 77 : (x == 18 || x == 19) ? 0 : kDirt;
            }
        auto sprite = std::make_shared<fb::Sprite>();
        sprite->name = "dirt";
        sprite->texture = atlas;
        sprite->x = 8;
        sprite->y = 4;
        sprite->width = kW;
        sprite->height = kH;
        atlasSprite = sprite;
        atlasPixels = atlas->rgba;
        layer = &makeLayer("Dirt");
    }

    fb::ScratchSurface& makeLayer(const std::string& name) {
        fb::SceneObject& o = e().createObject(name);
        o.addComponent<fb::SpriteRenderer>().sprite = atlasSprite;
        auto& s = o.addComponent<fb::ScratchSurface>();
        s.brushRadius = 0.05f;
        return s;
    }
    fb::SpriteRenderer& renderer() { return *layer->object().getComponent<fb::SpriteRenderer>(); }

    // The world point at the centre of sprite texel (x, y), rows from the top, as the renderer
    // lays the sprite out (flips included).
    Vec3 worldOfTexel(float x, float y) {
        const bool flipX = renderer().flipX;
        const float tx = flipX ? float(kW) - (x + 0.5f) : x + 0.5f;
        return layer->object().transformPoint({-0.2f + tx / 100.0f, 0.15f - (y + 0.5f) / 100.0f, 0});
    }
    int alphaAt(int x, int y) { return layer->texture()->pixel(x, y)[3]; }

    // Texels visible at the start and those of them erased now, counted one by one.
    std::pair<int, int> fullCount() {
        int visible = 0, erased = 0;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                if (atlasPixels[(size_t(y + 4) * 64 + size_t(x + 8)) * 4 + 3] <=
                    fb::ScratchSurface::kVisibleAlpha)
                    continue;
                ++visible;
                erased += alphaAt(x, y) <= fb::ScratchSurface::kVisibleAlpha;
            }
        return {visible, erased};
    }

    fb::TextureRef atlas;
    fb::SpriteRef atlasSprite;
    std::vector<uint8_t> atlasPixels;
    fb::ScratchSurface* layer = nullptr;
};

TEST_F(Scratch, FirstUseCopiesTheSpriteOutOfTheAtlasAndErasingNeverTouchesTheAtlas) {
    fb::ScratchSurface& other = makeLayer("Other Dirt");
    EXPECT_EQ(renderer().sprite, atlasSprite) << "nothing is copied before first use";
    layer->updateProgress();
    ASSERT_TRUE(layer->texture());
    EXPECT_EQ(renderer().sprite, layer->sprite());
    EXPECT_EQ(layer->texture()->width, kW);
    EXPECT_EQ(layer->texture()->height, kH);
    EXPECT_EQ(layer->sprite()->pixelsPerUnit, atlasSprite->pixelsPerUnit);
    EXPECT_EQ(layer->sprite()->pivot, atlasSprite->pivot);
    int differ = 0;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            differ += !std::equal(layer->texture()->pixel(x, y), layer->texture()->pixel(x, y) + 4,
                                  atlas->pixel(x + 8, y + 4));
    EXPECT_EQ(differ, 0);
    EXPECT_EQ(layer->visibleTexels(), kW * kH - 2 * kH) << "the clear column is not dirt";

    for (int i = 0; i < 20; ++i) layer->eraseAt(worldOfTexel(float(2 * i), 15));
    EXPECT_GT(layer->erasedFraction(), 0);
    EXPECT_EQ(atlas->rgba, atlasPixels);
    EXPECT_EQ(atlasSprite->texture, atlas);
    EXPECT_EQ(other.object().getComponent<fb::SpriteRenderer>()->sprite, atlasSprite);
    EXPECT_EQ(other.erasedFraction(), 0);

    // A new sprite on the renderer: the next use starts from it.
    renderer().sprite = atlasSprite;
    layer->updateProgress();
    EXPECT_EQ(layer->erasedFraction(), 0);
    EXPECT_EQ(alphaAt(20, 15), kDirt);
}

TEST_F(Scratch, ADabClearsTheCoreThinsTheRimAndLeavesTheRestAlone) {
    struct Case {
        const char* name;
        std::function<void(Scratch&)> pose;
        int radius;  // the brush's radius in texels on this pose
    };
    const Case cases[] = {
        {"plain", [](Scratch&) {}, 5},
        {"flipped across", [](Scratch& t) { t.renderer().flipX = true; }, 5},
        {"shrunk by half and turned",
         [](Scratch& t) {
             t.layer->object().setLocalScale({0.5f, 0.5f, 1});
             t.layer->object().setEulerAngles({0, 0, 40});
         },
         10},
    };
    for (const Case& c : cases) {
        TearDown();
        SetUp();
        c.pose(*this);
        const int r = c.radius;
        layer->eraseAt(worldOfTexel(25, 15));
        EXPECT_EQ(alphaAt(25, 15), 0) << c.name << ": centre";
        EXPECT_EQ(alphaAt(25, 15 + r / 5), 0) << c.name << ": inside the core";
        const int rim = alphaAt(25 + r * 4 / 5, 15);
        EXPECT_GT(rim, 0) << c.name << ": the rim thins";
        EXPECT_LT(rim, kDirt) << c.name << ": the rim thins";
        EXPECT_EQ(alphaAt(25 + r * 7 / 5, 15), kDirt) << c.name << ": beyond the radius";
        EXPECT_EQ(alphaAt(25, 15 - r * 7 / 5), kDirt) << c.name << ": beyond the radius";
        // A second pass cleans what the first left at the rim.
        for (int i = 0; i < 6; ++i) layer->eraseAt(worldOfTexel(25, 15));
        EXPECT_LT(alphaAt(25 + r * 4 / 5, 15), rim) << c.name;
    }
}

TEST_F(Scratch, TheErasedFractionKeptAsTexelsChangeMatchesAFullCount) {
    layer->object().setEulerAngles({0, 0, 30});
    layer->object().setLocalScale({1.5f, 0.8f, 1});
    fb::Random random(7);
    auto somewhere = [&] {
        // Anywhere on the sprite and a little beyond its edges.
        const Vec3 local(random.rangeFloat(-0.25f, 0.25f), random.rangeFloat(-0.2f, 0.2f), 0);
        return layer->object().transformPoint(local);
    };
    for (int round = 0; round < 8; ++round) {
        for (int i = 0; i < 25; ++i) {
            if (i % 2)
                layer->eraseAt(somewhere());
            else
                layer->eraseStroke(somewhere(), somewhere());
        }
        layer->updateProgress();
        const auto [visible, erased] = fullCount();
        EXPECT_EQ(layer->visibleTexels(), visible) << round;
        EXPECT_EQ(layer->erasedTexels(), erased) << round;
        EXPECT_FLOAT_EQ(layer->erasedFraction(), float(erased) / float(visible)) << round;
    }
    EXPECT_GT(layer->erasedFraction(), 0.3f);

    const uint64_t version = layer->texture()->version;
    layer->reset();
    EXPECT_EQ(layer->erasedFraction(), 0);
    EXPECT_EQ(fullCount().second, 0);
    EXPECT_GT(layer->texture()->version, version);
}

class ScratchByPointer : public Scratch {
  public:
    void SetUp() override {
        Scratch::SetUp();
        fb::SceneObject& o = e().createObject("Main Camera");
        o.setTag("MainCamera");
        o.setPosition({0, 0, -1});
        camera = &o.addComponent<fb::Camera>();
        script = &e().input().useScript(fb::ScriptedInput::Clock::Frame);
    }
    Vec2 screenOf(Vec3 world) { return Vec2(camera->worldToScreenPoint(world)); }

    fb::Camera* camera = nullptr;
    fb::ScriptedInput* script = nullptr;
};

TEST_F(ScratchByPointer, ErasesOnlyWhileInputIsOnAndTheFingerIsDownOnTheSprite) {
    struct Case {
        const char* name;
        bool input;
        std::function<void(ScratchByPointer&, Vec2)> finger;
        Vec2 at;  // sprite texel the finger is over (off the sprite when outside it)
        bool erases;
    };
    auto hold = [](ScratchByPointer& t, Vec2 p) { t.script->press(1, p); };
    auto hover = [](ScratchByPointer& t, Vec2 p) { t.script->move(1, p); };
    const Case cases[] = {
        {"input off", false, hold, {25, 15}, false},
        {"finger down on the sprite", true, hold, {25, 15}, true},
        {"finger hovering", true, hover, {25, 15}, false},
        {"finger down beside the sprite", true, hold, {48, 15}, false},
    };
    for (const Case& c : cases) {
        TearDown();
        SetUp();
        layer->inputEnabled = c.input;
        c.finger(*this, screenOf(worldOfTexel(c.at.x, c.at.y)));
        frames(3);
        EXPECT_EQ(layer->erasedFraction() > 0, c.erases) << c.name;
        if (c.erases) {
            EXPECT_EQ(alphaAt(25, 15), 0) << c.name;
        }
        EXPECT_EQ(atlas->rgba, atlasPixels) << c.name;
    }
}

TEST_F(ScratchByPointer, ADragBetweenFramesLeavesAnUnbrokenTrack) {
    layer->inputEnabled = true;
    script->press(1, screenOf(worldOfTexel(5, 15)));
    script->move(2, screenOf(worldOfTexel(35, 15)));
    script->release(3, screenOf(worldOfTexel(35, 15)));
    frames(4);
    for (int x : {5, 14, 24, 35}) EXPECT_EQ(alphaAt(x, 15), 0) << "texel " << x;
    EXPECT_EQ(alphaAt(20, 25), kDirt) << "well below the track";

    // After the release a new press starts a new stroke: nothing joins it to the old one.
    script->press(6, screenOf(worldOfTexel(20, 3)));
    script->move(7, screenOf(worldOfTexel(20, 27)));
    script->release(8, screenOf(worldOfTexel(20, 27)));
    frames(5);
    EXPECT_EQ(alphaAt(20, 9), 0);
    EXPECT_EQ(alphaAt(27, 9), kDirt) << "between the first track's end and the second's start";
}

}  // namespace
