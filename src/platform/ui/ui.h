#pragma once
// The UI model: rectangles on a canvas, graphics, groups and pointer handlers.
//
// Coordinates: a screen-space canvas spans the 1080 x 1920 reference canvas, origin at the lower
// left, and maps onto the screen by (screenWidth / 1080, screenHeight / 1920). A world-space canvas
// lays its rectangles out in its own object's local units and is placed by that object's
// transform. Rectangles nest: a `RectTransform` is laid out in its parent's rectangle (or the
// canvas), using anchors, pivot, anchored position and size delta as usual, then its object's local
// scale and rotation apply about the pivot.
//
// Canvas space is the canvas's rectangle with its origin at the lower-left corner: reference pixels
// for a screen-space canvas, the canvas object's local units (shifted by half the canvas size) for
// a world-space one.
//
// The layout lives in the scene objects' transforms: an element's local position is the position
// of its pivot in its parent's local space, and a screen-space canvas keeps its own object at the
// screen's centre scaled to the screen, so that the world position of anything on it is in screen
// pixels. The anchored position and the object's local position are therefore two views of one
// value. Before an element's first layout its anchored position decides; after that, a move of the
// object through its transform (a tween, setPosition, a re-parent) is read back into
// `anchoredPosition`, and a change of `anchoredPosition` moves the object. When both changed since
// the last layout, `anchoredPosition` wins. Layout runs when a canvas or a rectangle wakes, when a
// rectangle becomes active (with everything above it), after every frame's late updates (canvases
// lay out what is active below them: a hidden panel costs nothing until it is shown again, and
// then stands in its place at once), and on demand whenever a rectangle's geometry is asked for; a
// rectangle's fields changed by code (or a rectangle made during a frame) reach its object's
// transform at the next of these. Keep screen-space canvases at the root of the hierarchy.
//
// An object under a canvas without a `RectTransform` is a plain node: its rectangle is its parent's
// (the same numbers in its own local space) and its transform applies as it is.
//
// Drawing order is hierarchy order (parents before children, later siblings on top). World-space
// canvases are drawn with the scene, screen-space canvases after it; within each kind, by
// `sortingOrder`, then hierarchy order. A canvas placed below another canvas starts a canvas of its
// own. Hit tests go the other way: the topmost raycast-target graphic under the pointer wins, and a
// press that a graphic takes is not delivered to colliders behind it.

#include <functional>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/core/scene_object.h"
#include "platform/render/assets.h"

namespace fb {

class SceneObject;
class Engine;
class Camera;

class Canvas final : public Component {
  public:
    enum class RenderMode { ScreenSpaceOverlay, WorldSpace };
    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    int sortingOrder = 0;
    // Size of a world-space canvas's own rectangle, in its local units (overlay canvases use the
    // reference canvas size).
    Vec2 worldSize{1080, 1920};

    bool isOverlay() const { return renderMode == RenderMode::ScreenSpaceOverlay; }
    // The canvas rectangle's size in canvas units.
    Vec2 size() const;
    // Lays out every active rectangle below this canvas now, and for a screen-space canvas places
    // its own object over the screen.
    void layout();

    void awake() override { layout(); }
    void lateUpdate() override { layout(); }

  private:
    friend struct UiLayout;
    // Keeps a screen-space canvas's object over the screen. The pose it had before is kept and
    // given back if the canvas turns out to be world-space (its mode is often set right after the
    // component is added) while the object still stands where this put it.
    void placeObject();
    bool placed_ = false;
    Vec3 savedPosition_{0, 0, 0}, savedScale_{1, 1, 1};
    Quat savedRotation_{1, 0, 0, 0};
    Vec3 placedPosition_{0, 0, 0}, placedScale_{1, 1, 1};
};

class RectTransform final : public Component {
  public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition{0, 0};
    Vec2 sizeDelta{100, 100};

    // Stretches to the parent's rectangle with the given insets (left, bottom, right, top).
    void stretch(float left = 0, float bottom = 0, float right = 0, float top = 0);

    // The rectangle in this element's own local space: x, y of the lower-left corner relative to
    // the pivot, and its width and height.
    struct Rect {
        float x, y, width, height;
        bool contains(Vec2 p) const { return p.x >= x && p.y >= y && p.x <= x + width && p.y <= y + height; }
        Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    };
    Rect rect() const;
    // Local (pivot-relative, unscaled) to canvas space.
    Mat4 localToCanvas() const;
    // The canvas this element belongs to (nearest Canvas on this object or above), or null.
    Canvas* canvas() const;
    // The four corners (lower-left, upper-left, upper-right, lower-right) in screen pixels.
    void screenCorners(Vec2 out[4]) const;
    // The four corners in world space (for a screen-space canvas: screen pixels, with the
    // elements' z).
    void worldCorners(Vec3 out[4]) const;
    // Centre of the rectangle (its pivot point when `atPivot`) in screen pixels.
    Vec2 screenPosition(bool atPivot = true) const;
    // Converts a screen point into this rectangle's local space (pivot-relative). False when the
    // point cannot be mapped (an element of zero size, a world-space canvas seen edge-on or from
    // behind, a world-space canvas with no main camera).
    bool screenPointToLocal(Vec2 screenPoint, Vec2& local) const;
    bool containsScreenPoint(Vec2 screenPoint) const;

