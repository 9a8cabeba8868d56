// The draw list's decisions, headless: what is left out, the order of the 3D passes, the UI's
// drawing order, and what an opaque full-screen panel hides.

#include "platform/render/draw_list.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/physics/scene_helpers.h"
#include "platform/render/render_model.h"
#include "platform/services/services.h"
#include "platform/store/settings_store.h"
#include "platform/ui/ui.h"
#include "support/engine_fixture.h"

namespace {

using fb::Color;
using fb::SceneObject;
using fb::Vec2;
using fb::Vec3;
using fb::Vec4;
using Names = std::vector<std::string>;

// One triangle around the object's origin, moved by `offset` in its own space.
fb::MeshRef triangle(Vec3 offset = {0, 0, 0}) {
    auto m = std::make_shared<fb::Mesh>();
    m->positions = {offset + Vec3(-1, -1, 0), offset + Vec3(1, -1, 0), offset + Vec3(0, 1, 0)};
    m->indices = {0, 1, 2};
    m->recalculateBounds();
    return m;
}

fb::MaterialRef material(bool transparent) {
    auto m = std::make_shared<fb::Material>(transparent ? "glass" : "paint");
    m->transparent = transparent;
    return m;
}

fb::SpriteRef sprite(fb::TextureRef texture) {
    return fb::spriteFromTexture(texture);
}

class DrawListTest : public fbtest::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        camera = &fbtest::mainCameraAt(e(), {0, 0, -10});
    }
    // A fresh engine with its camera, for each case of a table.
    void fresh() {
        engine.reset();
        SetUp();
    }
    const fb::DrawList& gather() {
        list.gather(e(), float(e().screenWidth()) / float(e().screenHeight()));
        return list;
    }
    SceneObject& spriteAt(const std::string& name, Vec3 position, int sortingOrder = 0,
                          SceneObject* parent = nullptr) {
        SceneObject& o = e().createObject(name, parent);
        o.setPosition(position);
        auto& sr = o.addComponent<fb::SpriteRenderer>();
        sr.sprite = sprite(std::make_shared<fb::Texture>("t", 4, 4));
        sr.sortingOrder = sortingOrder;
        return o;
    }
    SceneObject& meshAt(const std::string& name, Vec3 position, std::vector<fb::MaterialRef> materials,
                        SceneObject* parent = nullptr) {
        SceneObject& o = e().createObject(name, parent);
        o.setPosition(position);
        auto& mr = o.addComponent<fb::MeshRenderer>();
        mr.mesh = triangle();
        mr.sharedMaterials = std::move(materials);
        return o;
    }
    Names transparentNames() const {
        Names out;
        for (const fb::TransparentDraw& t : list.transparent()) out.push_back(t.component->object().name());
        return out;
    }
    Names opaqueNames() const {
        Names out;
        for (const fb::OpaqueDraw& d : list.opaque())
            out.push_back(d.renderer->object().name() + ":" + std::to_string(d.material));
        return out;
    }
    // An overlay canvas spanning the screen.
    SceneObject& canvas(const std::string& name, int sortingOrder = 0, SceneObject* parent = nullptr) {
        SceneObject& o = e().createObject(name, parent);
        o.addComponent<fb::Canvas>().sortingOrder = sortingOrder;
        o.addComponent<fb::RectTransform>().stretch();
        return o;
    }
    SceneObject& worldCanvas(const std::string& name) {
        SceneObject& o = e().createObject(name);
        auto& c = o.addComponent<fb::Canvas>();
        c.renderMode = fb::Canvas::RenderMode::WorldSpace;
        c.worldSize = {4, 4};
        o.addComponent<fb::RectTransform>().sizeDelta = {4, 4};
        return o;
    }
    // A UI element stretched over its parent, shorter by `inset` on every edge.
    SceneObject& panel(SceneObject& parent, const std::string& name, float inset = 0) {
        SceneObject& o = e().createObject(name, &parent);
        o.addComponent<fb::RectTransform>().stretch(inset, inset, inset, inset);
        return o;
    }
    Names canvasNames() const {
        Names out;
        for (const fb::CanvasDraw& c : list.canvases()) out.push_back(c.canvas->object().name());
        return out;
    }
    Names graphicNames(size_t canvasIndex) const {
        Names out;
        for (const fb::GraphicDraw& g : list.graphics(list.canvases()[canvasIndex]))
            out.push_back(g.graphic->object().name());
        return out;
    }

    fb::Camera* camera = nullptr;
    fb::DrawList list;
};

TEST_F(DrawListTest, TransparentThingsGoBySortingOrderThenBackToFrontThenHierarchy) {
    spriteAt("near", {0, 0, 1});
    spriteAt("far", {0, 0, 5});
    spriteAt("first tie", {1, 0, 3});
    spriteAt("second tie", {-1, 0, 3});
    spriteAt("on top", {0, 0, 9}, 1);
    spriteAt("underneath", {0, 0, -5}, -1);
    // A transparent material sorts by the centre of the mesh's bounds, not by its object.
    auto& glass = e().createObject("glass");
    auto& mr = glass.addComponent<fb::MeshRenderer>();
    mr.mesh = triangle({0, 0, 4});
    mr.setSharedMaterial(material(true));
    auto& line = e().createObject("line");
    line.setPosition({0, 0, 6});
    line.addComponent<fb::LineRenderer>().positions = {{0, 0, 6}, {1, 0, 6}};
    auto& sparks = e().createObject("sparks");
    sparks.setPosition({0, 0, 2});
    auto& ps = sparks.addComponent<fb::ParticleSystem>();
    ps.startSpeed = 0;
    ps.play();

    gather();
    EXPECT_EQ(transparentNames(), (Names{"underneath", "line", "far", "glass", "first tie", "second tie",
                                         "sparks", "near", "on top"}));
    EXPECT_TRUE(list.opaque().empty());
}

