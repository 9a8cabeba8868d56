// Rectangle layout on a canvas: anchors, pivot, stretch, nesting, scale and rotation; the mapping
// between screen points and a rectangle's local points; the layout kept in the objects' transforms.

#include <cmath>

#include "platform/render/camera.h"
#include "platform/ui/ui_fixture.h"

namespace {

using fb::Vec2;
using fb::Vec3;
using fbtest::screenBox;
using fbtest::UiTest;

// Absolute tolerance for float comparisons, in whatever unit the compared values use: screen
// pixels, canvas units or world units.
constexpr float kTol = 1e-3f;

// Copies both arguments into locals first, so each expression is evaluated once even though its x
// and y are checked separately. The do/while makes it a single statement, and #a puts the source
// text of the first argument into the failure message. An argument must not itself mention a_ or
// b_, because it would then refer to the new locals.
#define EXPECT_VEC2_NEAR(a, b, tol)         \
    do {                                    \
        Vec2 a_ = (a), b_ = (b);            \
        EXPECT_NEAR(a_.x, b_.x, tol) << #a; \
        EXPECT_NEAR(a_.y, b_.y, tol) << #a; \
    } while (0)

// One row of the placement table. Positions run from the lower-left corner with y upwards, and
// size is added to the span between the anchors, so it may be zero or negative when the anchors
// are apart.
struct LayoutCase {
    const char* name;
    Vec2 anchorMin, anchorMax, pivot, position, size;
    Vec2 expectMin, expectSize;  // on the 1080 x 1920 screen
};

class RectLayout : public UiTest {};

TEST_F(RectLayout, AnchorsPivotAndSizePlaceTheRectangleInTheCanvas) {
    // The pivot lands at the anchor point plus position, and the lower-left corner lies pivot
    // times size before it. For the upper-right row that is 1080 - 10 - 100 = 970 and 1920 - 20 -
    // 50 = 1850. With stretched anchors the width is the anchor span plus size: the inset row
    // gives 1080 - 40 = 1040, centred on 540, so its left edge is at 20.
    const LayoutCase cases[] = {
        {"centred", {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {100, 200}, {490, 860}, {100, 200}},
        {"centred, moved", {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {-40, 25}, {100, 200}, {450, 885}, {100, 200}},
        {"lower-left corner", {0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 50}, {10, 20}, {100, 50}},
        {"upper-right corner", {1, 1}, {1, 1}, {1, 1}, {-10, -20}, {100, 50}, {970, 1850}, {100, 50}},
        {"pivot at upper-left, anchored centre",
         {.5f, .5f},
         {.5f, .5f},
         {0, 1},
         {0, 0},
         {100, 100},
         {540, 860},
         {100, 100}},
        {"full stretch", {0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {0, 0}, {0, 0}, {1080, 1920}},
        {"horizontal stretch with insets",
         {0, .5f},
         {1, .5f},
         {.5f, .5f},
         {0, 30},
         {-40, 100},
         {20, 940},
         {1040, 100}},
        {"stretch, pivot at a corner", {0, 0}, {1, 1}, {0, 0}, {10, 20}, {-40, -60}, {10, 20}, {1040, 1860}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A null parent puts the rectangle directly under the fixture's canvas. Rectangles of
        // earlier rows stay there as siblings and must not affect this one.
        auto& rt = rect(c.name, nullptr, c.anchorMin, c.anchorMax, c.pivot, c.position, c.size);
        auto box = screenBox(rt);
        EXPECT_VEC2_NEAR(box.min, c.expectMin, kTol);
        EXPECT_VEC2_NEAR(box.size, c.expectSize, kTol);
        // rect() reports the resolved size, not the size that was passed in: the full stretch row
        // passes 0 x 0 and must report 1080 x 1920.
        EXPECT_NEAR(rt.rect().width, c.expectSize.x, kTol);
        EXPECT_NEAR(rt.rect().height, c.expectSize.y, kTol);
    }
}

TEST_F(RectLayout, StretchInsetsHoldWhateverThePivot) {
    for (Vec2 pivot : {Vec2{.5f, .5f}, Vec2{0, 0}, Vec2{1, .25f}}) {
        auto& rt = rect("s", nullptr, {.5f, .5f}, {.5f, .5f}, pivot, {300, 300}, {5, 5});
        // The insets are left, bottom, right, top, which leaves 1080 - 10 - 30 = 1040 by 1920 - 20
        // - 40 = 1860. The rectangle starts with centre anchors, an offset and a size of its own,
        // so stretch() has to replace all of these and allow for the pivot.
        rt.stretch(10, 20, 30, 40);
        auto box = screenBox(rt);
        EXPECT_VEC2_NEAR(box.min, Vec2(10, 20), kTol);
        EXPECT_VEC2_NEAR(box.size, Vec2(1040, 1860), kTol);
    }
}

TEST_F(RectLayout, ChildrenAreLaidOutInTheirParentsRectangleAndFollowItsTransform) {
    // Covers x 100 to 500 and y 200 to 500, so the corner child's box starts at 500 - 50 = 450 on
    // both axes, and the filled child is inset by 10 on each side.
    auto& parent = rect("parent", nullptr, {0, 0}, {0, 0}, {0, 0}, {100, 200}, {400, 300});
    auto& corner = rect("corner", &parent.object(), {1, 1}, {1, 1}, {1, 1}, {0, 0}, {50, 50});
    auto& filled = rect("filled", &parent.object(), {0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {-20, -20});
    EXPECT_VEC2_NEAR(screenBox(corner).min, Vec2(450, 450), kTol);
    EXPECT_VEC2_NEAR(screenBox(filled).min, Vec2(110, 210), kTol);
    EXPECT_VEC2_NEAR(screenBox(filled).size, Vec2(380, 280), kTol);

    // The parent's size change reaches the stretched child and moves the corner-anchored one.
    parent.sizeDelta = {600, 300};
    // The parent's right edge is now at 100 + 600 = 700, which puts the corner child at 650. No
    // frame runs in this test, so the screen queries have to see the new size by themselves.
    EXPECT_VEC2_NEAR(screenBox(corner).min, Vec2(650, 450), kTol);
    EXPECT_VEC2_NEAR(screenBox(filled).size, Vec2(580, 280), kTol);

    // Scaling the parent about its pivot (its lower-left corner) scales the child's place too.
    parent.object().setLocalScale({2, 2, 1});
    // Before scaling, the child's corner lay 550 and 250 from the parent's pivot at (100, 200).
    // Those distances double, and so does the child's own size.
    EXPECT_VEC2_NEAR(screenBox(corner).min, Vec2(100 + 2 * 550, 200 + 2 * 250), kTol);
    EXPECT_VEC2_NEAR(screenBox(corner).size, Vec2(100, 100), kTol);
}

TEST_F(RectLayout, ScaleAndRotationApplyAboutThePivot) {
    auto& centred = rect("centred", nullptr, {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {100, 200});
    // The 100 x 200 box becomes 200 x 100 around the unmoved centre (540, 960), so its corner is
    // at (440, 910).
    centred.object().setLocalScale({2, 0.5f, 1});
    EXPECT_VEC2_NEAR(screenBox(centred).min, Vec2(440, 910), kTol);
    EXPECT_VEC2_NEAR(screenBox(centred).size, Vec2(200, 100), kTol);

    auto& cornerPivot = rect("corner pivot", nullptr, {.5f, .5f}, {.5f, .5f}, {0, 0}, {0, 0}, {100, 100});
    // With the pivot in the lower-left corner that corner stays at the canvas centre, and the box
    // grows only to the right and upwards.
    cornerPivot.object().setLocalScale({2, 2, 1});
    EXPECT_VEC2_NEAR(screenBox(cornerPivot).min, Vec2(540, 960), kTol);
    EXPECT_VEC2_NEAR(screenBox(cornerPivot).size, Vec2(200, 200), kTol);

    auto& turned = rect("turned", nullptr, {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {100, 200});
    // A quarter turn swaps width and height, so the bounding box equals that of the scaled
    // rectangle above, while the pivot's screen position stays put.
    turned.object().setLocalEulerAngles({0, 0, 90});
    EXPECT_VEC2_NEAR(screenBox(turned).min, Vec2(440, 910), kTol);
    EXPECT_VEC2_NEAR(screenBox(turned).size, Vec2(200, 100), kTol);
    EXPECT_VEC2_NEAR(turned.screenPosition(), Vec2(540, 960), kTol);
}

TEST_F(RectLayout, ScreenPointsMapToLocalPointsAndBackAtAnyScreenSize) {
    struct Screen {
        int w, h;
    };
    // The first two sizes share the canvas's proportions. The last two do not, so the axes scale
    // by different factors: 1440 x 1080 gives 1.333 across and 0.5625 up.
    for (Screen s : {Screen{1080, 1920}, Screen{540, 960}, Screen{720, 1920}, Screen{1440, 1080}}) {
        SCOPED_TRACE(testing::Message() << s.w << "x" << s.h);
        e().setScreenSize(s.w, s.h);
        const float sx = s.w / 1080.0f, sy = s.h / 1920.0f;
        EXPECT_VEC2_NEAR(fb::canvasToScreen(e(), {540, 960}), Vec2(s.w / 2.0f, s.h / 2.0f), kTol);
        EXPECT_VEC2_NEAR(fb::screenToCanvas(e(), {float(s.w), 0}), Vec2(1080, 0), kTol);
        auto& plain = rect("plain", nullptr, {0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 50});
        auto box = screenBox(plain);
        EXPECT_VEC2_NEAR(box.min, Vec2(10 * sx, 20 * sy), kTol);
        EXPECT_VEC2_NEAR(box.size, Vec2(100 * sx, 50 * sy), kTol);

        Vec2 local;
        // In canvas units the point is (60, 45). The rectangle's pivot is its corner at (10, 20),
        // so the local point is (50, 25) at every screen size.
        ASSERT_TRUE(plain.screenPointToLocal({60 * sx, 45 * sy}, local));
        EXPECT_VEC2_NEAR(local, Vec2(50, 25), kTol);
        EXPECT_TRUE(plain.containsScreenPoint({60 * sx, 45 * sy}));
        // The rectangle spans x 10 to 110 and y 20 to 70 in canvas units, so 115 is just past the
        // right edge and the 15 below is just under the lower one.
        EXPECT_FALSE(plain.containsScreenPoint({115 * sx, 45 * sy}));
        EXPECT_FALSE(plain.containsScreenPoint({60 * sx, 15 * sy}));

        // A scaled, turned, off-centre rectangle: every corner maps back to itself.
        auto& odd = rect("odd", nullptr, {.2f, .7f}, {.2f, .7f}, {.3f, .8f}, {15, -40}, {120, 60});
        odd.object().setLocalScale({1.5f, 0.75f, 1});
        odd.object().setLocalEulerAngles({0, 0, 33});
        Vec2 corners[4];
        odd.screenCorners(corners);
        auto r = odd.rect();
        // Corners run lower-left, upper-left, upper-right, lower-right, the order screenCorners()
        // uses. Local points are measured from the pivot, so for this rectangle x starts at -0.3 *
        // 120 = -36 and y at -0.8 * 60 = -48.
        const Vec2 expected[4] = {
            {r.x, r.y}, {r.x, r.y + r.height}, {r.x + r.width, r.y + r.height}, {r.x + r.width, r.y}};
        for (int i = 0; i < 4; ++i) {
            // An assertion that ends the test, because after a failed mapping local could still
            // hold the previous corner.
            ASSERT_TRUE(odd.screenPointToLocal(corners[i], local));
            EXPECT_VEC2_NEAR(local, expected[i], 1e-2f);
        }
        EXPECT_TRUE(odd.containsScreenPoint(odd.screenPosition(false)));
        // The engine and canvas are shared by all passes of the loop, so both rectangles are
        // removed before the next screen size is set.
        e().destroy(&plain.object());
        e().destroy(&odd.object());
        frames(1);
    }
}

TEST_F(RectLayout, ARectangleOfNoSizeOrScaleMapsNothing) {
    auto& rt = rect("popping", nullptr, {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {100, 100});
    // A zero scale collapses the rectangle to a point and has no inverse. The point queried below
    // is exactly its pivot, and even that must not count as a hit.
    rt.object().setLocalScale({0, 0, 0});  // laid out at scale 0 to pop in later
    Vec2 local{7, 7};
    EXPECT_FALSE(rt.screenPointToLocal({540, 960}, local));
    EXPECT_FALSE(rt.containsScreenPoint({540, 960}));
}

TEST_F(RectLayout, WorldPositionsOnAScreenCanvasAreScreenPixels) {
    // Half of 1080 x 1920, so canvas position (100, 200) becomes pixel (50, 100), and the 10 unit
    // sides become 5 pixels, putting corner 2 at (55, 105).
    e().setScreenSize(540, 960);
    auto& rt = rect("r", nullptr, {0, 0}, {0, 0}, {0, 0}, {100, 200}, {10, 10});
    frames(1);
    Vec3 p = rt.object().position();
    EXPECT_NEAR(p.x, 50, kTol);
    EXPECT_NEAR(p.y, 100, kTol);
    Vec3 corners[4];
    rt.worldCorners(corners);
    EXPECT_NEAR(corners[2].x, 55, kTol);
    EXPECT_NEAR(corners[2].y, 105, kTol);
}

TEST_F(RectLayout, MovesThroughTheTransformAndTheAnchoredPositionAreOneValue) {
    auto& rt = rect("r", nullptr, {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {10, 20}, {100, 100});
    frames(1);
    EXPECT_NEAR(rt.object().position().x, 550, kTol);

    // A world move (as a move tween does) is read back into the anchored position.
    rt.object().setPosition({300, 400, 0});
    // No frame runs after the move. The anchored position is the distance from the anchor at (540,
    // 960): 300 - 540 = -240 and 400 - 960 = -560.
    EXPECT_VEC2_NEAR(rt.screenPosition(), Vec2(300, 400), kTol);
    EXPECT_VEC2_NEAR(rt.anchoredPosition, Vec2(-240, -560), kTol);

    // Changing the anchored position moves the object, once the layout has run.
    rt.anchoredPosition = {0, 100};
    frames(1);
    EXPECT_NEAR(rt.object().position().x, 540, kTol);
    EXPECT_NEAR(rt.object().position().y, 1060, kTol);

    // Re-parenting keeps the world place and re-expresses it in the new parent.
    auto& holder = rect("holder", nullptr, {0, 0}, {0, 0}, {0, 0}, {100, 100}, {200, 200});
    frames(1);
    rt.object().setParent(&holder.object());
    EXPECT_VEC2_NEAR(rt.screenPosition(), Vec2(540, 1060), kTol);
    // The anchors are still at the middle, now of the holder, which spans 100 to 300 on both axes.
    // Its centre (200, 200) is therefore subtracted from the unchanged place (540, 1060).
    EXPECT_VEC2_NEAR(rt.anchoredPosition, Vec2(540 - 200, 1060 - 200), kTol);
}

TEST_F(RectLayout, AnInactiveElementMovedThroughItsTransformKeepsThePlaceWhenShown) {
    auto& rt = rect("flyer", nullptr, {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {40, 40});
    rt.object().setActive(false);
    frames(1);
    rt.object().setPosition({123, 456, 0});
    rt.object().setActive(true);
    // Frames run after showing, so a layout still working from the old anchored position of (0, 0)
    // would pull the element back to (540, 960).
    frames(2);
    EXPECT_VEC2_NEAR(rt.screenPosition(), Vec2(123, 456), kTol);
}

TEST_F(RectLayout, AHiddenPanelChangedWhileHiddenStandsWhereAFullLayoutPutsItWhenShown) {
    // Canvases lay out only what is shown; a panel shown again must catch up at once. Two copies of
    // one panel: the first is hidden, changed (sizes, anchors, positions, the screen) and shown;
    // the second is built with the final values and shown throughout. Every element of the first
    // must stand where the second's does, before any frame and after one.
    struct Values {
        Vec2 panelSize{600, 800}, headerHeight{0, 120}, buttonPosition{0, 40}, badgeAnchor{1, 1};
        float inset = 20;
    };
    struct Panel {
        fb::RectTransform *panel, *header, *body, *button, *badge;
        fb::SceneObject* group;  // a plain node between the body and the button
    };
    // Builds panel, header and body, then a plain group, a button and a badge, so a change has to
    // travel through stretched, anchored and plain levels. The order matters, as each level is
    // created under the object before it.
    auto build = [&](const std::string& name, const Values& v) {
        Panel p;
        p.panel = &rect(name, nullptr, {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, v.panelSize);
        p.header = &rect("header", &p.panel->object(), {0, 1}, {1, 1}, {.5f, 1}, {0, 0}, v.headerHeight);
        p.body = &rect("body", &p.panel->object(), {0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {0, 0});
        // The top inset adds the header's height so that the body begins below it. With the final
        // values the body is 700 - 60 = 640 wide and 900 - 30 - 190 = 680 high.
        p.body->stretch(v.inset, v.inset, v.inset, v.inset + v.headerHeight.y);
        p.group = &e().createObject("group", &p.body->object());
        p.group->setLocalPosition({15, -5, 0});
        p.button = &rect("button", p.group, {.5f, 0}, {.5f, 0}, {.5f, 0}, v.buttonPosition, {200, 80});
        p.badge =
            &rect("badge", &p.button->object(), v.badgeAnchor, v.badgeAnchor, {.5f, .5f}, {0, 0}, {30, 30});
        return p;
    };
    auto expectSame = [&](const Panel& a, const Panel& b, const char* when) {
        const std::pair<fb::RectTransform*, fb::RectTransform*> pairs[] = {{a.panel, b.panel},
                                                                           {a.header, b.header},
                                                                           {a.body, b.body},
                                                                           {a.button, b.button},
                                                                           {a.badge, b.badge}};
        for (auto [x, y] : pairs) {
            SCOPED_TRACE(std::string(when) + ": " + x->object().name());
            // Compares the positions held by the transforms rather than screen boxes, so the check
            // covers what the layout stored in the objects.
            EXPECT_NEAR(x->object().position().x, y->object().position().x, kTol);
            EXPECT_NEAR(x->object().position().y, y->object().position().y, kTol);
            EXPECT_NEAR(x->rect().width, y->rect().width, kTol);
            EXPECT_NEAR(x->rect().height, y->rect().height, kTol);
        }
    };

    Panel hidden = build("hidden", {});
    // Lays the panel out with its old values first, so there are outdated places to replace once
    // it is shown again.
    frames(1);
    hidden.panel->object().setActive(false);
    frames(1);
    const Values final{{700, 900}, {0, 160}, {-50, 60}, {0, 1}, 30};
    hidden.panel->sizeDelta = final.panelSize;
    hidden.header->sizeDelta = final.headerHeight;
    hidden.body->stretch(final.inset, final.inset, final.inset, final.inset + final.headerHeight.y);
    // Splits the changes over separate frames, so that the hidden panel has to catch up with all
    // of them and not just the latest.
    frames(1);
    hidden.button->anchoredPosition = final.buttonPosition;
    hidden.badge->anchorMin = hidden.badge->anchorMax = final.badgeAnchor;
    e().setScreenSize(540, 960);
    frames(2);

    // Built after the screen change and laid out by a frame of its own, so it serves as the
    // reference. Nothing runs between showing the first panel and comparing the two.
    Panel shown = build("shown", final);
    frames(1);
    hidden.panel->object().setActive(true);
    expectSame(hidden, shown, "when shown");
    frames(1);
    expectSame(hidden, shown, "a frame later");
}

TEST_F(RectLayout, ElementsOfATemplateUseTheirAnchoredPositionsWhenInstantiated) {
    // Anchors and pivot are both the lower-right corner, so the object's position is (1080 - 10,
    // 10) and the box starts 50 further left, at 1020.
    auto tmpl = fb::makeTemplate("badge", [](fb::Engine&, fb::SceneObject& root) {
        auto& rt = root.addComponent<fb::RectTransform>();
        rt.anchorMin = rt.anchorMax = {1, 0};
        rt.pivot = {1, 0};
        rt.anchoredPosition = {-10, 10};
        rt.sizeDelta = {50, 50};
    });
    auto& o = e().instantiate(tmpl, canvasObject);
    // The world position is right at once, before any frame or layout query.
    EXPECT_NEAR(o.position().x, 1070, kTol);
    EXPECT_NEAR(o.position().y, 10, kTol);
    EXPECT_VEC2_NEAR(screenBox(*o.getComponent<fb::RectTransform>()).min, Vec2(1020, 10), kTol);
}

TEST_F(RectLayout, PlainObjectsUnderTheCanvasPassTheirParentsRectangleOn) {
    auto& group = e().createObject("group", canvasObject);
    group.setLocalPosition({100, 0, 0});
    // Anchored to the lower-left corner of what the group passes on, so it shows the group's
    // offset of 100 directly. The group has no rectangle component, and the search for the canvas
    // must also get past it.
    auto& inner = rect("inner", &group, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {10, 10});
    // The group's rectangle is the canvas's, moved with the group.
    EXPECT_VEC2_NEAR(screenBox(inner).min, Vec2(100, 0), kTol);
    EXPECT_EQ(inner.canvas(), canvas);
}

// A world-space canvas seen by the main camera from 10 units in front.
class WorldCanvas : public UiTest {
  protected:
    void SetUp() override {
        // The base set-up comes first because everything below uses the engine it provides.
        UiTest::SetUp();
        auto& cam = e().createObject("Main Camera");
        // The mapping finds its camera through this tag, so without it screen points map to
        // nothing on a world-space canvas.
        cam.setTag("MainCamera");
        cam.setPosition({0, 0, -10});
        camera = &cam.addComponent<fb::Camera>();
        // Set up before it goes live, as a scene builder does.
        world = &e().createObject("WorldCanvas");
        world->setActive(false);
        auto& c = world->addComponent<fb::Canvas>();
        c.renderMode = fb::Canvas::RenderMode::WorldSpace;
        c.worldSize = {4, 8};
        world->setActive(true);
        // Sizes are world units here: the panel spans x 0 to 2 and y -1 to 1 on the 4 x 8 canvas,
        // with its pivot at (1, 0).
        panel = &rect("panel", world, {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {1, 0}, {2, 2});
    }
    fb::Camera* camera = nullptr;
    fb::SceneObject* world = nullptr;
    fb::RectTransform* panel = nullptr;
};

TEST_F(WorldCanvas, ScreenPointsMapThroughTheMainCamera) {
    Vec2 local;
    // The panel's pivot in canvas space, so its screen point must map back to local (0, 0).
    Vec3 centre = world->transformPoint({1, 0, 0});
    Vec2 screenCentre = Vec2(camera->worldToScreenPoint(centre));
    ASSERT_TRUE(panel->screenPointToLocal(screenCentre, local));
    EXPECT_VEC2_NEAR(local, Vec2(0, 0), 1e-3f);
    EXPECT_VEC2_NEAR(panel->screenPosition(), screenCentre, 1e-2f);

    // Turned and moved, the panel's corners lie at different depths, so a plain scale from pixels
    // to units would no longer do. Corner 2 is the upper-right one, half of the 2 x 2 size from
    // the pivot.
    world->setEulerAngles({0, 30, 0});
    world->setPosition({0.5f, 0.2f, 1});
    Vec2 corners[4];
    panel->screenCorners(corners);
    ASSERT_TRUE(panel->screenPointToLocal(corners[2], local));
    EXPECT_VEC2_NEAR(local, Vec2(1, 1), 1e-3f);
    EXPECT_TRUE(panel->containsScreenPoint(panel->screenPosition()));
}

TEST_F(WorldCanvas, ACanvasSeenEdgeOnOrFromBehindMapsNothing) {
    Vec2 local;
    // The canvas plane now contains the camera's position and its line of sight, so a ray through
    // the screen centre runs along the plane and gives no single crossing point.
    world->setEulerAngles({0, 90, 0});
    EXPECT_FALSE(panel->screenPointToLocal({540, 960}, local));
    world->setEulerAngles({0, 0, 0});
    // The camera stands at z -10 facing the origin, so the ray's line meets this plane only at a
    // negative distance, which must be refused.
    world->setPosition({0, 0, -20});  // behind the camera
    EXPECT_FALSE(panel->screenPointToLocal({540, 960}, local));
    EXPECT_FALSE(panel->containsScreenPoint({540, 960}));
}

TEST_F(WorldCanvas, ACanvasMadeWorldSpaceAfterItWokeKeepsItsOwnPlace) {
    auto& late = e().createObject("late");
    late.setPosition({0.5f, 0, 0});
    auto& c = late.addComponent<fb::Canvas>();  // wakes as a screen-space canvas
    c.renderMode = fb::Canvas::RenderMode::WorldSpace;
    c.worldSize = {2, 2};
    auto& r = rect("r", &late, {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {1, 1});
    fb::Vec3 corners[4];
    r.worldCorners(corners);
    // The 1 x 1 rectangle is centred on the canvas at x 0.5, so it spans 0 to 1. A position or
    // scale left over from the screen-space mode would shift or stretch that span.
    EXPECT_NEAR(corners[0].x, 0.0f, 1e-5f);
    EXPECT_NEAR(corners[2].x, 1.0f, 1e-5f);
    EXPECT_EQ(late.localScale(), Vec3(1, 1, 1));
}

TEST_F(WorldCanvas, WithoutAMainCameraNothingIsHit) {
    // The camera itself remains and only its tag changes. No frame follows, so the query has to
    // notice this on its own.
    camera->object().setTag("Untagged");
    EXPECT_FALSE(panel->containsScreenPoint({540, 960}));
}

}  // namespace