    // Lays this element and the rectangles above it out now. Runs on waking too, so that an
    // element instantiated under a canvas stands in its place when `instantiate` returns.
    void layout() const;
    void awake() override { layout(); }
    // Canvases skip hidden subtrees: a rectangle shown again catches up at once.
    void onEnable() override { layout(); }

  private:
    friend struct UiLayout;
    // What the last layout wrote, to tell a move through the transform from a change of
    // `anchoredPosition`.
    bool laidOut_ = false;
    Vec2 writtenLocal_{0, 0};
    Vec2 writtenAnchored_{0, 0};
};

// Base of the things drawn on a canvas.
class Graphic : public Component {
  public:
    Color color = Color::white();
    bool raycastTarget = true;
    // State colour set by a button that targets this graphic; drawn multiplied with `color`. Kept
    // apart so that `color` always reads what the game set.
    Color tint = Color::white();

    // Product of the alphas of every enclosing, enabled canvas group.
    float groupAlpha() const;
    // Alpha after every enclosing canvas group.
    float effectiveAlpha() const;
    // The colour to draw with: `color` times `tint`, alpha also times the groups.
    Color drawColor() const;
    // This graphic's rectangle (null on a plain node).
    RectTransform* rectTransform() const;
    // Hit test of this graphic's rectangle (a plain node uses its parent's rectangle).
    bool containsScreenPoint(Vec2 screenPoint) const;
};

class Image final : public Graphic {
  public:
    enum class Type { Simple, Sliced, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };
    // Fill origins: Horizontal 0 left / 1 right; Vertical 0 bottom / 1 top; Radial360 0 bottom,
    // 1 right, 2 top, 3 left.
    SpriteRef sprite;
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Radial360;
    int fillOrigin = 0;
    bool fillClockwise = true;
    float fillAmount = 1.0f;
    bool preserveAspect = false;
    // Corner radius in canvas pixels for code-made panels without a sprite (0: square).
    float cornerRadius = 0.0f;
};

class RawImage final : public Graphic {
  public:
    TextureRef texture;
    // Part of the texture shown, in texture coordinates (x, y, width, height).
    Vec4 uvRect{0, 0, 1, 1};
};

// A text label. With `richText`, tags are understood: <b>, <i>, <color=#rrggbb[aa]>, <size=N>
// (also "Npx" and "N%" of the label's size), and inline sprites <sprite=N> (or <sprite index=N>),
// drawn from `spriteAsset[N]` at the height of a line. Tag names are case-insensitive and values
// may be quoted. A tag that is not one of these, or whose value does not parse, is shown as text; a
// closing tag with nothing open is dropped. "\n" breaks the line.
class Text final : public Graphic {
  public:
    enum class Align { TopLeft, Top, TopRight, Left, Center, Right, BottomLeft, Bottom, BottomRight };
    Text() { raycastTarget = false; }
    std::string text;
    float fontSize = 48.0f;  // canvas pixels
    Align alignment = Align::Center;
    bool richText = true;
    bool bold = false;
    bool wrap = true;
    std::vector<SpriteRef> spriteAsset;

    struct Run {
        std::string text;  // empty for a sprite and for an empty line
        Color color;       // the tag's colour, or the label's; alpha includes the label's alpha
        float size;
        bool bold;
        bool italic;
        int sprite = -1;       // index into spriteAsset, or -1
        bool newline = false;  // a line break before this run
    };
    // The text split into runs of one style (the tags removed), as they are drawn. Each line break
    // starts a run with `newline` set; an empty line is an empty run.
    std::vector<Run> runs() const;
    // The same into `out`, whose runs are written over (their storage reused).
    void runs(std::vector<Run>& out) const;
    // The visible characters without tags (sprites count as one U+FFFC character each).
    std::string plainText() const;
    // The sprite a run shows, or null (not a sprite, or no such entry in `spriteAsset`).
    SpriteRef spriteFor(const Run& run) const;
};

// Multiplies the alpha of everything below; can switch pointer interaction off for it.
class CanvasGroup final : public Component {
  public:
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
};

struct UiPointerEvent {
    Vec2 position;             // screen pixels
    Vec2 pressPosition;        // where the press began
    Vec2 delta;                // movement since the previous event
    Ref<SceneObject> pressed;  // object that took the press
};

// Implemented by components that take UI pointer events. The event reaches every enabled handler
// on the nearest object at or above the hit graphic that has one.
class UiPointerTarget {
  public:
    virtual ~UiPointerTarget() = default;
    virtual void onUiPointerDown(const UiPointerEvent&) {}
    virtual void onUiPointerUp(const UiPointerEvent&) {}
    virtual void onUiDrag(const UiPointerEvent&) {}
    // A press and release on the same handler object.
    virtual void onUiClick(const UiPointerEvent&) {}
};

class Button final : public Component, public UiPointerTarget {
  public:
    bool interactable = true;
    // Graphic tinted by the button's state (defaults to a graphic on the same object).
    Ref<Graphic> targetGraphic;
    Color normalColor = Color::white();
    Color pressedColor{0.85f, 0.85f, 0.85f, 1.0f};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

