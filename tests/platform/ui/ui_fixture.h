#pragma once
// A screen-space canvas and helpers to put rectangles and images on it.

#include <string>

#include "platform/core/engine.h"
#include "platform/ui/ui.h"
#include "support/engine_fixture.h"

namespace fbtest {

// Public members, so that the tables of cases can reach them through the fixture.
class UiTest : public EngineTest {
  public:
    void SetUp() override {
        EngineTest::SetUp();
        canvasObject = &e().createObject("Canvas");
        canvas = &canvasObject->addComponent<fb::Canvas>();
    }

    // A rectangle under `parent` (the canvas when null).
    fb::RectTransform& rect(const std::string& name, fb::SceneObject* parent, fb::Vec2 anchorMin,
                            fb::Vec2 anchorMax, fb::Vec2 pivot, fb::Vec2 position, fb::Vec2 size) {
        auto& o = e().createObject(name, parent ? parent : canvasObject);
        auto& rt = o.addComponent<fb::RectTransform>();
        rt.anchorMin = anchorMin;
        rt.anchorMax = anchorMax;
        rt.pivot = pivot;
        rt.anchoredPosition = position;
        rt.sizeDelta = size;
        return rt;
    }

    // An image whose rectangle has its lower-left corner at `lowerLeft` of its parent's lower-left
    // corner.
    fb::Image& image(const std::string& name, fb::Vec2 lowerLeft, fb::Vec2 size,
                     fb::SceneObject* parent = nullptr) {
        auto& rt = rect(name, parent, {0, 0}, {0, 0}, {0, 0}, lowerLeft, size);
        return rt.object().addComponent<fb::Image>();
    }

    fb::SceneObject* canvasObject = nullptr;
    fb::Canvas* canvas = nullptr;
};

// Lower-left corner and size of the screen box around a rectangle's corners.
struct ScreenBox {
    fb::Vec2 min, size;
};

inline ScreenBox screenBox(const fb::RectTransform& rt) {
    fb::Vec2 c[4];
    rt.screenCorners(c);
    fb::Vec2 lo = c[0], hi = c[0];
    for (auto& p : c) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    return {lo, hi - lo};
}

}  // namespace fbtest
