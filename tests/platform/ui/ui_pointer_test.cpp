// Which graphic a pointer hits, and what the UI does with a press, its drags and its release:
// handlers, clicks, buttons that cannot be used, the selection, and alpha through canvas groups.

#include <functional>
#include <string>
#include <vector>

#include "platform/render/camera.h"
#include "platform/ui/ui_fixture.h"

namespace {

using fb::Vec2;
using fbtest::UiTest;

// Logs every UI pointer event it gets.
struct Recorder : fb::Component, fb::UiPointerTarget {
    // Not owned: the vector must outlive every event sent to this recorder. While it is null,
    // events are not logged.
    std::vector<std::string>* log = nullptr;
    std::string id;
    Vec2 lastDelta{0, 0};
    void note(const char* what) {
        // Entries read like "r1.down", so one shared log shows the order across several recorders.
        if (log) log->push_back(id + "." + what);
    }
    void onUiPointerDown(const fb::UiPointerEvent&) override { note("down"); }
    void onUiDrag(const fb::UiPointerEvent& e) override {
        // Each drag overwrites the last, so a test must read this before it drags again.
        lastDelta = e.delta;
        note("drag");
    }
    void onUiPointerUp(const fb::UiPointerEvent&) override { note("up"); }
    void onUiClick(const fb::UiPointerEvent&) override { note("click"); }
};

class UiHitTest : public UiTest {
  public:
    void SetUp() override {
        // The base creates the canvas that image() uses as the parent, so it has to run first.
        UiTest::SetUp();
        // Two overlapping images; B comes later, so it is drawn on top of A where they overlap.
        a = &image("A", {100, 100}, {300, 300});
        b = &image("B", {200, 200}, {300, 300});
    }
    fb::SceneObject* hitAt(Vec2 p) { return e().ui().raycast(p); }
    fb::Image* a = nullptr;
    fb::Image* b = nullptr;
    // A covers 100 to 400 and B 200 to 500 on both axes, so this point lies in both, while (150,
    // 150) lies in A alone.
    const Vec2 overlap{250, 250};
};

TEST_F(UiHitTest, TheTopmostUsableGraphicUnderThePointerWins) {
    struct Case {
        const char* name;
        std::function<void(UiHitTest&)> change;
        const char* expected;  // name of the object hit, or "" for none
    };
    // Each change runs on a freshly built scene. It has to go through the fixture passed to it,
    // because a, b and the canvas are new objects for every case.
    const Case cases[] = {
        {"later sibling is on top", [](UiHitTest&) {}, "B"},
        {"not a raycast target: passes through", [](UiHitTest& t) { t.b->raycastTarget = false; }, "A"},
        {"inactive object", [](UiHitTest& t) { t.b->object().setActive(false); }, "A"},
        {"disabled graphic", [](UiHitTest& t) { t.b->setEnabled(false); }, "A"},
        {"group that lets rays through",
         [](UiHitTest& t) { t.b->object().addComponent<fb::CanvasGroup>().blocksRaycasts = false; }, "A"},
        {"group above that lets rays through",
         [](UiHitTest& t) {
             // The group sits on a parent and not on B itself, so its setting has to be inherited.
             auto& holder = fb::engine().createObject("holder", t.canvasObject);
             holder.addComponent<fb::CanvasGroup>().blocksRaycasts = false;
             t.b->object().setParent(&holder);
         },
         "A"},
        {"disabled group does not block",
         [](UiHitTest& t) {
             // The setting of a disabled group is ignored, so B is hit as if it had no group.
             auto& g = t.b->object().addComponent<fb::CanvasGroup>();
             g.blocksRaycasts = false;
             g.setEnabled(false);
         },
         "B"},
        {"invisible but still a target",
         [](UiHitTest& t) { t.b->object().addComponent<fb::CanvasGroup>().alpha = 0; }, "B"},
        {"moved first among siblings", [](UiHitTest& t) { t.b->object().setAsFirstSibling(); }, "A"},
        {"a child is above its parent",
         [](UiHitTest& t) {
             // The child covers 225 to 275 on both axes, measured from B's corner at 200, so it
             // contains the overlap point.
             t.image("child", {25, 25}, {50, 50}, &t.b->object());
         },
         "child"},
        {"canvas with a higher sorting order",
         [](UiHitTest& t) {
             auto& top = fb::engine().createObject("TopCanvas");
             top.addComponent<fb::Canvas>().sortingOrder = 1;
             // A leaves the shared canvas for one sorted higher, so the canvas order now decides
             // and no longer the order of siblings.
             t.a->object().setParent(&top, false);
         },
         "A"},
        {"canvas with a lower sorting order, later in the hierarchy",
         [](UiHitTest& t) {
             // The second canvas is created later but has the lower order, 1 against 2, so
             // creation order must not win.
             t.canvas->sortingOrder = 2;
             auto& low = fb::engine().createObject("LowCanvas");
             low.addComponent<fb::Canvas>().sortingOrder = 1;
             t.b->object().setParent(&low, false);
         },
         "A"},
        {"disabled canvas", [](UiHitTest& t) { t.canvas->setEnabled(false); }, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Rebuilds the scene so that no change leaks into the next case. The calls stay paired
        // with the framework's own, which come before the first case and after the last.
        TearDown();
        SetUp();
        c.change(*this);
        fb::SceneObject* hit = hitAt(overlap);
        // A miss becomes an empty string, which is what the disabled canvas case expects.
        EXPECT_EQ(hit ? hit->name() : std::string(), c.expected);
    }
}

TEST_F(UiHitTest, PressesOnTheUiAreTakenOnlyWhereAGraphicIs) {
    // The return value says whether the UI took the press; it then owns the press until the
    // release.
    EXPECT_TRUE(e().ui().pointerDown({150, 150}));
    EXPECT_TRUE(e().ui().ownsPress());
    e().ui().pointerUp({150, 150});
    EXPECT_FALSE(e().ui().ownsPress());
    // A press on empty canvas is refused and leaves no owner, so no release is needed after it.
    EXPECT_FALSE(e().ui().pointerDown({900, 1500}));
    EXPECT_FALSE(e().ui().ownsPress());
    EXPECT_EQ(hitAt({900, 1500}), nullptr);
}

TEST_F(UiHitTest, ScreenCanvasesAreAboveWorldCanvases) {
    auto& cam = e().createObject("Main Camera");
    cam.setTag("MainCamera");
    cam.setPosition({0, 0, -10});
    cam.addComponent<fb::Camera>();
    auto& world = e().createObject("World");
    auto& wc = world.addComponent<fb::Canvas>();
    wc.renderMode = fb::Canvas::RenderMode::WorldSpace;
    // Far higher than the order of the screen canvas, to show that the render mode is compared
    // before the sorting order.
    wc.sortingOrder = 100;
    wc.worldSize = {100, 100};
    // Anchors from 0 to 1 with no extra size stretch the image over the whole world canvas.
    auto& big = rect("big", &world, {0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {0, 0});
    big.object().addComponent<fb::Image>();
    EXPECT_EQ(hitAt(overlap), &b->object());
    // This point hits nothing on the screen canvas, so the ray goes on to the world canvas behind
    // it.
    EXPECT_EQ(hitAt({900, 1500}), &big.object());
    auto order = e().ui().canvasesInDrawOrder();
    ASSERT_EQ(order.size(), 2u);
    // The list runs from back to front, so the canvas drawn first, and covered by the other, is at
    // the front of the list.
    EXPECT_EQ(order.front(), &wc);
}

class UiPress : public UiTest {
  public:
    void SetUp() override {
        UiTest::SetUp();
        auto& img = image("button", {100, 100}, {200, 100});
        button = &img.object().addComponent<fb::Button>();
        // Counts clicks in the fixture. The count is not reset by SetUp, so tests that rebuild the
        // scene carry it over.
        button->addListener([this] { ++clicks; });
        image("elsewhere", {600, 600}, {100, 100});
    }
    void press(Vec2 at) { e().ui().pointerDown(at); }
    void drag(Vec2 at) { e().ui().pointerDrag(at); }
    void release(Vec2 at) { e().ui().pointerUp(at); }
    fb::Button* button = nullptr;
    int clicks = 0;
    // The first point is inside the button (100 to 300 by 100 to 200), the second hits nothing,
    // and the third is inside the other image.
    const Vec2 on{150, 150}, off{900, 1500}, other{650, 650};
};

TEST_F(UiPress, AClickNeedsPressAndReleaseOnTheSameElement) {
    struct Case {
        const char* name;
        std::vector<std::pair<char, Vec2>> steps;  // d down, m drag, u up
        int clicks;
    };
    // Only the elements under the press and under the release count: leaving the button and coming
    // back still clicks. Each list ends with a release, so no press is left over for the next
    // case, which uses the same button.
    const Case cases[] = {
        {"press and release on it", {{'d', on}, {'u', on}}, 1},
        {"released outside", {{'d', on}, {'m', off}, {'u', off}}, 0},
        {"released over another element", {{'d', on}, {'m', other}, {'u', other}}, 0},
        {"dragged off and back", {{'d', on}, {'m', off}, {'m', on}, {'u', on}}, 1},
        {"pressed elsewhere, released on it", {{'d', other}, {'u', on}}, 0},
        {"pressed on nothing, released on it", {{'d', off}, {'u', on}}, 0},
        {"two clicks", {{'d', on}, {'u', on}, {'d', on}, {'u', on}}, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        clicks = 0;
        for (auto [kind, at] : c.steps) {
            if (kind == 'd') press(at);
            if (kind == 'm') drag(at);
            if (kind == 'u') release(at);
        }
        EXPECT_EQ(clicks, c.clicks);
    }
}

TEST_F(UiPress, EventsReachTheNearestHandlerAboveTheHitAndStayWithIt) {
    std::vector<std::string> log;
    // The panel has no graphic and cannot be hit itself. The icon added below covers 310 to 410 by
    // 810 to 910, takes the hit at (320, 820), and the event climbs to the panel's handlers.
    auto& panel = rect("panel", nullptr, {0, 0}, {0, 0}, {0, 0}, {300, 800}, {400, 400});
    auto& first = panel.object().addComponent<Recorder>();
    first.log = &log;
    first.id = "r1";
    // Two handlers on one object both get every event, in the order they were added.
    auto& second = panel.object().addComponent<Recorder>();
    second.log = &log;
    second.id = "r2";
    // The hit graphic is a child without a handler of its own.
    image("icon", {10, 10}, {100, 100}, &panel.object());

    press({320, 820});
    drag({330, 825});
    // The delta is the move since the previous pointer position: 330 - 320 and 825 - 820.
    EXPECT_EQ(first.lastDelta, Vec2(10, 5));
    drag({2000, 2000});  // far away: drags and the release still reach the pressed handler
    release({2000, 2000});
    // There is no click entry, because the release was not over the pressed element.
    EXPECT_EQ(log, (std::vector<std::string>{"r1.down", "r2.down", "r1.drag", "r2.drag", "r1.drag", "r2.drag",
                                             "r1.up", "r2.up"}));

    log.clear();
    // A disabled handler is skipped while the other still gets its events. This time the release
    // is on the icon, so a click follows the up.
    second.setEnabled(false);
    press({320, 820});
    release({320, 820});
    EXPECT_EQ(log, (std::vector<std::string>{"r1.down", "r1.up", "r1.click"}));
}

TEST_F(UiPress, AButtonThatCannotBeUsedTakesThePressButDoesNotClick) {
    struct Case {
        const char* name;
        std::function<void(UiPress&)> change;
    };
    const Case cases[] = {
        {"not interactable", [](UiPress& t) { t.button->interactable = false; }},
        {"group above not interactable",
         [](UiPress& t) { t.canvasObject->addComponent<fb::CanvasGroup>().interactable = false; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        c.change(*this);
        // The press is still taken, so it does not pass through a disabled button to whatever lies
        // behind it.
        EXPECT_TRUE(e().ui().pointerDown(on));
        EXPECT_FALSE(button->pressed());
        EXPECT_EQ(e().ui().selected(), nullptr);
        release(on);
        EXPECT_EQ(clicks, 0);
        // Calling click() directly must respect the same state, not only clicks that come from the
        // pointer.
        button->click();
        EXPECT_EQ(clicks, 0);
        // No press has changed the button here, so a frame is run before the tint is read.
        frames(1);
        auto* g = button->targetGraphic.get();
        // The test never assigns a target graphic, so the button must have found the image on its
        // own object.
        ASSERT_NE(g, nullptr);
        EXPECT_EQ(g->tint, button->disabledColor);
        EXPECT_EQ(g->color, fb::Color::white());  // the game's colour is left alone
    }
}

TEST_F(UiPress, APressedButtonIsTintedAndSelectedBeforeItsHandlersRun) {
    fb::SceneObject* selectedInHandler = nullptr;
    // Records the selection while the click handlers run; reading it after the release would not
    // show that it was set in time.
    button->addListener([&] { selectedInHandler = e().ui().selected(); });
    press(on);
    EXPECT_TRUE(button->pressed());
    EXPECT_EQ(button->targetGraphic->tint, button->pressedColor);
    // Selection happens on the press, before any click is known.
    EXPECT_EQ(e().ui().selected(), &button->object());
    release(on);
    EXPECT_FALSE(button->pressed());
    EXPECT_EQ(button->targetGraphic->tint, button->normalColor);
    EXPECT_EQ(selectedInHandler, &button->object());

    // A press that no button takes clears the selection.
    press(off);
    release(off);
    EXPECT_EQ(e().ui().selected(), nullptr);
}

TEST_F(UiPress, HandlersRunInOrderAndMayChangeTheUiUnderThemselves) {
    std::vector<int> order;
    // Drops the counting listener from SetUp, so the clicks in this test leave the count at 0 for
    // the check at the end.
    button->removeAllListeners();
    button->addListener([&] { order.push_back(1); });
    button->addListener([&] {
        order.push_back(2);
        // The list grows while it is being walked. The walk must survive that and must not reach
        // the new entry, so 9 is missing from the expected order.
        button->addListener([&] { order.push_back(9); });  // runs from the next click on
    });
    button->addListener([&] {
        order.push_back(3);
        // Destroys the button from inside its own click, so the release has to finish without
        // relying on the button still being there.
        e().destroy(&button->object());
    });
    press(on);
    release(on);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
    // The object is expected to be gone after a frame, not straight after the destroy call.
    frames(1);
    EXPECT_EQ(e().ui().raycast(on), nullptr);

    // A handler that hides its own button on the press: the release reaches nothing and no click runs.
    TearDown();
    // The first button was destroyed, so a new one is built, with its counting listener in place
    // again.
    SetUp();
    auto& hider = button->object().addComponent<fb::PointerDownHandler>();
    hider.handler = [&](const fb::UiPointerEvent&) { button->object().setActive(false); };
    press(on);
    release(on);
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(button->pressed());
}

TEST_F(UiHitTest, AlphaMultipliesThroughEveryEnabledGroup) {
    auto& outer = e().createObject("outer", canvasObject);
    outer.addComponent<fb::CanvasGroup>().alpha = 0.5f;
    auto& inner = e().createObject("inner", &outer);
    inner.addComponent<fb::CanvasGroup>().alpha = 0.5f;
    // A second group on the same object: if it were counted while disabled, its alpha of 0 would
    // turn every product below into 0.
    auto& off = inner.addComponent<fb::CanvasGroup>();
    off.alpha = 0.0f;
    off.setEnabled(false);
    b->object().setParent(&inner, false);
    b->color = {1, 0, 0, 0.8f};
    // 0.8 from the colour times 0.5 for each of the two enabled groups.
    EXPECT_FLOAT_EQ(b->effectiveAlpha(), 0.2f);
    b->tint = {0.5f, 1, 1, 0.5f};
    // The drawn colour also multiplies in the tint, channel by channel: red is 1 * 0.5 and alpha
    // is 0.2 * 0.5.
    fb::Color drawn = b->drawColor();
    EXPECT_FLOAT_EQ(drawn.r, 0.5f);
    EXPECT_FLOAT_EQ(drawn.a, 0.1f);
    EXPECT_FLOAT_EQ(a->effectiveAlpha(), 1.0f);
    // Out-of-range alphas are held to [0, 1].
    outer.getComponent<fb::CanvasGroup>()->alpha = 3.0f;
    // The outer alpha of 3 counts as 1, giving 0.8 * 1 * 0.5. Holding only the final product to
    // the range would turn 1.2 into 1 instead. The tint's alpha of 0.5 is still set and is not
    // part of this value.
    EXPECT_FLOAT_EQ(b->effectiveAlpha(), 0.4f);
}

}  // namespace