    void addListener(std::function<void()> handler) { onClick_.push_back(std::move(handler)); }
    void removeAllListeners() { onClick_.clear(); }
    // What a click does (handlers in the order added). Only while interactable.
    void click();
    bool pressed() const { return pressed_; }
    // `interactable`, and no enclosing enabled canvas group switches interaction off.
    bool isInteractable() const;

    void awake() override;
    void lateUpdate() override { applyTint(); }
    void onDisable() override;
    void onUiPointerDown(const UiPointerEvent&) override;
    void onUiPointerUp(const UiPointerEvent&) override;
    void onUiClick(const UiPointerEvent&) override;

  private:
    void applyTint();
    std::vector<std::function<void()>> onClick_;
    bool pressed_ = false;
};

// A plain pointer-down handler bound to a function (an event trigger).
class PointerDownHandler final : public Component, public UiPointerTarget {
  public:
    std::function<void(const UiPointerEvent&)> handler;
    void onUiPointerDown(const UiPointerEvent& e) override {
        if (handler) handler(e);
    }
};

// The UI's side of pointer routing, owned by the engine.
class UiSystem {
  public:
    // The scratch lists start with room for a full scene, so that a game's first presses allocate
    // nothing either.
    explicit UiSystem(Engine& engine) : engine_(engine) {
        handlerScratch_.reserve(16);
        raycastCanvases_.reserve(32);
        raycastGraphics_.reserve(512);
    }

    // Called by the pointer router. `pointerDown` returns true when a UI graphic took the press,
    // in which case the press and its drags and release belong to the UI.
    bool pointerDown(Vec2 screenPoint);
    void pointerDrag(Vec2 screenPoint);
    void pointerUp(Vec2 screenPoint);
    // A press taken by the UI is in progress.
    bool ownsPress() const { return uiOwnsPress_; }

    // The topmost raycast-target graphic's object under the point, or null.
    SceneObject* raycast(Vec2 screenPoint) const;
    // Every active canvas, in drawing order.
    std::vector<Canvas*> canvasesInDrawOrder() const;
    // The active, enabled graphics of one canvas in drawing order (not those of canvases below it).
    std::vector<Graphic*> graphicsInDrawOrder(const Canvas& canvas) const;
    // The same lists written into `out` (its contents replaced, its storage kept): a caller that
    // keeps the vector from frame to frame allocates nothing.
    void canvasesInDrawOrder(std::vector<Canvas*>& out) const;
    void graphicsInDrawOrder(const Canvas& canvas, std::vector<Graphic*>& out) const;

    // The currently selected object (the last pressed interactable button), as the event system
    // keeps it. A press anywhere else clears it.
    SceneObject* selected() const { return selected_.get(); }
    void setSelected(SceneObject* o) { selected_ = o; }

  private:
    void deliver(const Ref<SceneObject>& target, void (UiPointerTarget::*method)(const UiPointerEvent&),
                 const UiPointerEvent& event);

    Engine& engine_;
    // Kept from event to event so that pointer events allocate nothing.
    std::vector<Ref<Component>> handlerScratch_;
    mutable std::vector<Canvas*> raycastCanvases_;
    mutable std::vector<Graphic*> raycastGraphics_;
    Ref<SceneObject> selected_;
    Ref<SceneObject> pressTarget_;  // handler object that took the press (null: none had a handler)
    Ref<SceneObject> pressHit_;     // object whose graphic took the press
    Vec2 pressPosition_{0, 0};
    Vec2 lastPosition_{0, 0};
    bool uiOwnsPress_ = false;
};

// Mapping between the reference canvas and the screen.
Vec2 canvasToScreen(const Engine& engine, Vec2 canvasPoint);
Vec2 screenToCanvas(const Engine& engine, Vec2 screenPoint);

}  // namespace fb
