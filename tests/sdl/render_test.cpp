// The 3D pass drawn offscreen: material colour and texture orientation, the directional light,
// sprite alpha, outline, particles, polylines and the letterbox bars. Each case checks pixels whose
// value follows from the scene (a reference computation), with a tolerance of a couple of levels.

#include <GLES3/gl3.h>

#include <cmath>

#include "gl_fixture.h"
#include "platform/sdl/gl_capture.h"
#include "platform/sdl/gl_util.h"

namespace {

using fb::Color;
using fb::Vec3;
using fbtest::GlTest;
using fbtest::near;
using fbtest::rgb;
using fbtest::Rgba;
using fbtest::str;

class Render3D : public GlTest {
  protected:
    // A 4 x 4 quad at the origin: about 166 pixels square in the middle of a 270 x 480 screen.
    fb::MeshRenderer& addQuad(fb::MaterialRef material, Vec3 position = {0, 0, 0}, float size = 4) {
        fb::SceneObject& o = engine->createObject("Quad");
        o.setPosition(position);
        auto& mr = o.addComponent<fb::MeshRenderer>();
        mr.mesh = fbtest::quadMesh(size);
        mr.setSharedMaterial(std::move(material));
        return mr;
    }
    static fb::MaterialRef unlit(Color c, fb::TextureRef tex = nullptr) {
        auto m = std::make_shared<fb::Material>("m", c, std::move(tex));
        m->unlit = true;
        return m;
    }
};

TEST_F(Render3D, UnlitMaterialColourFillsTheMeshAndTheBackgroundStaysClear) {
    open();
    addCamera(Color::rgb8(40, 40, 40));
    addQuad(unlit(Color::rgb8(200, 60, 30)));
    draw();
    EXPECT_TRUE(near(at(135, 240), {200, 60, 30, 255}, 1)) << str(at(135, 240));
    EXPECT_TRUE(near(at(10, 10), {40, 40, 40, 255}, 1)) << str(at(10, 10));
    EXPECT_TRUE(near(at(135, 470), {40, 40, 40, 255}, 1));
}

TEST_F(Render3D, TexturesReadTheRightWayRoundAndTintByTheMaterialColour) {
    open();
    addCamera();
    // Rows from the top: red, green / blue, white.
    auto tex = std::make_shared<fb::Texture>("t", 2, 2);
    const uint8_t px[16] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    std::copy(px, px + 16, tex->rgba.begin());
    tex->filterLinear = false;
    auto& mr = addQuad(unlit(Color::white(), tex));
    draw();
    EXPECT_TRUE(near(at(135 - 40, 240 + 40), {255, 0, 0, 255})) << "top left " << str(at(95, 280));
    EXPECT_TRUE(near(at(135 + 40, 240 + 40), {0, 255, 0, 255})) << "top right " << str(at(175, 280));
    EXPECT_TRUE(near(at(135 - 40, 240 - 40), {0, 0, 255, 255})) << "bottom left " << str(at(95, 200));
    EXPECT_TRUE(near(at(135 + 40, 240 - 40), {255, 255, 255, 255})) << "bottom right";

    mr.material().color = Color(0.5f, 0.5f, 0.5f);
    draw();
    EXPECT_TRUE(near(at(135 + 40, 240 - 40), {128, 128, 128, 255})) << str(at(175, 200));
    // Changing the pixels (and the version) shows the new picture.
    tex->rgba[12 * 1 + 0] = 0;  // bottom-right texel loses its red
    tex->touch();
    draw();
    EXPECT_TRUE(near(at(135 + 40, 240 - 40), {0, 128, 128, 255})) << str(at(175, 200));
}

TEST_F(Render3D, TheLightsRotationChangesTheShadingAsLambertSays) {
    open();
    addCamera(Color::black());
    auto mat = std::make_shared<fb::Material>("lit", Color(0.5f, 0.5f, 0.5f));
    mat->glossiness = 0;
    addQuad(mat);
    fb::SceneObject& sun = engine->createObject("Sun");
    auto& light = sun.addComponent<fb::DirectionalLight>();
    light.color = Color::white();
    light.intensity = 0.6f;
    light.ambient = Color(0.2f, 0.2f, 0.2f);
    // The light travels along the sun's forward axis; the quad faces -Z, towards the camera.
    struct Case {
        float yaw;
        float diffuse;
    };
    for (Case c : {Case{0, 1.0f}, Case{60, 0.5f}, Case{90, 0.0f}, Case{180, 0.0f}, Case{-41.41f, 0.75f}}) {
        sun.setLocalEulerAngles({0, c.yaw, 0});
        draw();
        const float v = 0.5f * (0.2f + 0.6f * c.diffuse);
        EXPECT_TRUE(near(at(135, 240), rgb(Color(v, v, v)), 2))
            << "yaw " << c.yaw << " gave " << str(at(135, 240));
    }
}

// A material without a texture is lit per vertex and drawn without a texture read: its pixels are
// those of the same material with a white texture (within a level of rounding), unlit, matte and
// turned, glossy with the highlight towards the camera, and where the light is bright enough to
// clamp.
TEST_F(Render3D, AMaterialWithoutATextureShadesAsWithAWhiteOne) {
    struct Case {
        const char* what;
        bool unlit;
        float gloss, intensity;
        Vec3 sunEuler, quadEuler;
    };
    const Case cases[] = {
        {"unlit", true, 0.3f, 0.6f, {20, -30, 0}, {25, 35, 0}},
        {"matte, turned", false, 0.0f, 0.6f, {20, -30, 0}, {25, 35, 0}},
        {"glossy, the highlight towards the camera", false, 0.9f, 0.6f, {0, 0, 0}, {0, 0, 0}},
        {"clamped", false, 0.9f, 2.5f, {10, 10, 0}, {0, 0, 0}}};
    auto white = std::make_shared<fb::Texture>("white", 2, 2);  // not the 1 x 1 white: read per pixel
    std::fill(white->rgba.begin(), white->rgba.end(), uint8_t(255));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        open();
        addCamera(Color::black());
        fb::SceneObject& sun = engine->createObject("Sun");
        auto& light = sun.addComponent<fb::DirectionalLight>();
        light.intensity = c.intensity;
        light.ambient = Color(0.2f, 0.2f, 0.2f);
        sun.setLocalEulerAngles(c.sunEuler);
        auto mat = std::make_shared<fb::Material>("m", Color::rgb8(200, 120, 60));
        mat->unlit = c.unlit;
        mat->glossiness = c.gloss;
        auto& mr = addQuad(mat);
        mr.object().setLocalEulerAngles(c.quadEuler);
        draw();
        const fb::Texture plain = shot;
        mat->mainTexture = white;
        draw();
        int worst = 0;
        for (size_t i = 0; i < plain.rgba.size(); ++i)
            worst = std::max(worst, std::abs(int(plain.rgba[i]) - int(shot.rgba[i])));
        EXPECT_LE(worst, 1);
        EXPECT_GT(at(135, 240).r, 40) << "the quad is drawn";
    }
}

