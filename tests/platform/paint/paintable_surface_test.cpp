// Painting on a mesh: the canvas a surface makes, where a sphere of paint lands, the two blends,
// which surface point a shared texel stands for, the painted fraction, ray hits and when the
// canvas tells the renderer it changed.

#include "platform/paint/paintable_surface.h"

#include <cmath>
#include <functional>
#include <vector>

#include "platform/paint/paint_fixture.h"

namespace {

using fb::Color;
using fb::Vec2;
using fb::Vec3;
using fbtest::PaintTest;
using fbtest::Rgb;
using fbtest::rgbOf;

using SurfaceCanvas = PaintTest;

// Tests a PaintableSurface from the making of its canvas to the painting on it. Surfaces are built
// ready to wake, painted by direct paintSphere calls with brushes that are otherwise disabled, and
// then judged by reading canvas texels against the unpainted copy. Most expectations come from
// geometry: a texel's UV is turned into a point on the mesh, and its distance from the sphere
// decides whether it should be painted. This first test covers the canvas's size, its starting
// colours and how the material comes to show it.
TEST_F(SurfaceCanvas, IsMadeWhenFirstEnabledWithTheUnpaintedLookAndTheMaterialShowsIt) {
    struct Case {
        const char* name;
        fb::MeshRef mesh;
        Look look;
        float aspect;
        int width, height;
        Rgb unpainted;
    };
    // The resolution of 32 is the canvas width, and the height is the width times the proportion:
    // 8 x 16 gives 64, a 2 x 1 mesh gives 16, an aspect of 1.5 gives 48. The first look multiplies
    // texture and tint, so green is 0.6 * 0.5 * 255 = 76.5, rounded to 77.
    const Case cases[] = {
        {"base texture sets the proportion",
         fbtest::quadMesh(),
         {{1, 0.5f, 1, 1}, fbtest::solidTexture(8, 16, {0.8f, 0.6f, 0.2f})},
         0,
         32,
         64,
         {204, 77, 51}},
        {"no texture: the mesh's own proportion",
         fbtest::quadMesh(2, 1),
         {{0.2f, 0.4f, 0.6f, 1}, nullptr},
         0,
         32,
         16,
         {51, 102, 153}},
        {"a set aspect wins",
         fbtest::quadMesh(),
         {{1, 1, 1, 1}, fbtest::solidTexture(8, 8, {0, 1, 0})},
         1.5f,
         32,
         48,
         {0, 255, 0}},
    };
    for (const Case& c : cases) {
        fb::PaintableSurface& s = makeSurface(c.mesh, c.look, 32, c.aspect, c.name);
        auto& renderer = *s.object().getComponent<fb::MeshRenderer>();
        const fb::MaterialRef shared = renderer.sharedMaterial(0);
        ASSERT_TRUE(s.canvas()) << c.name;
        EXPECT_EQ(s.canvas()->width, c.width) << c.name;
        EXPECT_EQ(s.canvas()->height, c.height) << c.name;
        EXPECT_EQ(rgbOf(texel(s, {0.5f, 0.5f})), c.unpainted) << c.name;
        EXPECT_EQ(s.canvas()->rgba, s.unpainted()) << c.name;
        EXPECT_EQ(shared->mainTexture, s.canvas()) << c.name;
        // The tint is already in the canvas, so the material's colour has to turn white or it
        // would be applied twice.
        EXPECT_EQ(shared->color, Color::white()) << c.name;
        EXPECT_EQ(s.mappedTexels(), c.width * c.height) << c.name << ": a quad maps the whole canvas";
    }
}

TEST_F(SurfaceCanvas, BakesTheMaterialsTilingAndLeavesTheSharedMaterialAlone) {
    // Left half red, right half blue; shown shifted by half a picture.
    auto picture = std::make_shared<fb::Texture>("halves", 2, 1);
    // Without filtering each half keeps its pure colour, and repeating lets the shifted lookup run
    // past the right edge.
    picture->filterLinear = false;
    picture->repeat = true;
    const uint8_t red[4] = {255, 0, 0, 255}, blue[4] = {0, 0, 255, 255};
    std::copy_n(red, 4, picture->pixel(0, 0));
    std::copy_n(blue, 4, picture->pixel(1, 0));
    auto look = std::make_shared<fb::Material>("halves", Color::white(), picture);
    look->textureOffset = {0.5f, 0};

    std::vector<fb::PaintableSurface*> surfaces;
    for (const char* name : {"A", "B"}) {
        fb::SceneObject& o = e().createObject(name);
        // The object stays inactive until its mesh, material and resolution are set, because the
        // canvas is made from them when the surface first wakes.
        o.setActive(false);
        auto& r = o.addComponent<fb::MeshRenderer>();
        r.mesh = fbtest::quadMesh();
        r.setSharedMaterial(look);
        auto& s = o.addComponent<fb::PaintableSurface>();
        s.resolution = 16;
        o.setActive(true);
        surfaces.push_back(&s);
    }
    fb::PaintableSurface& a = *surfaces[0];
    // With the offset, u = 0.2 looks up 0.7, the blue half, while u = 0.8 looks up 1.3, which
    // wraps to 0.3 in the red half.
    EXPECT_EQ(rgbOf(texel(a, {0.2f, 0.5f})), (Rgb{0, 0, 255}));
    EXPECT_EQ(rgbOf(texel(a, {0.8f, 0.5f})), (Rgb{255, 0, 0}));
    const auto& material = *a.object().getComponent<fb::MeshRenderer>()->sharedMaterial(0);
    // Left at 0.5, the offset would shift the canvas a second time when it is drawn.
    EXPECT_EQ(material.textureOffset, Vec2(0, 0)) << "the canvas already holds the shift";
    EXPECT_EQ(look->mainTexture, picture) << "the shared material is not the renderer's instance";
    EXPECT_EQ(look->textureOffset, Vec2(0.5f, 0));

    // Each surface paints a canvas of its own.
    fb::PaintBrush& brush = handBrush(Color::black());
    a.paintSphere({0, 0, 0}, 0.2f, brush, 1.0f);
    EXPECT_EQ(rgbOf(texel(a, {0.5f, 0.5f})), (Rgb{0, 0, 0}));
    // Both objects were given the same material, so a canvas shared through it would show the
    // stroke on B too.
    EXPECT_EQ(fbtest::PaintTest::changedTexels(*surfaces[1]), 0);
    EXPECT_NE(a.canvas(), surfaces[1]->canvas());

    // Off and on again: the canvas and its paint stay.
    const fb::TextureRef canvas = a.canvas();
    // Enabling again must not rebuild the canvas, which would lose the paint. Comparing the
    // texture itself shows that it is the same one.
    a.setEnabled(false);
    a.setEnabled(true);
    EXPECT_EQ(a.canvas(), canvas);
    EXPECT_EQ(rgbOf(texel(a, {0.5f, 0.5f})), (Rgb{0, 0, 0}));
}

class SurfacePaint : public PaintTest {
  public:
    // The world point a canvas texel of the 1 x 1 quad stands for.
    static Vec3 worldPointOf(const fb::PaintableSurface& s, int x, int y) {
        // Half a texel is added because a texel stands for its centre: column 0 of 100 is u =
        // 0.005, which is local x = -0.495.
        const float u = (float(x) + 0.5f) / float(s.canvas()->width);
        const float v = (float(y) + 0.5f) / float(s.canvas()->height);
        // Rows run down from the top and the mesh's y runs up, hence 0.5 - v against u - 0.5.
        return s.object().transformPoint({u - 0.5f, 0.5f - v, 0});
    }
};

TEST_F(SurfacePaint, ASphereColoursTheTexelsWithinItsRadiusAndNoneOutside) {
    struct Case {
        const char* name;
        Vec3 position, euler, scale;
    };
    // The sphere is round in world space, so on the stretched quad it must cover an ellipse of
    // texels. Measuring the distance in the mesh's local space would pass the first two cases and
    // fail that one.
    const Case cases[] = {
        {"at the origin", {0, 0, 0}, {0, 0, 0}, {1, 1, 1}},
        {"moved and turned", {1, 2, 3}, {30, 45, 10}, {1, 1, 1}},
        {"stretched unevenly", {0, 0, 0}, {0, 0, 0}, {2, 0.5f, 1}},
    };
    for (const Case& c : cases) {
        fb::PaintableSurface& s = makeSurface(fbtest::quadMesh(), {Color::white()}, 100, 0, c.name);
        s.object().setPosition(c.position);
        s.object().setEulerAngles(c.euler);
        s.object().setLocalScale(c.scale);
        const Vec3 centre = s.object().transformPoint({0.1f, 0.2f, 0});
        const float radius = 0.15f;
        s.paintSphere(centre, radius, handBrush({1, 0, 0}), 1.0f);

        // One texel's reach on this pose, to leave the rim itself out of the verdict.
        const float texelReach = 0.015f * std::max({c.scale.x, c.scale.y, 1.0f});
        int inside = 0, outside = 0, wrong = 0;
        for (int y = 0; y < s.canvas()->height; ++y)
            for (int x = 0; x < s.canvas()->width; ++x) {
                const float d = glm::length(worldPointOf(s, x, y) - centre);
                const bool red = rgbOf(s.canvas()->pixel(x, y)) == Rgb{255, 0, 0};
                // Unscaled, a texel is 0.01 wide and 0.0141 across its diagonal, so a margin of
                // 0.015 clears the rim. Texels between the two limits count for neither side.
                if (d < radius - texelReach) {
                    ++inside;
                    wrong += !red;
                } else if (d > radius + texelReach) {
                    ++outside;
                    wrong += red;
                }
            }
        // The two counts keep the check from passing on nothing. At scale 1 a radius of 0.135
        // covers about 570 of the 10000 texels.
        EXPECT_GT(inside, 100) << c.name;
        EXPECT_GT(outside, 1000) << c.name;
        EXPECT_EQ(wrong, 0) << c.name;
        // A texel just inside and one just outside, along the object's own x axis.
        const Vec3 right = glm::normalize(s.object().transformPoint({1, 0, 0}) - s.object().position());
        // Goes the opposite way to worldPointOf, from a world point to the texel that shows it.
        auto texelAtWorld = [&](Vec3 p) {
            const Vec3 local = s.object().inverseTransformPoint(p);
            return rgbOf(texel(s, {local.x + 0.5f, 0.5f - local.y}));
        };
        EXPECT_EQ(texelAtWorld(centre + right * (radius - texelReach)), (Rgb{255, 0, 0})) << c.name;
        EXPECT_EQ(texelAtWorld(centre + right * (radius + texelReach)), (Rgb{255, 255, 255})) << c.name;
    }
}

TEST_F(SurfacePaint, ColourBlendMovesAtItsStrengthPerSecondScaledByAlphaWhateverTheFrameRate) {
    struct Case {
        const char* name;
        float strength, alpha, seconds;
        int calls;
    };
    // exp(-strength * alpha * seconds) of the way is left: here exp(-1).
    const Case cases[] = {
        {"60 calls a second", 4, 1, 0.25f, 15},
        {"5 calls a second", 4, 1, 0.25f, 1},
        {"half the alpha, twice the strength", 8, 0.5f, 0.25f, 15},
        {"one long call", 1, 1, 1, 1},
    };
    // exp(-1) of the way is left, so white over black reaches 255 * 0.632, or 161.
    const int expected = int(std::lround(255 * (1 - std::exp(-1.0f))));
    for (const Case& c : cases) {
        fb::PaintableSurface& s = makeSurface(fbtest::quadMesh(), {Color::black()}, 16, 0, c.name);
        fb::PaintBrush& brush = handBrush({1, 1, 1, c.alpha}, c.strength);
        // The time is split evenly over the calls. Fifteen steps that each leave exp(-1/15)
        // multiply up to the same exp(-1) as a single step, whereas a plain strength * time per
        // step would depend on how many there are.
        for (int i = 0; i < c.calls; ++i) s.paintSphere({0, 0, 0}, 0.2f, brush, c.seconds / float(c.calls));
        // The slack of 4 leaves room for canvas bytes being whole numbers after every call.
        EXPECT_NEAR(texel(s, {0.5f, 0.5f})[0], expected, 4) << c.name;
    }
    fb::PaintableSurface& s = makeSurface(fbtest::quadMesh(), {Color::black()}, 16);
    // Alpha 0 makes the exponent 0, so all of the old colour is left however strong the brush is.
    // Such a stroke must not count as painted either.
    s.paintSphere({0, 0, 0}, 0.2f, handBrush({1, 1, 1, 0}, 100), 1);
    EXPECT_EQ(changedTexels(s), 0) << "a clear colour paints nothing";
    EXPECT_EQ(s.paintedFraction(), 0);
}

TEST_F(SurfacePaint, ReplaceWithTextureWritesTheTintedPatternPlacedByTheChannels) {
    // A 2 x 2 pattern: red, green on the top row; blue, white below.
    auto pattern = std::make_shared<fb::Texture>("pattern", 2, 2);
    const uint8_t colours[4][4] = {
        {255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 255, 255}};
    // Fills the pattern row by row from the top: i % 2 is the column and i / 2 the row.
    for (int i = 0; i < 4; ++i) std::copy_n(colours[i], 4, pattern->pixel(i % 2, i / 2));
    const Rgb red{255, 0, 0}, green{0, 128, 0}, blue{0, 0, 255}, white{255, 128, 255};  // tinted (1, 0.5, 1)

    struct Case {
        const char* name;
        // The first two numbers are how often the pattern repeats across and down, the last two
        // how far it is shifted, in repeats.
        fb::Vec4 channels;
        float aspect;
        Vec2 uv;
        Rgb expected;
    };
    // Twice across: u = 0.3 becomes 0.6, the right column, and v = 0.1 becomes 0.2, the top row,
    // so green. On the canvas with aspect 2, v = 0.3 also doubles to 0.6 and falls in the bottom
    // row, so blue.
    const Case cases[] = {
        {"once over the canvas: top left", {1, 1, 0, 0}, 1, {0.25f, 0.25f}, red},
        {"once over the canvas: top right", {1, 1, 0, 0}, 1, {0.75f, 0.25f}, green},
        {"once over the canvas: bottom left", {1, 1, 0, 0}, 1, {0.25f, 0.75f}, blue},
        {"once over the canvas: bottom right", {1, 1, 0, 0}, 1, {0.75f, 0.75f}, white},
        {"twice across", {2, 2, 0, 0}, 1, {0.3f, 0.1f}, green},
        {"shifted by half a repeat", {1, 1, 0.5f, 0}, 1, {0.25f, 0.25f}, green},
        {"whole repeats of shift move nothing", {1, 1, 10, 10}, 1, {0.25f, 0.75f}, blue},
        {"a tall canvas repeats along its height to keep the pattern square",
         {1, 1, 0, 0},
         2,
         {0.25f, 0.3f},
         blue},
    };
    for (const Case& c : cases) {
        fb::PaintableSurface& s = makeSurface(fbtest::quadMesh(), {Color::black()}, 32, c.aspect, c.name);
        // With strength 0 a colour blend would leave the canvas as it was, so any paint seen here
        // comes from the replacing mode.
        fb::PaintBrush& brush = handBrush(Color::white(), 0);
        brush.setReplaceWithTexture({1, 0.5f, 1, 1}, pattern, c.channels);
        s.paintSphere({0, 0, 0}, 2.0f, brush, 0);  // at once, whatever the strength and the time
        EXPECT_EQ(rgbOf(texel(s, c.uv)), c.expected) << c.name;
        // A radius of 2 reaches past the corners, which are 0.71 from the centre. Every mapped
        // texel counts as painted, whichever pattern colour it took.
        EXPECT_FLOAT_EQ(s.paintedFraction(), 1) << c.name;
    }
    fb::PaintableSurface& s = makeSurface(fbtest::quadMesh(), {Color::black()}, 16);
    fb::PaintBrush& bare = handBrush(Color::white());
    bare.setReplaceWithTexture(Color::white(), nullptr, {10, 10, 10, 10});
    s.paintSphere({0, 0, 0}, 2.0f, bare, 1);
    EXPECT_EQ(changedTexels(s), 0) << "no pattern, no paint";
}

// A slab whose two faces show one picture, each the right way round from outside, with a thin rim
// on its right side mapped over the whole picture too; the face listed last owns shared texels.
fb::MeshRef slabMesh(bool backLast, float depth) {
    auto m = std::make_shared<fb::Mesh>();
    const float h = depth / 2;
    // The rim is listed before both faces, so it owns none of the texels it shares with them.
    fbtest::addQuad(*m, {0.5f, 0.5f, -h}, {0, 0, depth}, {0, -1, 0});  // rim: u across, v down
    // Here u runs towards -X, while on the back face it runs towards +X. One texel therefore
    // stands for mirrored places: u = 0.95 is x = -0.45 on the front and x = 0.45 on the back.
    auto front = [&] { fbtest::addQuad(*m, {0.5f, 0.5f, -h}, {-1, 0, 0}, {0, -1, 0}); };  // seen from -Z
    auto back = [&] { fbtest::addQuad(*m, {-0.5f, 0.5f, h}, {1, 0, 0}, {0, -1, 0}); };    // seen from +Z
    if (backLast) {
        front();
        back();
    } else {
        back();
        front();
    }
    m->recalculateBounds();
    return m;
}

TEST_F(SurfacePaint, ASharedTexelStandsForTheFaceThatOwnsItNotForARimOrTheFaceBehind) {
    // Paint near the right edge of the back face. The sphere also reaches the rim and, through the
    // slab, the front face; neither may leave a stripe or a mirrored copy.
    const float depth = 0.04f;
    // The point is 0.05 from the rim and 0.04 from the front face, both within the stroke's radius
    // of 0.1.
    const Vec3 onBack{0.45f, 0, depth / 2};
    struct Case {
        const char* name;
        bool backLast;
        Vec2 painted, untouched[2];
    };
    // If the back owns the texels, x = 0.45 is u = 0.95. If the front owns them, the front point
    // behind the stroke is u = 0.5 - 0.45 = 0.05. In both cases the mirrored texel and the middle
    // must stay white.
    const Case cases[] = {
        {"back face owns: the stroke lands where aimed", true, {0.95f, 0.5f}, {{0.05f, 0.5f}, {0.5f, 0.5f}}},
        {"front face owns: the back shows the front's paint",
         false,
         {0.05f, 0.5f},
         {{0.95f, 0.5f}, {0.5f, 0.5f}}},
    };
    for (const Case& c : cases) {
        fb::PaintableSurface& s = makeSurface(slabMesh(c.backLast, depth), {Color::white()}, 100, 1, c.name);
        s.paintSphere(onBack, 0.1f, handBrush({1, 0, 0}), 1);
        EXPECT_EQ(rgbOf(texel(s, c.painted)), (Rgb{255, 0, 0})) << c.name;
        for (Vec2 uv : c.untouched)
            EXPECT_EQ(rgbOf(texel(s, uv)), (Rgb{255, 255, 255})) << c.name << " " << uv.x;
    }
}

TEST_F(SurfacePaint, PaintedFractionCountsMappedTexelsAsTheyTakePaintAndResetsWithThePaint) {
    // The quad maps only the left half of the picture: the right half can never be painted.
    auto half = std::make_shared<fb::Mesh>();
    // The u range stops at 0.5, so only half of the texels have a point on the mesh and can enter
    // the fraction.
    fbtest::addQuad(*half, {-0.5f, 0.5f, 0}, {1, 0, 0}, {0, -1, 0}, {0, 0}, {0.5f, 1});
    half->recalculateBounds();
    fb::PaintableSurface& s = makeSurface(half, {Color::black()}, 128, 1);
    EXPECT_NEAR(s.mappedTexels(), 64 * 128, 128) << "the left half, give or take its seam column";

    fb::PaintBrush& brush = handBrush(Color::white());
    // The centres are at least 0.5 apart and no nearer than 0.25 to an edge, so discs of radius
    // 0.2 neither overlap nor get cut off.
    const Vec3 spots[] = {{-0.25f, 0.25f, 0}, {0.25f, 0.25f, 0}, {0, -0.25f, 0}};
    float previous = 0;
    for (size_t i = 0; i < std::size(spots); ++i) {
        s.paintSphere(spots[i], 0.2f, brush, 1);
        const float fraction = s.paintedFraction();
        EXPECT_GT(fraction, previous);
        // Counted again from the canvas, so that the surface's running count cannot drift from
        // what is really painted. White on black makes every painted texel differ.
        EXPECT_FLOAT_EQ(fraction, float(changedTexels(s)) / float(s.mappedTexels())) << i;
        // Each disc covers pi * 0.2 * 0.2, about 0.126, of a quad whose area is 1.
        EXPECT_NEAR(fraction, float(i + 1) * fb::kPi * 0.04f, 0.01f) << i;
        previous = fraction;
    }
    s.paintSphere(spots[0], 0.2f, brush, 1);
    EXPECT_FLOAT_EQ(s.paintedFraction(), previous) << "painting a texel again does not count it twice";
    s.paintSphere({0, 0, 0}, 2, brush, 1);
    EXPECT_FLOAT_EQ(s.paintedFraction(), 1);

    const uint64_t version = s.canvas()->version;
    s.resetPaint();
    EXPECT_EQ(s.paintedFraction(), 0);
    EXPECT_EQ(s.canvas()->rgba, s.unpainted());
    // The reset rewrites the canvas, so the version has to move or the renderer would go on
    // showing the paint.
    EXPECT_GT(s.canvas()->version, version);
    // The same spot must count afresh. If the reset kept its texels marked as painted, the
    // fraction would stay at 0.
    s.paintSphere(spots[0], 0.2f, brush, 1);
    EXPECT_NEAR(s.paintedFraction(), fb::kPi * 0.04f, 0.01f);
}

TEST_F(SurfacePaint, RaycastFindsTheNearestHitOnTheMeshInWorldSpace) {
    struct Case {
        const char* name;
        Vec3 origin, direction;
        // A distance in world units that does not depend on the direction's length. From z = 3 the
        // near face is 1.98 away, so 1.9 falls short, and the slanted ray gets to x = 0.2 * 1.98 =
        // 0.396 there.
        float maxDistance;
        bool hits;
        Vec3 at;
    };
    // The slab sits 5 units along +Z, scaled by 2 across: its faces at z = 4.98 and 5.02, x within +-1.
    const Case cases[] = {
        {"from in front", {0.8f, 0.2f, 3}, {0, 0, 1}, 10, true, {0.8f, 0.2f, 4.98f}},
        {"from behind: either side counts", {0, 0, 7}, {0, 0, -2}, 10, true, {0, 0, 5.02f}},
        {"slanted", {0, 0, 3}, {0.2f, 0, 1}, 10, true, {0.396f, 0, 4.98f}},
        {"too short", {0, 0, 3}, {0, 0, 1}, 1.9f, false, {}},
        {"beside the mesh", {1.2f, 0, 3}, {0, 0, 1}, 10, false, {}},
        {"pointing away", {0, 0, 3}, {0, 0, -1}, 10, false, {}},
    };
    // The back face is listed last, yet the ray from in front must stop at the front face, so the
    // nearest hit has to win over the order of the triangles.
    fb::PaintableSurface& s = makeSurface(slabMesh(true, 0.04f), {}, 16, 1);
    s.object().setPosition({0, 0, 5});
    s.object().setLocalScale({2, 2, 1});
    for (const Case& c : cases) {
        // Starts far from every expected point, so a hit reported without its position being
        // written fails the checks.
        Vec3 hit{-99, -99, -99};
        ASSERT_EQ(s.raycast({c.origin, c.direction}, c.maxDistance, hit), c.hits) << c.name;
        if (!c.hits) continue;
        EXPECT_NEAR(hit.x, c.at.x, 1e-4f) << c.name;
        EXPECT_NEAR(hit.y, c.at.y, 1e-4f) << c.name;
        EXPECT_NEAR(hit.z, c.at.z, 1e-4f) << c.name;
    }
}

TEST_F(SurfacePaint, TheCanvasVersionMovesOncePerFrameOfPaintAndAtOnceOutsideFrames) {
    fb::PaintableSurface& s = makeSurface(fbtest::quadMesh(), {Color::black()}, 32);
    // A low strength leaves every stroke something to change: at 1/60 s each moves about 1.7
    // percent of the way to white.
    fb::PaintBrush& brush = handBrush(Color::white(), 1);
    // Three strokes in one frame's update.
    struct Painter : fb::Component {
        std::function<void()> paint;
        void update() override {
            if (paint) paint();
        }
    };
    // Painting from a component's update puts the strokes inside the frame, where their changes
    // are gathered into one version step.
    auto& painter = e().createObject("Painter").addComponent<Painter>();
    painter.paint = [&] {
        for (int i = 0; i < 3; ++i) s.paintSphere({0, 0, 0}, 0.3f, brush, 1.0f / 60);
    };
    // This frame lets the first strokes settle, and the version is read after it, so the next
    // frame's step can be counted alone.
    frames(1);
    uint64_t version = s.canvas()->version;
    frames(1);
    EXPECT_EQ(s.canvas()->version, version + 1);
    painter.paint = nullptr;
    version = s.canvas()->version;
    frames(2);
    EXPECT_EQ(s.canvas()->version, version) << "no paint, no upload";
    s.paintSphere({0, 0, 0}, 0.3f, brush, 1.0f / 60);
    s.paintSphere({0, 0, 0}, 0.3f, brush, 1.0f / 60);
    // Between frames nothing gathers the strokes, so each moves the version on its own.
    EXPECT_EQ(s.canvas()->version, version + 2);
}

using SurfacePreparedAhead = PaintTest;

TEST_F(SurfacePreparedAhead, InSlicesItBecomesTheSurfaceThatEnablingWouldHaveMade) {
    // The same mesh and look twice: one surface enabled at once, the other prepared a little at a
    // time while disabled (its material changed part way through in one case), then enabled. The
    // two must agree on the canvas, the texels' owners and where paint lands.
    struct Case {
        const char* name;
        fb::MeshRef mesh;
        Look look;
        bool recolourPartWay;
    };
    const Case cases[] = {
        {"a slab whose faces share the picture", slabMesh(true, 0.04f), {Color::white()}, false},
        {"a textured quad",
         fbtest::quadMesh(),
         {{1, 0.5f, 1, 1}, fbtest::solidTexture(8, 8, {0.8f, 0.6f, 0.2f})},
         false},
        {"recoloured while being prepared", fbtest::quadMesh(), {{0.2f, 0.4f, 0.6f, 1}}, true},
    };
    const Color recolour{0.9f, 0.1f, 0.3f, 1};
    for (const Case& c : cases) {
        // Built in one go by being enabled, this is the reference for the surface prepared in
        // slices.
        fb::PaintableSurface& atOnce = makeSurface(c.mesh, c.look, 64, 1, c.name);
        // Made again, disabled before it first wakes, so that only the slices prepare it.
        fb::PaintableSurface& sliced =
            makeSurface(c.mesh, c.look, 64, 1, std::string(c.name) + " ahead", false);
        auto& renderer = *sliced.object().getComponent<fb::MeshRenderer>();

        int slices = 0;
        // prepareAhead returns true once nothing is left to do. The cap ends the loop if that
        // never happens.
        while (!sliced.prepareAhead(500) && slices < 100000) {
            // The colour changes after the third slice. More than eight slices are required below,
            // so the change falls in the middle of the work, and the canvas must still come out in
            // the new colour.
            if (++slices == 3 && c.recolourPartWay) renderer.material(0).color = recolour;
        }
        EXPECT_GT(slices, 8) << c.name << ": the work was spread over the calls";
        ASSERT_TRUE(sliced.canvas()) << c.name;
        // Preparing must not touch the material, as the object would change its look while the
        // surface is still disabled.
        EXPECT_NE(renderer.material(0).mainTexture, sliced.canvas())
            << c.name << ": not shown before enabling";

        // The reference for the recoloured case has to be made anew, since the first one baked the
        // old colour into its canvas.
        fb::PaintableSurface& now =
            c.recolourPartWay ? makeSurface(c.mesh, {recolour, c.look.texture}, 64, 1, c.name) : atOnce;
        sliced.setEnabled(true);
        EXPECT_EQ(renderer.material(0).mainTexture, sliced.canvas()) << c.name;
        EXPECT_EQ(sliced.canvas()->rgba, now.canvas()->rgba) << c.name;
        EXPECT_EQ(sliced.unpainted(), now.unpainted()) << c.name;
        EXPECT_EQ(sliced.mappedTexels(), now.mappedTexels()) << c.name;

        // Both objects stand at the origin: one stroke lands on the same texels of each.
        fb::PaintBrush& brush = handBrush({1, 0, 0});
        // The spot lies on the slab's back face. For the flat quads it is 0.02 off the plane,
        // which the radius of 0.15 easily spans.
        const Vec3 spot{0.2f, 0.1f, 0.02f};
        sliced.paintSphere(spot, 0.15f, brush, 1);
        now.paintSphere(spot, 0.15f, brush, 1);
        EXPECT_GT(changedTexels(sliced), 0) << c.name;
        // Comparing whole canvases after a stroke also compares which face owns each texel, since
        // a different owner would put the paint elsewhere.
        EXPECT_EQ(sliced.canvas()->rgba, now.canvas()->rgba) << c.name;
        EXPECT_FLOAT_EQ(sliced.paintedFraction(), now.paintedFraction()) << c.name;
    }
}

}  // namespace