TEST_F(DrawListTest, WhatIsInactiveDisabledCulledOrEmptyIsLeftOut) {
    struct Case {
        const char* name;
        std::function<fb::Component&()> make;
        bool drawn;
    };
    constexpr int kHiddenLayer = 5;
    const std::vector<Case> cases = {
        {"a sprite",
         [this]() -> fb::Component& {
             return *spriteAt("s", {0, 0, 0}).getComponent<fb::SpriteRenderer>();
         },
         true},
        {"inactive",
         [this]() -> fb::Component& {
             SceneObject& o = spriteAt("s", {0, 0, 0});
             o.setActive(false);
             return *o.getComponent<fb::SpriteRenderer>();
         },
         false},
        {"under an inactive parent",
         [this]() -> fb::Component& {
             SceneObject& parent = e().createObject("parent");
             SceneObject& o = spriteAt("s", {0, 0, 0}, 0, &parent);
             parent.setActive(false);
             return *o.getComponent<fb::SpriteRenderer>();
         },
         false},
        {"disabled",
         [this]() -> fb::Component& {
             auto& sr = *spriteAt("s", {0, 0, 0}).getComponent<fb::SpriteRenderer>();
             sr.setEnabled(false);
             return sr;
         },
         false},
        {"destroyed this frame",
         [this]() -> fb::Component& {
             SceneObject& o = spriteAt("s", {0, 0, 0});
             auto& sr = *o.getComponent<fb::SpriteRenderer>();
             e().destroy(&o);
             return sr;
         },
         false},
        {"on a layer the camera leaves out",
         [this]() -> fb::Component& {
             SceneObject& o = spriteAt("s", {0, 0, 0});
             o.setLayer(kHiddenLayer);
             return *o.getComponent<fb::SpriteRenderer>();
         },
         false},
        {"below an object on a left-out layer",
         [this]() -> fb::Component& {
             SceneObject& parent = e().createObject("parent");
             parent.setLayer(kHiddenLayer);
             return *spriteAt("s", {0, 0, 0}, 0, &parent).getComponent<fb::SpriteRenderer>();
         },
         true},
        {"a sprite renderer without a sprite",
         [this]() -> fb::Component& {
             auto& sr = *spriteAt("s", {0, 0, 0}).getComponent<fb::SpriteRenderer>();
             sr.sprite = nullptr;
             return sr;
         },
         false},
        {"a mesh",
         [this]() -> fb::Component& {
             return *meshAt("m", {0, 0, 0}, {material(false)}).getComponent<fb::MeshRenderer>();
         },
         true},
        {"a mesh renderer without a mesh",
         [this]() -> fb::Component& {
             auto& mr = *meshAt("m", {0, 0, 0}, {material(false)}).getComponent<fb::MeshRenderer>();
             mr.mesh = nullptr;
             return mr;
         },
         false},
        {"particles with none alive",
         [this]() -> fb::Component& { return e().createObject("p").addComponent<fb::ParticleSystem>(); },
         false},
        {"a line of one point",
         [this]() -> fb::Component& {
             auto& lr = e().createObject("l").addComponent<fb::LineRenderer>();
             lr.positions = {{0, 0, 0}};
             return lr;
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fresh();
        camera->cullingMask = ~(1u << kHiddenLayer);
        const fb::Component& made = c.make();
        gather();
        bool found = false;
        for (const fb::OpaqueDraw& d : list.opaque()) found = found || d.renderer == &made;
        for (const fb::TransparentDraw& t : list.transparent()) found = found || t.component == &made;
        EXPECT_EQ(found, c.drawn);
    }
}

TEST_F(DrawListTest, OpaqueMaterialsGoByTheirFarSideNearestFirstAndOutlinesRingTheirRenderersOnce) {
    // Two opaque slots around a transparent one; a renderer without materials; outlines on a
    // parent (enabled) and on an object of its own (disabled).
    SceneObject& phone = e().createObject("phone");
    phone.addComponent<fb::Outline>();
    meshAt("body", {0, 0, 4}, {material(false), material(true), material(false)}, &phone);
    meshAt("bare", {0, 0, 2}, {});
    meshAt("far", {0, 0, 8}, {material(false)}).addComponent<fb::Outline>().setEnabled(false);
    // A bench lying along the view, from nearer than the body to just short of "far": its centre
    // is nearer than the body's, its far side beyond it, so it goes after what stands on it.
    SceneObject& bench = meshAt("bench", {0, -2, 3}, {material(false)});
    bench.setLocalEulerAngles({90, 0, 0});
    bench.setLocalScale(Vec3(4));

    gather();
    EXPECT_EQ(opaqueNames(), (Names{"bare:-1", "body:0", "body:2", "bench:0", "far:0"}));
    EXPECT_EQ(transparentNames(), (Names{"body"}));
    EXPECT_EQ(list.transparent()[0].material, 1);
    ASSERT_EQ(list.outlines().size(), 1u);
    EXPECT_EQ(list.outlines()[0].renderer->object().name(), "body");
    EXPECT_EQ(list.outlines()[0].outline, phone.getComponent<fb::Outline>());
    for (const fb::OpaqueDraw& d : list.opaque())
        EXPECT_EQ(d.outline != nullptr, d.renderer->object().name() == "body") << d.renderer->object().name();

    // Moving the camera behind them turns the order round.
    camera->object().setPosition({0, 0, 20});
    camera->object().setEulerAngles({0, 180, 0});
    gather();
    EXPECT_EQ(opaqueNames(), (Names{"far:0", "body:0", "body:2", "bare:-1", "bench:0"}));
}

TEST_F(DrawListTest, TheFirstEnabledDirectionalLightLightsTheScene) {
    gather();
    const fb::DrawLight fallback = list.light();
    auto& off = e().createObject("off").addComponent<fb::DirectionalLight>();
    off.setEnabled(false);
    SceneObject& sun = e().createObject("sun");
    sun.setEulerAngles({90, 0, 0});  // pointing down
    auto& light = sun.addComponent<fb::DirectionalLight>();
    light.intensity = 2;
    e().createObject("second").addComponent<fb::DirectionalLight>().color = Color(1, 0, 0, 1);

    gather();
    EXPECT_NEAR(list.light().direction.y, -1, 1e-5f);
    EXPECT_NEAR(list.light().color.x, 2 * light.color.r, 1e-5f);
    EXPECT_NE(list.light().direction, fallback.direction);
}

TEST_F(DrawListTest, CanvasesAndTheirGraphicsComeInTheUisDrawingOrder) {
    // Elements short of the screen's edges, so that none of them covers the screen.
    auto element = [this](SceneObject& parent, const std::string& name) -> SceneObject& {
        return panel(parent, name, 10);
    };
    SceneObject& top = canvas("top", 2);
    element(top, "top.image").addComponent<fb::Image>();
    SceneObject& back = canvas("back", 0);
    SceneObject& parent = element(back, "parent");
    parent.addComponent<fb::Image>();
    SceneObject& child = element(parent, "child");
    child.addComponent<fb::Text>().text = "hi";
    element(child, "grandchild").addComponent<fb::RawImage>();
    // A canvas below another draws on its own, after the one it is under.
    SceneObject& nested = canvas("nested", 0, &back);
    element(nested, "nested.image").addComponent<fb::Image>();
    element(back, "sibling").addComponent<fb::Image>();
    // Graphics that show nothing are left out.
    element(back, "clear").addComponent<fb::Image>().color.a = 0;
    SceneObject& faded = element(back, "faded");
    faded.addComponent<fb::Image>();
    faded.addComponent<fb::CanvasGroup>().alpha = 0;
    element(back, "off").addComponent<fb::Image>().setEnabled(false);
    element(back, "clear text").addComponent<fb::Text>().color.a = 0;
    // Folded away (a scale of 0 on one axis, on the graphic or above it): nothing to draw.
    SceneObject& folded = element(back, "folded");
    folded.setLocalScale({1, 0, 1});
    element(folded, "folded.child").addComponent<fb::Text>().text = "hidden";
    SceneObject& flat = element(back, "flat");
    flat.addComponent<fb::Image>();
    flat.setLocalScale({0, 1, 1});
    // A plain node (no rectangle) draws in the rectangle above it.
    e().createObject("plain", &parent).addComponent<fb::Image>();
    element(worldCanvas("world"), "world.image").addComponent<fb::Image>();
    SceneObject& foldedWorld = worldCanvas("folded world");
    element(foldedWorld, "folded world.image").addComponent<fb::Image>();
    foldedWorld.setLocalScale(Vec3(0));

    gather();
    ASSERT_EQ(canvasNames(), (Names{"world", "back", "nested", "top"}));
    EXPECT_FALSE(list.canvases()[0].overlay);
    EXPECT_TRUE(list.canvases()[1].overlay);
    EXPECT_EQ(graphicNames(0), (Names{"world.image"}));
    EXPECT_EQ(graphicNames(1), (Names{"parent", "child", "grandchild", "plain", "sibling"}));
    EXPECT_EQ(graphicNames(2), (Names{"nested.image"}));
    EXPECT_EQ(graphicNames(3), (Names{"top.image"}));
    const auto drawn = list.graphics(list.canvases()[1]);
    EXPECT_EQ(drawn[1].kind, fb::GraphicDraw::Kind::Text);
    EXPECT_EQ(drawn[2].kind, fb::GraphicDraw::Kind::RawImage);
    const auto& parentRect = drawn[0].rect;
    const auto& plainRect = drawn[3].rect;
    EXPECT_FLOAT_EQ(plainRect.width, parentRect.width);
    EXPECT_FLOAT_EQ(plainRect.height, parentRect.height);
    EXPECT_EQ(list.cover(), nullptr) << "nothing here is an opaque full-screen panel";
}

// The cover rule: which panels hide what is drawn before them.
TEST_F(DrawListTest, OnlyAnOpaqueUnturnedFullScreenPanelCoversTheScreen) {
    struct Case {
        const char* name;
        std::function<void(SceneObject& ui, fb::Image&)> change;
        bool covers;
    };
    auto opaqueTexture = [] { return std::make_shared<fb::Texture>("opaque", 8, 8); };
    const std::vector<Case> cases = {
        {"plain and opaque", [](SceneObject&, fb::Image&) {}, true},
        {"see-through colour", [](SceneObject&, fb::Image& i) { i.color.a = 0.9f; }, false},
        {"in a faded group",
         [](SceneObject&, fb::Image& i) { i.object().addComponent<fb::CanvasGroup>().alpha = 0.5f; }, false},
        {"rounded corners", [](SceneObject&, fb::Image& i) { i.cornerRadius = 20; }, false},
        {"short of the edges",
         [](SceneObject&, fb::Image& i) {
             i.object().getComponent<fb::RectTransform>()->stretch(40, 40, 40, 40);
         },
         false},
        {"turned",
         [](SceneObject&, fb::Image& i) {
             i.object().setLocalEulerAngles({0, 0, 10});
         },
         false},
        {"half filled",
         [](SceneObject&, fb::Image& i) {
             i.type = fb::Image::Type::Filled;
             i.fillAmount = 0.5f;
         },
         false},
        {"an opaque picture",
         [opaqueTexture](SceneObject&, fb::Image& i) { i.sprite = sprite(opaqueTexture()); }, true},
        {"a picture with one clear pixel outside its sprite",
         [opaqueTexture](SceneObject&, fb::Image& i) {
             auto tex = opaqueTexture();
             tex->pixel(7, 7)[3] = 0;
             auto s = std::make_shared<fb::Sprite>(*sprite(tex));
             s->width = s->height = 4;  // the sprite is the opaque upper-left quarter
             i.sprite = s;
         },
         false},
        {"an opaque picture that keeps its aspect",
         [opaqueTexture](SceneObject&, fb::Image& i) {
             i.sprite = sprite(opaqueTexture());
             i.preserveAspect = true;
         },
         false},
        {"a picture without a texture",
         [](SceneObject&, fb::Image& i) { i.sprite = std::make_shared<fb::Sprite>(); }, false},
        {"on a world-space canvas",
         [](SceneObject& ui, fb::Image&) {
             ui.getComponent<fb::Canvas>()->renderMode = fb::Canvas::RenderMode::WorldSpace;
         },
         false},
        {"disabled", [](SceneObject&, fb::Image& i) { i.setEnabled(false); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fresh();
        meshAt("mesh", {0, 0, 0}, {material(false)});
        SceneObject& ui = canvas("ui");
        auto& img = panel(ui, "panel").addComponent<fb::Image>();
        c.change(ui, img);
        gather();
        EXPECT_EQ(list.cover(), c.covers ? &img : nullptr);
        EXPECT_EQ(list.opaque().empty(), c.covers);
        // What the renderer clears: nothing of the viewport under a cover, the depth while the mesh
        // is drawn.
        EXPECT_EQ(list.coversViewport(), c.covers);
        EXPECT_EQ(list.usesDepth(), !c.covers);
    }
}

// Only what is depth-tested needs the depth buffer cleared: the scene's items and world-space
// canvases, never the screen-space UI.
TEST_F(DrawListTest, TheDepthBufferIsUsedByTheSceneAndWorldSpaceCanvasesOnly) {
    struct Case {
        const char* name;
        std::function<void()> build;
        bool depth;
    };
    const std::vector<Case> cases = {
        {"nothing", [] {}, false},
        {"a screen-space panel", [this] { panel(canvas("ui"), "panel", 40).addComponent<fb::Image>(); },
         false},
        {"an opaque mesh",
         [this] {
             meshAt("mesh", {0, 0, 0}, {material(false)});
         },
         true},
        {"a transparent mesh",
         [this] {
             meshAt("glass", {0, 0, 0}, {material(true)});
         },
         true},
        {"a mesh behind the camera",
         [this] {
             meshAt("behind", {0, 0, -50}, {material(false)});
         },
         false},
        {"a world-space canvas",
         [this] { panel(worldCanvas("world"), "world.image").addComponent<fb::Image>(); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fresh();
        c.build();
        gather();
        EXPECT_EQ(list.usesDepth(), c.depth);
        EXPECT_FALSE(list.coversViewport());
    }
}

// Graphics that draw only opaque pixels are marked for drawing without blending; anything with a
// fading edge, a see-through colour or a see-through texel is not.
TEST_F(DrawListTest, OnlyGraphicsWhosePixelsAreAllOpaqueAreDrawnWithoutBlending) {
    struct Case {
        const char* name;
        std::function<void(SceneObject&)> make;
        bool opaque;
    };
    auto opaqueTexture = [] { return std::make_shared<fb::Texture>("opaque", 8, 8); };
    auto image = [](SceneObject& o) -> fb::Image& { return o.addComponent<fb::Image>(); };
    const std::vector<Case> cases = {
        {"a plain panel", [&](SceneObject& o) { image(o); }, true},
        {"a see-through colour", [&](SceneObject& o) { image(o).color.a = 0.99f; }, false},
        {"in a faded group",
         [&](SceneObject& o) {
             image(o);
             o.addComponent<fb::CanvasGroup>().alpha = 0.5f;
         },
         false},
        {"rounded corners", [&](SceneObject& o) { image(o).cornerRadius = 8; }, false},
        {"half filled",
         [&](SceneObject& o) {
             fb::Image& i = image(o);
             i.type = fb::Image::Type::Filled;
             i.fillAmount = 0.5f;
         },
         true},
        {"an opaque picture", [&](SceneObject& o) { image(o).sprite = sprite(opaqueTexture()); }, true},
        {"a picture with one clear pixel",
         [&](SceneObject& o) {
             auto tex = opaqueTexture();
             tex->pixel(3, 5)[3] = 254;
             image(o).sprite = sprite(tex);
         },
         false},
        {"an opaque picture whose pixels a backend holds",
         [&](SceneObject& o) {
             auto tex = opaqueTexture();
             tex->releasePixels();
             image(o).sprite = sprite(tex);
         },
         true},
        {"a raw image of an opaque texture",
         [&](SceneObject& o) { o.addComponent<fb::RawImage>().texture = opaqueTexture(); }, true},
        {"a raw image of a see-through texture",
         [&](SceneObject& o) {
             auto tex = opaqueTexture();
             tex->pixel(0, 0)[3] = 0;
             o.addComponent<fb::RawImage>().texture = tex;
         },
         false},
        {"a faded raw image",
         [&](SceneObject& o) {
             auto& raw = o.addComponent<fb::RawImage>();
             raw.texture = opaqueTexture();
             raw.color.a = 0.5f;
         },
         false},
        {"text", [&](SceneObject& o) { o.addComponent<fb::Text>().text = "ink"; }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fresh();
        SceneObject& ui = canvas("ui");
        c.make(panel(ui, "graphic", 100));
        gather();
        ASSERT_EQ(list.graphics().size(), 1u);
        EXPECT_EQ(list.graphics()[0].opaque, c.opaque);
    }
}

// An image whose sprite has a shape is drawn as that shape when the whole sprite shows, and from its
// texture when only part of it does; with a shape it never counts as opaque or as a cover, even over
// an opaque texture (the shape may leave gaps), and drawn as its shape it is not read as a ramp.
TEST_F(DrawListTest, AnImageDrawnWholeIsDrawnAsItsSpritesShapeWhichNeverCovers) {
    auto shaped = [](fb::TextureRef tex, bool valid = true) {
        auto s = std::make_shared<fb::Sprite>(*sprite(std::move(tex)));
        auto shape = std::make_shared<fb::SpriteShape>();
        shape->points = {{0, 0}, {1, 0}, {0, 1}};
        shape->colors.assign(3, Color::white());
        shape->indices = {0, 1, uint16_t(valid ? 2 : 3)};
        s->shape = shape;
        return fb::SpriteRef(s);
    };
    struct Case {
        const char* name;
        fb::Image::Type type;
        float fill;
        bool valid;
        bool drawnAsShape;
    };
    const Case cases[] = {
        {"a simple image", fb::Image::Type::Simple, 1, true, true},
        {"filled to the full", fb::Image::Type::Filled, 1, true, true},
        {"half filled", fb::Image::Type::Filled, 0.5f, true, false},
        {"nine-sliced", fb::Image::Type::Sliced, 1, true, false},
        {"a shape whose index names no point", fb::Image::Type::Simple, 1, false, false},
    };
    // Opaque pictures and a linear ramp: what would make a plain sprite opaque, a cover or a gradient.
    auto ramp = std::make_shared<fb::Texture>("ramp", 4, 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 4; ++x) ramp->pixel(x, y)[0] = ramp->pixel(x, y)[1] = uint8_t(y * 16);
    for (const fb::TextureRef& tex : {std::make_shared<fb::Texture>("opaque", 8, 8), fb::TextureRef(ramp)})
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " of " + tex->name);
            fresh();
            meshAt("mesh", {0, 0, 0}, {material(false)});
            SceneObject& ui = canvas("ui");
            fb::Image& img = panel(ui, "burst").addComponent<fb::Image>();
            img.sprite = shaped(tex, c.valid);
            img.type = c.type;
            img.fillAmount = c.fill;
            gather();
            ASSERT_EQ(list.graphics().size(), 1u);
            const fb::GraphicDraw& g = list.graphics()[0];
            EXPECT_EQ(g.shape, c.drawnAsShape ? img.sprite->shape.get() : nullptr);
            EXPECT_FALSE(g.opaque);
            EXPECT_EQ(list.cover(), nullptr);
            EXPECT_EQ(opaqueNames(), Names{"mesh:0"});
            EXPECT_EQ(g.gradient, tex == ramp && !c.drawnAsShape);
        }
}

// A texture `across` wide and 16 lines long whose line l has the colour `line(l)`, give or take the
// one level of dither the asset kit's pictures carry.
fb::TextureRef lines(std::function<Color(float t)> line, bool alongV = true, int across = 4) {
    const int n = 16;
    auto tex = std::make_shared<fb::Texture>("ramp", alongV ? across : n, alongV ? n : across);
    for (int l = 0; l < n; ++l)
        for (int i = 0; i < across; ++i) {
            const Color c = line((float(l) + 0.5f) / float(n));
            uint8_t* p = alongV ? tex->pixel(i, l) : tex->pixel(l, i);
            const float dither = (i % 2) ? 0.4f : -0.4f;
            const float v[4] = {c.r, c.g, c.b, c.a};
            for (int k = 0; k < 4; ++k)
                p[k] = uint8_t(std::clamp(std::lround(v[k] * 255 + dither), 0l, 255l));
        }
    return tex;
}

bool nearColor(const Color& a, const Color& b) {
    return std::abs(a.r - b.r) < 0.01f && std::abs(a.g - b.g) < 0.01f && std::abs(a.b - b.b) < 0.01f &&
           std::abs(a.a - b.a) < 0.01f;
}

// Only a straight ramp along one axis, even across it and clamped at its edges, is drawn as vertex
// colours; its colours at the two ends carry the image's own colour.
TEST_F(DrawListTest, ALinearRampIsDrawnAsAGradientOfItsEndColours) {
    auto fade = [](float t) { return Color(1, 1, 1, 1 - t); };
    struct Case {
        const char* name;
        fb::TextureRef texture;
        bool gradient;
        bool alongV;
    };
    auto repeated = lines(fade);
    repeated->repeat = true;
    auto nearest = lines(fade);
    nearest->filterLinear = false;
    auto uneven = lines(fade);
    uneven->pixel(2, 5)[3] = uint8_t(uneven->pixel(2, 5)[3] + 9);
    const Case cases[] = {
        {"white fading down", lines(fade), true, true},
        {"two colours across u",
         lines([](float t) { return lerp(Color(1, 0, 0, 1), Color(0, 0, 1, 1), t); }, false), true, false},
        {"a curve", lines([](float t) { return Color(1, 1, 1, 1 - t * t); }), false, true},
        {"uneven across", uneven, false, true},
        {"repeated", repeated, false, true},
        {"nearest texels", nearest, false, true},
        {"one colour", lines([](float) { return Color(0.2f, 0.4f, 0.6f, 1); }), false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fresh();
        SceneObject& ui = canvas("ui");
        auto& img = panel(ui, "ramp", 100).addComponent<fb::Image>();
        img.sprite = sprite(c.texture);
        img.color = Color(0.5f, 1, 1, 1);
        gather();
        ASSERT_EQ(list.graphics().size(), 1u);
        const fb::GraphicDraw& g = list.graphics()[0];
        EXPECT_EQ(g.gradient, c.gradient);
        if (!c.gradient) continue;
        EXPECT_EQ(g.gradientAlongV, c.alongV);
        const Color from = c.alongV ? Color(0.5f, 1, 1, 1) : Color(0.5f, 0, 0, 1);
        const Color to = c.alongV ? Color(0.5f, 1, 1, 0) : Color(0, 0, 1, 1);
        EXPECT_TRUE(nearColor(g.gradientFrom, from)) << g.gradientFrom.r << " " << g.gradientFrom.a;
        EXPECT_TRUE(nearColor(g.gradientTo, to)) << g.gradientTo.r << " " << g.gradientTo.a;
    }
}

// A ramp over the whole screen straight over an opaque plain image that fills it too becomes one
// opaque gradient of what the blend gives, and the image below is not drawn; anything between
// them, or a base that lets the scene through, keeps both.
TEST_F(DrawListTest, AFullScreenRampOverAnOpaquePlainImageIsFoldedIntoOneOpaqueGradient) {
    struct Case {
        const char* name;
        float baseAlpha;
        float rampInset;
        bool between;  // a graphic drawn between them
        bool folded;
    };
    for (const Case& c :
         {Case{"straight over it", 1, 0, false, true}, Case{"a see-through base", 0.8f, 0, false, false},
          Case{"a ramp short of the edges", 1, 50, false, false},
          Case{"something in between", 1, 0, true, false}}) {
        SCOPED_TRACE(c.name);
        fresh();
        meshAt("mesh", {0, 0, 0}, {material(false)});
        SceneObject& ui = canvas("ui");
        auto& base = panel(ui, "base").addComponent<fb::Image>();
        base.color = Color(0.2f, 0.4f, 0.6f, c.baseAlpha);
        if (c.between) panel(ui, "between", 300).addComponent<fb::Image>();
        auto& ramp = panel(ui, "ramp", c.rampInset).addComponent<fb::Image>();
        ramp.sprite = sprite(lines([](float t) { return Color(1, 1, 1, 1 - t); }));
        gather();
        const Names drawn = graphicNames(0);
        if (!c.folded) {
            EXPECT_EQ(drawn.front(), "base");
            continue;
        }
        ASSERT_EQ(drawn, Names{"ramp"});
        const fb::GraphicDraw& g = list.graphics()[0];
        EXPECT_TRUE(g.opaque);
        EXPECT_TRUE(nearColor(g.gradientFrom, Color(1, 1, 1, 1)));
        EXPECT_TRUE(nearColor(g.gradientTo, Color(0.2f, 0.4f, 0.6f, 1)));
        EXPECT_EQ(list.cover(), &ramp);
        EXPECT_TRUE(list.opaque().empty());
    }
}

// A shape whose fill holds every corner of the screen, drawn straight over an opaque full-screen
// gradient, takes the gradient in: it is drawn opaque, with the gradient's colours given on canvas
// points, and the gradient is not drawn. Short of a corner (turned or not), over a see-through
// gradient, without a fill, or with a graphic between them, both are drawn as they are.
TEST_F(DrawListTest, AShapeWhoseFillHidesTheScreenTakesInTheOpaqueGradientBelowIt) {
    struct Case {
        const char* name;
        float solidRadius;  // of the shape's unit square, which is 2400 canvas units wide
        float turn;         // degrees
        float baseAlpha;
        bool between;
        bool takenIn;
    };
    // The farthest corner of the screen lies sqrt(540² + 960²) = 1101 units, 0.459 squares, from
    // the shape's centre.
    const Case cases[] = {
        {"a fill past every corner", 0.47f, 0, 1, false, true},
        {"the same fill turned", 0.47f, 30, 1, false, true},
        {"a fill short of the corners", 0.45f, 0, 1, false, false},
        {"no fill", 0, 0, 1, false, false},
        {"over a see-through gradient", 0.47f, 0, 0.8f, false, false},
        {"something in between", 0.47f, 0, 1, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fresh();
        SceneObject& ui = canvas("ui");
        auto& base = panel(ui, "base").addComponent<fb::Image>();
        base.color = Color(0.2f, 0.4f, 0.6f, c.baseAlpha);
        auto& ramp = panel(ui, "ramp").addComponent<fb::Image>();
        ramp.sprite = sprite(lines([](float t) { return Color(1, 1, 1, 1 - t); }));
        if (c.between) panel(ui, "between", 300).addComponent<fb::Image>();
        SceneObject& burstObject = e().createObject("burst", &ui);
        burstObject.addComponent<fb::RectTransform>().sizeDelta = {2400, 2400};
        burstObject.setLocalEulerAngles({0, 0, c.turn});
        auto& burst = burstObject.addComponent<fb::Image>();
        auto s = std::make_shared<fb::Sprite>(*sprite(std::make_shared<fb::Texture>("t", 8, 8)));
        auto shape = std::make_shared<fb::SpriteShape>();
        shape->points = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        shape->colors.assign(4, Color(1, 1, 1, 0));
        shape->indices = {0, 1, 2, 0, 2, 3};
        shape->fillFrom = 0;
        shape->solidRadius = c.solidRadius;
        s->shape = shape;
        burst.sprite = s;
        gather();
        const fb::GraphicDraw& g = list.graphics().back();
        ASSERT_EQ(g.graphic, &burst);
        EXPECT_EQ(g.overGradient, c.takenIn);
        EXPECT_EQ(g.opaque, c.takenIn);
        if (!c.takenIn) {
            // The ramp folds into its base unless the base lets the scene through.
            EXPECT_EQ(graphicNames(0).size(), c.between || c.baseAlpha < 1 ? 3u : 2u);
            continue;
        }
        EXPECT_EQ(graphicNames(0), Names{"burst"});
        EXPECT_EQ(list.cover(), &burst);
        EXPECT_TRUE(nearColor(g.underFrom, Color(1, 1, 1, 1)));
        EXPECT_TRUE(nearColor(g.underTo, Color(0.2f, 0.4f, 0.6f, 1)));
        // The ramp runs from its top row (0) down to its bottom one (1).
        auto along = [&g](float x, float y) { return glm::dot(g.underAlong, Vec3(x, y, 1)); };
        EXPECT_NEAR(along(100, fb::kReferenceHeight), 0.0f, 1e-4f);
        EXPECT_NEAR(along(900, 0), 1.0f, 1e-4f);
        EXPECT_NEAR(along(500, fb::kReferenceHeight * 0.25f), 0.75f, 1e-4f);
    }
}

// Meshes whose bounds lie wholly outside the view are left out; one that reaches into it, or an
// outlined one (its outline reaches past it), is drawn.
TEST_F(DrawListTest, MeshesOutsideTheViewAreLeftOutUnlessTheyReachIntoItOrAreOutlined) {
    struct Case {
        const char* name;
        Vec3 position;  // of a triangle 2 across, seen from (0, 0, -10) along +Z
        bool outlined;
        bool drawn;
    };
    const Case cases[] = {
        {"in the middle", {0, 0, 0}, false, true},
        {"far to the right", {40, 0, 0}, false, false},
        {"far below", {0, -40, 0}, false, false},
        {"behind the camera", {0, 0, -20}, false, false},
        {"past the far plane", {0, 0, 5000}, false, false},
        {"half out at the left edge", {-3.5f, 0, 0}, false, true},
        {"far to the right, outlined", {40, 0, 0}, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fresh();
        SceneObject& o = meshAt("mesh", c.position, {material(false)});
        if (c.outlined) o.addComponent<fb::Outline>();
        gather();
        EXPECT_EQ(opaqueNames(), c.drawn ? Names{"mesh:0"} : Names{});
    }
}

// A see-through dimmer leaves out what a later opaque card paints over: the card's rectangle less
// its rounded corners' height at the top and bottom, in the dimmer's own space.
TEST_F(DrawListTest, ADimmerLeavesAHoleUnderTheOpaqueCoreOfALaterCard) {
    struct Case {
        const char* name;
        float cardAlpha;
        bool textured;
        bool hole;
    };
    for (const Case& c :
         {Case{"an opaque card", 1, false, true}, Case{"a see-through card", 0.9f, false, false},
          Case{"a card with a picture", 1, true, false}}) {
        SCOPED_TRACE(c.name);
        fresh();
        SceneObject& ui = canvas("ui");
        auto& dim = panel(ui, "dim").addComponent<fb::Image>();
        dim.color = Color(0, 0, 0, 0.5f);
        SceneObject& cardObject = e().createObject("card", &ui);
        auto& rt = cardObject.addComponent<fb::RectTransform>();
        rt.sizeDelta = {400, 600};
        rt.anchoredPosition = {100, -50};
        auto& card = cardObject.addComponent<fb::Image>();
        card.color.a = c.cardAlpha;
        card.cornerRadius = 40;
        if (c.textured) card.sprite = sprite(std::make_shared<fb::Texture>("t", 4, 4));
        gather();
        ASSERT_EQ(list.graphics().size(), 2u);
        const fb::GraphicDraw& d = list.graphics()[0];
        EXPECT_EQ(d.hole, c.hole);
        if (!c.hole) continue;
        // The card's core in canvas space, centred 100 right of and 50 below the canvas centre.
        const float cx = float(fb::kReferenceWidth) / 2 + 100, cy = float(fb::kReferenceHeight) / 2 - 50;
        const Vec4 lo = d.toCanvas * fb::Vec4(d.holeRect.x, d.holeRect.y, 0, 1);
        const Vec4 hi =
            d.toCanvas * fb::Vec4(d.holeRect.x + d.holeRect.width, d.holeRect.y + d.holeRect.height, 0, 1);
        EXPECT_NEAR(lo.x, cx - 200, 0.01f);
        EXPECT_NEAR(hi.x, cx + 200, 0.01f);
        EXPECT_NEAR(lo.y, cy - 300 + 40, 0.01f);
        EXPECT_NEAR(hi.y, cy + 300 - 40, 0.01f);
    }
}

TEST_F(DrawListTest, ACoverHidesTheSceneAndTheUiUnderItButNothingAboveIt) {
    meshAt("mesh", {0, 0, 0}, {material(false)});
    spriteAt("sprite", {0, 0, 1});
    panel(worldCanvas("world"), "world.image").addComponent<fb::Image>();
    panel(canvas("below", -1), "below.image", 10).addComponent<fb::Image>();
    SceneObject& ui = canvas("ui", 0);
    panel(ui, "backdrop").addComponent<fb::Image>().color.a = 0.5f;
    auto& cover = panel(ui, "cover").addComponent<fb::Image>();
    auto texture = std::make_shared<fb::Texture>("opaque", 8, 8);
    cover.sprite = sprite(texture);
    panel(ui, "label").addComponent<fb::Text>().text = "on top";
    panel(canvas("above", 1), "above.image", 10).addComponent<fb::Image>();

    gather();
    ASSERT_EQ(list.cover(), &cover);
    EXPECT_TRUE(list.opaque().empty());
    EXPECT_TRUE(list.transparent().empty());
    EXPECT_TRUE(list.outlines().empty());
    ASSERT_EQ(canvasNames(), (Names{"ui", "above"}));
    EXPECT_EQ(graphicNames(0), (Names{"cover", "label"}));
    EXPECT_EQ(graphicNames(1), (Names{"above.image"}));

    // The cover's picture gets a clear pixel: everything shows again.
    texture->pixel(3, 3)[3] = 128;
    texture->touch();
    gather();
    EXPECT_EQ(list.cover(), nullptr);
    ASSERT_EQ(canvasNames(), (Names{"world", "below", "ui", "above"}));
    EXPECT_EQ(graphicNames(2), (Names{"backdrop", "cover", "label"}));
    EXPECT_EQ(opaqueNames(), (Names{"mesh:0"}));
    EXPECT_EQ(transparentNames(), (Names{"sprite"}));
}

// The banner's opaque strip hides what is drawn before the overlay along its edge; the see-through
// dimmer and the rounded panel of a full-screen ad hide no band.
TEST_F(DrawListTest, TheBannersStripHidesABandAlongItsEdge) {
    struct Case {
        const char* name;
        std::function<void(fb::LocalAdService&)> show;
        float bottom, top;
    };
    const std::vector<Case> cases = {
        {"no ad", [](fb::LocalAdService&) {}, 0, 0},
        {"an adaptive banner at the bottom",
         [](fb::LocalAdService& a) { a.showBanner(fb::BannerPosition::Bottom, fb::BannerType::Adaptive); },
         160, 0},
        {"a standard banner at the top",
         [](fb::LocalAdService& a) { a.showBanner(fb::BannerPosition::Top, fb::BannerType::Standard); }, 0,
         130},
        {"a full-screen ad", [](fb::LocalAdService& a) { a.showInterstitial(); }, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fresh();
        fb::LocalAdService* ads = e().services().localAds();
        ASSERT_NE(ads, nullptr);
        e().settings().setInt("ads.interstitialEveryRequests", 1);
        ads->initialise({});
        frames(1);
        c.show(*ads);
        gather();
        EXPECT_FLOAT_EQ(list.hiddenByOverlay().bottom, c.bottom);
        EXPECT_FLOAT_EQ(list.hiddenByOverlay().top, c.top);
    }
}

TEST_F(DrawListTest, ThePlaceholderAdIsDrawnAboveEverythingWhileItIsUp) {
    fb::LocalAdService* ads = e().services().localAds();
    ASSERT_NE(ads, nullptr);
    e().settings().setInt("ads.interstitialEveryRequests", 1);  // the first request shows
    ads->initialise({});
    frames(1);
    gather();
    EXPECT_TRUE(list.adOverlay().empty());
    ads->showInterstitial();
    gather();
    EXPECT_FALSE(list.adOverlay().empty());
    seconds(3);
    gather();
    EXPECT_TRUE(list.adOverlay().empty()) << "closed by itself";
}

}  // namespace