// A flat face seen in perspective reads its texture's top level directly in the rows where no other
// level can be chosen, and shows the same pixels as drawn in one piece: near rows show the texels
// of a fine checker, far ones the grey of the next level down.
TEST_F(Render3D, AFlatFaceReadsItsTopLevelDirectlyWithTheSamePixels) {
    open();
    addCamera(Color::rgb8(200, 40, 40));
    auto checker = std::make_shared<fb::Texture>("checker", 128, 128);
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x) {
            uint8_t* p = checker->pixel(x, y);
            p[0] = p[1] = p[2] = (x + y) % 2 ? 255 : 0;
        }
    checker->repeat = true;
    // A floor below the eye from just in front of it far into the distance, with a box standing
    // on it (the mesh's other faces: always drawn with mip levels).
    auto floor = fbtest::quadMesh(1);
    floor->positions = {{-10, -2, -8}, {10, -2, -8}, {10, -2, 40}, {-10, -2, 40}};
    floor->normals.assign(4, {0, 1, 0});
    floor->uvs = {{0, 3}, {2, 3}, {2, 0}, {0, 0}};
    const auto side = fbtest::quadMesh(1);
    for (int k = 0; k < 4; ++k) {
        floor->positions.push_back(side->positions[size_t(k)] + Vec3(0, -1.5f, 5));
        floor->normals.push_back(side->normals[size_t(k)]);
        floor->uvs.push_back(side->uvs[size_t(k)]);
    }
    for (uint32_t i : side->indices) floor->indices.push_back(i + 4);
    floor->recalculateBounds();
    fb::SceneObject& o = engine->createObject("Floor");
    auto& mr = o.addComponent<fb::MeshRenderer>();
    mr.mesh = floor;
    mr.setSharedMaterial(unlit(Color::white(), checker));

    draw();
    const fb::Texture split = shot;
    EXPECT_GT(window->renderer().stats().topLevelRows, 100);
    window->renderer().setSplitFlatFaces(false);
    draw();
    EXPECT_EQ(window->renderer().stats().topLevelRows, 0);
    size_t differing = 0;
    for (size_t i = 0; i < split.rgba.size(); ++i) differing += split.rgba[i] != shot.rgba[i];
    EXPECT_EQ(differing, 0u);

    // Both levels show: the checker's black and white near the bottom, its grey further up.
    int black = 0, white = 0, grey = 0;
    for (int y = 0; y < 240; ++y)
        for (int x = 0; x < 270; ++x) {
            const Rgba c = at(x, y);
            if (c.r != c.g) continue;  // the background or the box's edge
            black += c.r < 40;
            white += c.r > 215;
            grey += c.r > 100 && c.r < 155;
        }
    EXPECT_GT(black, 500);
    EXPECT_GT(white, 500);
    EXPECT_GT(grey, 500);
}

TEST_F(Render3D, SpritesBlendWithTheirColoursAlpha) {
    open();
    addCamera(Color::rgb8(40, 40, 40));
    auto tex = std::make_shared<fb::Texture>("white", 100, 100);
    fb::SceneObject& o = engine->createObject("Sprite");
    auto& sr = o.addComponent<fb::SpriteRenderer>();
    sr.sprite = fb::spriteFromTexture(tex);  // one world unit square
    sr.color = Color(1, 0, 0, 0.5f);
    o.setLocalScale(Vec3(3));
    draw();
    EXPECT_TRUE(near(at(135, 240), {148, 20, 20, 255}, 2)) << str(at(135, 240));
    sr.setEnabled(false);
    draw();
    EXPECT_TRUE(near(at(135, 240), {40, 40, 40, 255}, 1));
}

// The outline's program is built for the first scene that holds an outline, or at its first
// draw when one is added to a scene already made; a scene without one never builds it.
TEST_F(Render3D, OutlineRingsTheMeshAndLeavesItsFaceAlone) {
    for (const bool addedLater : {false, true}) {
        SCOPED_TRACE(addedLater ? "added to a scene already drawn" : "in the scene from the start");
        open();
        addCamera(Color::black());
        auto& mr = addQuad(unlit(Color::rgb8(0, 0, 200)));
        if (addedLater) {
            draw();
            EXPECT_FALSE(window->renderer().outlinesReady()) << "built for a scene without outlines";
        }
        auto& outline = mr.object().addComponent<fb::Outline>();
        outline.color = Color::rgb8(255, 220, 0);
        outline.width = 40;  // reference pixels: 10 on a 480-pixel-high screen
        draw();
        EXPECT_TRUE(window->renderer().outlinesReady());
        // The quad spans about 83 pixels either side of the centre.
        const Rgba inside = at(135, 240), ring = at(135 + 88, 240), outside = at(135 + 110, 240);
        EXPECT_TRUE(near(inside, {0, 0, 200, 255})) << str(inside);
        EXPECT_TRUE(near(ring, {255, 220, 0, 255})) << str(ring);
        EXPECT_TRUE(near(outside, {0, 0, 0, 255})) << str(outside);
        outline.setEnabled(false);
        draw();
        EXPECT_TRUE(near(at(135 + 88, 240), {0, 0, 0, 255})) << "no outline once disabled";
        TearDown();
    }
}

TEST_F(Render3D, ParticlesShowInTheirStartColourWhilePlayingAndGoWhenCleared) {
    open();
    addCamera(Color::black());
    fb::SceneObject& o = engine->createObject("Effect");
    auto& ps = o.addComponent<fb::ParticleSystem>();
    ps.burstCount = 40;
    ps.startSpeed = 0;
    ps.startSize = 1.5f;
    ps.startLifetime = 10;
    ps.fadeOut = false;
    ps.startColor = Color(1, 0, 1, 1);
    draw();
    EXPECT_TRUE(near(at(135, 240), {0, 0, 0, 255})) << "not playing yet";
    ps.play();
    draw();
    const Rgba c = at(135, 240);
    EXPECT_GT(c.r, 200) << str(c);
    EXPECT_LT(c.g, 20) << str(c);
    EXPECT_GT(c.b, 200) << str(c);
    ps.stop(true);
    draw();
    EXPECT_TRUE(near(at(135, 240), {0, 0, 0, 255}));
}

TEST_F(Render3D, PolylinesFollowTheirPointsWithTheirWidthAndColours) {
    open();
    addCamera(Color::black());
    fb::SceneObject& o = engine->createObject("Wire");
    auto& line = o.addComponent<fb::LineRenderer>();
    line.positions = {{-5, 0, 0}, {0, 0, 0}, {5, 0, 0}};
    line.startWidth = line.endWidth = 0.5f;  // about 21 pixels
    line.startColor = Color(0, 1, 1);
    line.endColor = Color(0, 1, 1);
    draw();
    EXPECT_TRUE(near(at(135, 240), {0, 255, 255, 255})) << str(at(135, 240));
    EXPECT_TRUE(near(at(30, 240), {0, 255, 255, 255})) << str(at(30, 240));
    EXPECT_TRUE(near(at(135, 240 + 20), {0, 0, 0, 255})) << "outside the width";
    // A colour gradient runs from the first point to the last.
    line.startColor = Color(1, 0, 0);
    line.endColor = Color(0, 0, 1);
    draw();
    EXPECT_GT(at(20, 240).r, at(250, 240).r);
    EXPECT_LT(at(20, 240).b, at(250, 240).b);
}

TEST_F(Render3D, DepthHidesWhatIsBehindAndTransparentThingsStayBehindNearerMeshes) {
    open();
    addCamera(Color::black());
    addQuad(unlit(Color::rgb8(0, 200, 0)), {0, 0, -1}, 2);  // nearer, smaller
    addQuad(unlit(Color::rgb8(200, 0, 0)), {0, 0, 1}, 4);
    fb::SceneObject& o = engine->createObject("Sprite");
    o.setPosition({0, 0, 2});  // behind both
    auto& sr = o.addComponent<fb::SpriteRenderer>();
    sr.sprite = fb::spriteFromTexture(std::make_shared<fb::Texture>("white", 100, 100));
    sr.color = Color(0, 0, 1, 1);
    o.setLocalScale(Vec3(20));
    draw();
    EXPECT_TRUE(near(at(135, 240), {0, 200, 0, 255})) << str(at(135, 240));
    EXPECT_TRUE(near(at(135 + 60, 240), {200, 0, 0, 255})) << str(at(195, 240));
    EXPECT_TRUE(near(at(10, 10), {0, 0, 255, 255})) << "the sprite shows where nothing is in front";
}

TEST_F(Render3D, LetterboxBarsSurroundAViewportOfTheReferenceAspect) {
    open(300, 300);
    addCamera(Color::rgb8(250, 250, 250));
    ASSERT_EQ(engine->screenWidth(), 169);
    ASSERT_EQ(engine->screenHeight(), 300);
    draw();
    std::vector<uint8_t> px(300 * 300 * 4);
    glReadPixels(0, 0, 300, 300, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    auto pixel = [&](int x, int y) {
        const uint8_t* p = &px[(size_t(y) * 300 + x) * 4];
        return Rgba{p[0], p[1], p[2], p[3]};
    };
    const Rgba bar = rgb(window->renderer().letterboxColor);
    EXPECT_TRUE(near(pixel(10, 150), bar)) << str(pixel(10, 150));
    EXPECT_TRUE(near(pixel(290, 150), bar));
    EXPECT_TRUE(near(pixel(150, 150), {250, 250, 250, 255}));
    EXPECT_TRUE(near(pixel(65 + 1, 150), {250, 250, 250, 255})) << "the viewport starts at x = 65";
    EXPECT_TRUE(near(pixel(65 - 1, 150), bar));

    // Under a full-screen panel the viewport is not cleared, the bars still are.
    fb::SceneObject& cover = addElement(addCanvas(), {0, 0}, {0, 0}, "cover");
    cover.getComponent<fb::RectTransform>()->stretch();
    cover.addComponent<fb::Image>().color = Color::rgb8(0, 0, 220);
    draw();
    glReadPixels(0, 0, 300, 300, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    EXPECT_TRUE(near(pixel(10, 150), bar)) << str(pixel(10, 150));
    EXPECT_TRUE(near(pixel(290, 150), bar));
    EXPECT_TRUE(near(pixel(150, 150), {0, 0, 220, 255})) << str(pixel(150, 150));
}

// A frame clears only what it shows or reads: under a full-screen opaque panel neither the colour
// nor the depth is cleared, and the next frame without the panel shows no trace of what the
// uncleared buffers held (the panel's colour, a nearer quad's depth from before it).
TEST_F(Render3D, AFrameUnderACoverLeavesNothingStaleForTheNextOne) {
    open();
    addCamera(Color::rgb8(40, 40, 40));
    auto& nearQuad = addQuad(unlit(Color::rgb8(0, 200, 0)), {0, 0, -1}, 2);
    addQuad(unlit(Color::rgb8(200, 0, 0)), {0, 0, 1}, 4);
    fb::SceneObject& canvas = addCanvas();
    fb::SceneObject& cover = addElement(canvas, {0, 0}, {0, 0}, "cover");
    cover.getComponent<fb::RectTransform>()->stretch();
    cover.addComponent<fb::Image>().color = Color::rgb8(0, 0, 220);

    cover.setActive(false);
    draw();
    ASSERT_TRUE(near(at(135, 240), {0, 200, 0, 255})) << str(at(135, 240));
    cover.setActive(true);
    draw();
    EXPECT_TRUE(near(at(135, 240), {0, 0, 220, 255})) << str(at(135, 240));
    EXPECT_TRUE(near(at(2, 2), {0, 0, 220, 255})) << "the panel reaches every corner";

    cover.setActive(false);
    nearQuad.object().setActive(false);
    draw();
    EXPECT_TRUE(near(at(135, 240), {200, 0, 0, 255}))
        << "depth from before the cover hides nothing: " << str(at(135, 240));
    EXPECT_TRUE(near(at(2, 2), {40, 40, 40, 255})) << "the background is back: " << str(at(2, 2));
}

TEST_F(Render3D, AFrameWhoseMeshesCoverTheViewLeavesTheClearOutAndShowsNothingStale) {
    open();
    addCamera(Color::rgb8(40, 40, 40));
    // A wall far and wide enough to fill the view, and a smaller quad in front of it.
    auto& wall = addQuad(unlit(Color::rgb8(0, 0, 200)), {0, 0, 10}, 40);
    addQuad(unlit(Color::rgb8(0, 200, 0)), {0, 0, 0}, 2);
    auto& renderer = window->renderer();
    draw();
    EXPECT_FALSE(renderer.stats().backgroundCleared);
    EXPECT_TRUE(near(at(0, 0), {0, 0, 200, 255})) << str(at(0, 0));
    EXPECT_TRUE(near(at(269, 479), {0, 0, 200, 255})) << str(at(269, 479));
    EXPECT_TRUE(near(at(135, 240), {0, 200, 0, 255})) << str(at(135, 240));
    const fb::Texture covered = shot;
    renderer.setOmitCoveredClears(false);
    draw();
    EXPECT_TRUE(renderer.stats().backgroundCleared);
    EXPECT_EQ(shot.rgba, covered.rgba) << "cleared first, the frame is the same";
    renderer.setOmitCoveredClears(true);

    // Each case follows a frame of the wall everywhere: what it does not cover must be the
    // background, not the wall left over.
    struct Case {
        const char* what;
        Vec3 position, angles;
        bool cleared;
    };
    const Case cases[] = {
        {"moved up and right, so the lower left sees past it", {15, 15, 10}, {0, 0, 0}, true},
        {"just past every edge of the view", {0, 0, 10}, {0, 0, 0}, false},
        {"turned away from the camera (culled)", {0, 0, 10}, {0, 180, 0}, true},
        {"reaching behind the eye, tilted", {0, -3, 0}, {60, 0, 0}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        wall.object().setPosition({0, 0, 10});
        wall.object().setEulerAngles({0, 0, 0});
        draw();
        wall.object().setPosition(c.position);
        wall.object().setEulerAngles(c.angles);
        draw();
        EXPECT_EQ(renderer.stats().backgroundCleared, c.cleared);
        int stale = 0;
        if (c.cleared)
            for (int y = 0; y < 480; ++y)
                for (int x = 0; x < 270; ++x) {
                    const Rgba p = at(x, y);
                    stale += !near(p, {40, 40, 40, 255}) && !near(p, {0, 0, 200, 255}) &&
                             !near(p, {0, 200, 0, 255});
                }
        EXPECT_EQ(stale, 0);
        if (c.cleared) {
            renderer.setOmitCoveredClears(false);
            const fb::Texture mine = shot;
            draw();
            EXPECT_EQ(mine.rgba, shot.rgba);
            renderer.setOmitCoveredClears(true);
        }
    }
    // Moved off, the lower left corner shows the background.
    wall.object().setPosition({15, 15, 10});
    draw();
    EXPECT_TRUE(near(at(0, 0), {40, 40, 40, 255})) << str(at(0, 0));
}

TEST_F(Render3D, MeshesWithBadIndicesOrNoNormalsDrawWithoutReadingPastTheirData) {
    open();
    addCamera(Color::black());
    auto& mr = addQuad(unlit(Color::rgb8(100, 100, 100)));
    mr.mesh->normals.clear();
    mr.mesh->indices.insert(mr.mesh->indices.end(), {0, 1, 999});
    draw();
    EXPECT_TRUE(near(at(135, 240), {100, 100, 100, 255}));
    EXPECT_EQ(fb::gl::takeError(), "");
}

TEST_F(Render3D, WhatTheScenesHoldIsReadyBeforeItFirstShows) {
    // After the first draw, before any of them shows: the pictures an object is given later are
    // in GL, a hidden quad's mesh too, and its texture (whose pixels are at hand) is ready to go up
    // when it first shows; an object made after a draw is ready at the next one.
    open();
    addCamera(Color::black());
    auto& hidden = addQuad(unlit(Color::white(), std::make_shared<fb::Texture>("hidden", 2, 2)));
    hidden.object().setActive(false);
    engine->createObject("Burst").addComponent<fb::SpritesShownLater>().sprites = {
        fb::spriteFromTexture(std::make_shared<fb::Texture>("later", 4, 4))};
    draw();
    const fb::GlRenderer::Stats& stats = window->renderer().stats();
    EXPECT_EQ(stats.meshesCached, 1);
    EXPECT_EQ(stats.texturesCached, 2);
    EXPECT_EQ(stats.texturesUploaded, 1);
    EXPECT_TRUE(near(at(135, 240), {0, 0, 0, 255})) << "nothing shows yet";

    addQuad(unlit(Color::white(), std::make_shared<fb::Texture>("off screen", 2, 2)), {40, 0, 0});
    draw();
    EXPECT_EQ(stats.meshesCached, 2);
    EXPECT_EQ(stats.texturesCached, 3);
    EXPECT_EQ(stats.texturesUploaded, 2);

    hidden.object().setActive(true);
    draw();
    EXPECT_TRUE(near(at(135, 240), {255, 255, 255, 255})) << str(at(135, 240));
    EXPECT_EQ(stats.meshesCached, 2);
    EXPECT_EQ(stats.texturesCached, 3);
    EXPECT_EQ(stats.texturesUploaded, 3);
}

TEST_F(Render3D, CapturedRectanglesAreRowsFromTheTopAndClippedToTheScreen) {
    open();
    addCamera(Color::black());
    addQuad(unlit(Color::rgb8(255, 0, 0)), {0, 1.5f, 0}, 2);   // above the centre
    addQuad(unlit(Color::rgb8(0, 0, 255)), {0, -1.5f, 0}, 2);  // below it
    draw();
    fb::Texture part;
    ASSERT_TRUE(window->renderer().readScreen(100, 150, 70, 180, part));
    EXPECT_EQ(part.width, 70);
    EXPECT_EQ(part.height, 180);
    EXPECT_GT(part.pixel(35, 30)[0], 200) << "the first rows are the top of the rectangle";
    EXPECT_GT(part.pixel(35, 150)[2], 200);
    fb::Texture clipped;
    ASSERT_TRUE(window->renderer().readScreen(250, 400, 100, 100, clipped));
    EXPECT_EQ(clipped.width, 20);
    EXPECT_EQ(clipped.height, 80);
    EXPECT_FALSE(window->renderer().readScreen(400, 0, 10, 10, clipped));
}

TEST_F(Render3D, ACaptureOfAScreenShownScaledIsReadWhereItShowsAtTheSizeAsked) {
    // A replay keeps the screen it was recorded at (here twice the window's) and the window shows
    // it scaled: the game asks for its rectangles in that screen's points.
    open();
    engine->setScreenSize(540, 960);
    addCamera(Color::black());
    addQuad(unlit(Color::rgb8(255, 0, 0)), {0, 1.5f, 0}, 2);   // above the centre
    addQuad(unlit(Color::rgb8(0, 0, 255)), {0, -1.5f, 0}, 2);  // below it
    engine->frame(1.0f / 60.0f);
    fb::GlCaptureProvider capture(window->renderer());
    std::vector<uint8_t> rgba;
    const fb::PixelRect rect{200, 300, 140, 360};  // the window's (100, 150, 70, 180)
    ASSERT_TRUE(capture.readPixels(rect, rgba));
    ASSERT_EQ(rgba.size(), size_t(rect.width) * rect.height * 4);
    auto pixel = [&](int x, int y) { return &rgba[(size_t(y) * rect.width + x) * 4]; };
    EXPECT_GT(pixel(70, 60)[0], 200) << "the first rows are the top of the rectangle";
    EXPECT_LT(pixel(70, 60)[2], 50);
    EXPECT_GT(pixel(70, 300)[2], 200);
    EXPECT_LT(pixel(70, 300)[0], 50);
    EXPECT_FALSE(capture.readPixels({800, 0, 20, 20}, rgba)) << "outside the screen";
}

}  // namespace
