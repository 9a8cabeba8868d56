#include "platform/ui/ui.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/engine.h"
#include "platform/render/camera.h"

namespace fb {

namespace {

using Rect = RectTransform::Rect;

constexpr Vec2 kReferenceSize{float(kReferenceWidth), float(kReferenceHeight)};

Canvas* canvasAtOrAbove(const SceneObject& o) {
    for (const SceneObject* p = &o; p; p = p->parent())
        if (Canvas* c = p->getComponent<Canvas>()) return c;
    return nullptr;
}

Mat4 localMatrix(const SceneObject& o) {
    return glm::translate(Mat4(1.0f), o.localPosition()) * glm::mat4_cast(o.localRotation()) *
           glm::scale(Mat4(1.0f), o.localScale());
}

Rect centred(Vec2 size, Vec2 pivot) {
    return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
}

}  // namespace

// The geometry of every object under a canvas. Sizes and pivots depend only on the chain of
// parents up to the canvas; positions are the objects' local positions, which `place` keeps in step
// with the anchored positions.
struct UiLayout {
    static Rect rectOf(const SceneObject& o) {
        if (Canvas* c = o.getComponent<Canvas>()) return centred(c->size(), {0.5f, 0.5f});
        // The root of a tree without a canvas stands for the reference canvas.
        if (!o.parent()) return centred(kReferenceSize, {0.5f, 0.5f});
        if (auto* rt = o.getComponent<RectTransform>()) return sized(*rt, rectOf(*o.parent()));
        return rectOf(*o.parent());  // a plain node takes its parent's rectangle
    }

    static Rect sized(const RectTransform& rt, const Rect& parent) {
        Vec2 size{parent.width * (rt.anchorMax.x - rt.anchorMin.x) + rt.sizeDelta.x,
                  parent.height * (rt.anchorMax.y - rt.anchorMin.y) + rt.sizeDelta.y};
        return centred(size, rt.pivot);
    }

    // Puts the element's pivot where its anchors and anchored position say, or reads a move of
    // the object back into the anchored position (see the header).
    static void place(RectTransform& rt, const Rect& parent) {
        Vec2 boxMin{parent.x + parent.width * rt.anchorMin.x, parent.y + parent.height * rt.anchorMin.y};
        Vec2 boxMax{parent.x + parent.width * rt.anchorMax.x, parent.y + parent.height * rt.anchorMax.y};
        Vec2 reference = boxMin + (boxMax - boxMin) * rt.pivot;
        SceneObject& o = rt.object();
        Vec3 lp = o.localPosition();
        if (rt.laidOut_) {
            bool moved = lp.x != rt.writtenLocal_.x || lp.y != rt.writtenLocal_.y;
            bool anchoredChanged = rt.anchoredPosition != rt.writtenAnchored_;
            if (moved && !anchoredChanged) {
                rt.anchoredPosition = Vec2(lp) - reference;
                rt.writtenLocal_ = Vec2(lp);
                rt.writtenAnchored_ = rt.anchoredPosition;
                return;
            }
        }
        Vec2 want = reference + rt.anchoredPosition;
        if (want.x != lp.x || want.y != lp.y) o.setLocalPosition({want.x, want.y, lp.z});
        rt.laidOut_ = true;
        rt.writtenLocal_ = want;
        rt.writtenAnchored_ = rt.anchoredPosition;
    }

    // Lays out the active children of `o`, whose own rectangle is `rect`, and everything active
    // below them. Hidden subtrees wait: a rectangle lays itself out when it becomes active.
    static void layoutBelow(SceneObject& o, const Rect& rect) {
        for (int i = 0; i < o.childCount(); ++i) {
            SceneObject& c = *o.child(i);
            if (!c.activeSelf() || c.destroyed() || c.getComponent<Canvas>())
                continue;  // a canvas lays itself out
            if (auto* rt = c.getComponent<RectTransform>()) {
                place(*rt, rect);
                layoutBelow(c, sized(*rt, rect));
            } else {
                layoutBelow(c, rect);
            }
        }
    }

    // The canvas an object is drawn on (null when there is none) and its local-to-canvas matrix,
    // with every rectangle on the way laid out first.
    static Mat4 localToCanvas(const SceneObject& o, Canvas** canvasOut = nullptr) {
        // The canvas object, or without one the topmost object, which stands for the canvas.
        SceneObject* top = const_cast<SceneObject*>(&o);
        Canvas* canvas = nullptr;
        for (SceneObject* p = top; p; p = p->parent()) {
            top = p;
            if ((canvas = p->getComponent<Canvas>())) break;
        }
        if (canvas) canvas->placeObject();
        if (canvasOut) *canvasOut = canvas;

        Vec2 size = canvas ? canvas->size() : kReferenceSize;
        Rect rect = centred(size, {0.5f, 0.5f});
        Mat4 m = glm::translate(Mat4(1.0f), Vec3(size * 0.5f, 0.0f));
        if (top != &o) chainDown(const_cast<SceneObject&>(o), top, rect, m);
        return m;
    }

    // Lays out the objects from just below `top` down to `node`, parents first, carrying the
    // parent's rectangle and the matrix down. Recursive rather than through a list of the objects:
    // the renderer asks for every graphic's matrix each frame.
    static void chainDown(SceneObject& node, const SceneObject* top, Rect& rect, Mat4& m) {
        if (node.parent() != top) chainDown(*node.parent(), top, rect, m);
        if (auto* rt = node.getComponent<RectTransform>()) {
            place(*rt, rect);
            rect = sized(*rt, rect);
        }
        m = m * localMatrix(node);
    }

    // Canvas space to world space (for a screen-space canvas, or none: screen pixels).
    static Mat4 canvasToWorld(const Canvas* canvas) {
        if (!canvas || canvas->isOverlay()) {
            const Engine& e = Engine::current();
            return glm::scale(Mat4(1.0f), Vec3(float(e.screenWidth()) / kReferenceSize.x,
                                               float(e.screenHeight()) / kReferenceSize.y, 1.0f));
        }
        Vec2 size = canvas->size();
        return canvas->object().localToWorld() * glm::translate(Mat4(1.0f), Vec3(-size * 0.5f, 0.0f));
    }

    static void worldCorners(const SceneObject& o, Vec3 out[4]) {
        Canvas* canvas = nullptr;
        Mat4 m = localToCanvas(o, &canvas);
        m = canvasToWorld(canvas) * m;
        Rect r = rectOf(o);
        const Vec2 local[4] = {
            {r.x, r.y}, {r.x, r.y + r.height}, {r.x + r.width, r.y + r.height}, {r.x + r.width, r.y}};
        for (int i = 0; i < 4; ++i) out[i] = Vec3(m * Vec4(local[i], 0.0f, 1.0f));
    }

    // A local point of `o` in screen pixels; false for a world-space canvas without a camera.
    static bool localToScreen(const SceneObject& o, Vec2 local, Vec2& screen) {
        Canvas* canvas = nullptr;
        Mat4 m = localToCanvas(o, &canvas);
        Vec3 world = Vec3(canvasToWorld(canvas) * m * Vec4(local, 0.0f, 1.0f));
        if (!canvas || canvas->isOverlay()) {
            screen = Vec2(world);
            return true;
        }
        Camera* cam = Camera::main();
        if (!cam) return false;
        screen = Vec2(cam->worldToScreenPoint(world));
        return true;
    }

    static bool screenToLocal(const SceneObject& o, Vec2 screen, Vec2& local) {
        // Degenerate cases are judged relative to the element's own axes, so that a world-space
        // canvas scaled down to a thousandth of a unit still maps while one of zero size does not.
        constexpr float kEdgeOn = 1e-6f;
        Canvas* canvas = nullptr;
        Mat4 toCanvas = localToCanvas(o, &canvas);
        Mat4 m = canvasToWorld(canvas) * toCanvas;
        if (!canvas || canvas->isOverlay()) {
            // The view looks straight down the z axis: solve origin + u * ax + v * ay = screen.
            Vec2 origin(m[3]), ax(m[0]), ay(m[1]);
            float det = ax.x * ay.y - ax.y * ay.x;
            if (!(std::fabs(det) > kEdgeOn * glm::length(ax) * glm::length(ay))) return false;
            Vec2 d = screen - origin;
            local = {(d.x * ay.y - d.y * ay.x) / det, (ax.x * d.y - ax.y * d.x) / det};
            return std::isfinite(local.x) && std::isfinite(local.y);
        }
        Camera* cam = Camera::main();
        if (!cam) return false;
        Ray ray = cam->screenPointToRay(screen);
        Vec3 origin(m[3]), ax(m[0]), ay(m[1]);
        Vec3 normal = glm::cross(ax, ay);
        float nn = glm::dot(normal, normal);
        float denom = glm::dot(normal, ray.direction);
        if (!(nn > 0) || !(std::fabs(denom) > kEdgeOn * std::sqrt(nn) * glm::length(ray.direction)))
            return false;
        float t = glm::dot(normal, origin - ray.origin) / denom;
        if (t < 0) return false;  // the canvas plane is behind the camera
        Vec3 d = ray.origin + ray.direction * t - origin;
        local = {glm::dot(glm::cross(d, ay), normal) / nn, glm::dot(glm::cross(ax, d), normal) / nn};
        return std::isfinite(local.x) && std::isfinite(local.y);
    }

    static bool contains(const SceneObject& o, Vec2 screen) {
        Vec2 local;
        return screenToLocal(o, screen, local) && rectOf(o).contains(local);
    }
};

// --- canvas

Vec2 Canvas::size() const {
    return isOverlay() ? kReferenceSize : worldSize;
}

void Canvas::placeObject() {
    SceneObject& o = object();
    if (!isOverlay()) {
        if (placed_ && o.localPosition() == placedPosition_ && o.localScale() == placedScale_ &&
            o.localRotation() == Quat(1, 0, 0, 0)) {
            o.setLocalPosition(savedPosition_);
            o.setLocalRotation(savedRotation_);
            o.setLocalScale(savedScale_);
        }
        placed_ = false;
        return;
    }
    if (!placed_) {
        savedPosition_ = o.localPosition();
        savedRotation_ = o.localRotation();
        savedScale_ = o.localScale();
        placed_ = true;
    }
    const Engine& e = engine();
    placedScale_ = {float(e.screenWidth()) / kReferenceSize.x, float(e.screenHeight()) / kReferenceSize.y,
                    1.0f};
    placedPosition_ = {float(e.screenWidth()) * 0.5f, float(e.screenHeight()) * 0.5f, 0.0f};
    if (o.localPosition() != placedPosition_) o.setLocalPosition(placedPosition_);
    if (o.localRotation() != Quat(1, 0, 0, 0)) o.setLocalRotation(Quat(1, 0, 0, 0));
    if (o.localScale() != placedScale_) o.setLocalScale(placedScale_);
}

void Canvas::layout() {
    placeObject();
    UiLayout::layoutBelow(object(), centred(size(), {0.5f, 0.5f}));
}

// --- rect transform

void RectTransform::stretch(float left, float bottom, float right, float top) {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    // The pivot's place in the inset box: anchoredPosition is the pivot's offset from where the
    // pivot would sit with no insets.
    sizeDelta = {-(left + right), -(bottom + top)};
    anchoredPosition = {left * (1 - pivot.x) - right * pivot.x, bottom * (1 - pivot.y) - top * pivot.y};
}

RectTransform::Rect RectTransform::rect() const {
    return UiLayout::rectOf(object());
}

Mat4 RectTransform::localToCanvas() const {
    return UiLayout::localToCanvas(object());
}

void RectTransform::layout() const {
    UiLayout::localToCanvas(object());
}

Canvas* RectTransform::canvas() const {
    return canvasAtOrAbove(object());
}

void RectTransform::worldCorners(Vec3 out[4]) const {
    UiLayout::worldCorners(object(), out);
}

void RectTransform::screenCorners(Vec2 out[4]) const {
    Rect r = rect();
    const Vec2 local[4] = {
        {r.x, r.y}, {r.x, r.y + r.height}, {r.x + r.width, r.y + r.height}, {r.x + r.width, r.y}};
    for (int i = 0; i < 4; ++i)
        if (!UiLayout::localToScreen(object(), local[i], out[i])) out[i] = {0, 0};
}

Vec2 RectTransform::screenPosition(bool atPivot) const {
    Vec2 local = atPivot ? Vec2{0, 0} : rect().center();
    Vec2 screen{0, 0};
    UiLayout::localToScreen(object(), local, screen);
    return screen;
}

bool RectTransform::screenPointToLocal(Vec2 screenPoint, Vec2& local) const {
    return UiLayout::screenToLocal(object(), screenPoint, local);
}

bool RectTransform::containsScreenPoint(Vec2 screenPoint) const {
    return UiLayout::contains(object(), screenPoint);
}

// --- graphics

float Graphic::groupAlpha() const {
    // Read by index: the renderer asks every graphic each frame, and a list would allocate.
    float a = 1.0f;
    for (const SceneObject* p = &object(); p; p = p->parent())
        for (int i = 0; i < p->componentCount(); ++i) {
            Component* c = p->componentAt(i);
            if (auto* g = SceneObject::as<CanvasGroup>(c); g && !c->destroyed() && g->enabled())
                a *= clamp01(g->alpha);
        }
    return a;
}

float Graphic::effectiveAlpha() const {
    return clamp01(color.a) * groupAlpha();
}

Color Graphic::drawColor() const {
    return {color.r * tint.r, color.g * tint.g, color.b * tint.b, effectiveAlpha() * clamp01(tint.a)};
}

RectTransform* Graphic::rectTransform() const {
    return object().getComponent<RectTransform>();
}

bool Graphic::containsScreenPoint(Vec2 screenPoint) const {
    return UiLayout::contains(object(), screenPoint);
}

// --- text

namespace {

std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return out;
}

std::string_view unquote(std::string_view v) {
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        return v.substr(1, v.size() - 2);
    return v;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool parseHexColor(std::string_view v, Color& out) {
    if (v.empty() || v[0] != '#' || (v.size() != 7 && v.size() != 9)) return false;
    int bytes[4] = {0, 0, 0, 255};
    for (size_t i = 0; i + 1 < v.size(); i += 2) {
        int hi = hexDigit(v[i + 1]), lo = hexDigit(v[i + 2]);
        if (hi < 0 || lo < 0) return false;
        bytes[i / 2] = hi * 16 + lo;
    }
    out = Color::rgb8(bytes[0], bytes[1], bytes[2], bytes[3]);
    return true;
}

// A non-negative decimal number with an optional fraction; the whole view must be used.
bool parseNumber(std::string_view v, float& out) {
    if (v.empty() || v.size() > 16) return false;
    double value = 0, scale = 0;
    bool digits = false;
    for (char c : v) {
        if (c == '.' && scale == 0) {
            scale = 1;
        } else if (c >= '0' && c <= '9') {
            digits = true;
            if (scale > 0) {
                scale *= 0.1;
                value += (c - '0') * scale;
            } else {
                value = value * 10 + (c - '0');
            }
        } else {
            return false;
        }
    }
    if (!digits) return false;
    out = float(value);
    return true;
}

bool parseIndex(std::string_view v, int& out) {
    if (v.empty() || v.size() > 6) return false;
    int n = 0;
    for (char c : v) {
        if (c < '0' || c > '9') return false;
        n = n * 10 + (c - '0');
    }
    out = n;
    return true;
}

struct Style {
    Color color;
    float size;
    bool bold;
    bool italic;
    bool operator==(const Style&) const = default;
};

// Builds runs into `runs`, merging text of one style on one line. The runs already in the list
// are written over, so that a label split again keeps its strings' storage.
struct RunBuilder {
    std::vector<Text::Run>& runs;
    std::string& pending;
    size_t used = 0;
    bool lineBreakPending = false;

    RunBuilder(std::vector<Text::Run>& out, std::string& scratch) : runs(out), pending(scratch) {
        pending.clear();
    }

    void push(std::string_view text, const Style& s, int sprite, bool newline) {
        if (!newline && sprite < 0 && used > 0) {
            Text::Run& last = runs[used - 1];
            if (last.sprite < 0 && last.color == s.color && last.size == s.size && last.bold == s.bold &&
                last.italic == s.italic) {
                last.text += text;
                return;
            }
        }
        if (used == runs.size()) runs.emplace_back();
        Text::Run& r = runs[used++];
        r.text.assign(text);
        r.color = s.color;
        r.size = s.size;
        r.bold = s.bold;
        r.italic = s.italic;
        r.sprite = sprite;
        r.newline = newline;
    }
    void flush(const Style& s) {
        if (pending.empty()) return;
        push(pending, s, -1, lineBreakPending);
        pending.clear();
        lineBreakPending = false;
    }
    void lineBreak(const Style& s) {
        flush(s);
        // Two breaks in a row: the line between them is empty and still takes its place.
        if (lineBreakPending) push("", s, -1, true);
        lineBreakPending = true;
    }
    void sprite(const Style& s, int index) {
        flush(s);
        push("", s, index, lineBreakPending);
        lineBreakPending = false;
    }
    void finish(const Style& s) {
        flush(s);
        if (lineBreakPending) push("", s, -1, true);
        runs.erase(runs.begin() + std::ptrdiff_t(used), runs.end());
    }
};

}  // namespace

std::vector<Text::Run> Text::runs() const {
    std::vector<Run> out;
    runs(out);
    return out;
}

void Text::runs(std::vector<Run>& out) const {
    // The working storage is kept between calls (per thread), as `out` is by its owner.
    thread_local std::string pending;
    thread_local std::vector<Color> colors;
    thread_local std::vector<float> sizes;
    const Style base{color, fontSize, bold, false};
    RunBuilder b(out, pending);
    if (!richText) {
        for (char c : text) {
            if (c == '\n')
                b.lineBreak(base);
            else
                b.pending += c;
        }
        b.finish(base);
        return;
    }

    colors.clear();
    sizes.clear();
    int boldDepth = 0, italicDepth = 0;
    auto style = [&] {
        Style s = base;
        if (!colors.empty()) s.color = colors.back();
        if (!sizes.empty()) s.size = sizes.back();
        s.bold = bold || boldDepth > 0;
        s.italic = italicDepth > 0;
        return s;
    };

    const std::string_view src = text;
    size_t i = 0;
    while (i < src.size()) {
        char c = src[i];
        if (c == '\n') {
            b.lineBreak(style());
            ++i;
            continue;
        }
        if (c != '<') {
            b.pending += c;
            ++i;
            continue;
        }
        size_t close = src.find('>', i + 1);
        size_t nextOpen = src.find('<', i + 1);
        if (close == std::string_view::npos || (nextOpen != std::string_view::npos && nextOpen < close)) {
            b.pending += c;  // a lone '<' is text
            ++i;
            continue;
        }
        std::string_view body = src.substr(i + 1, close - i - 1);
        std::string_view value;
        std::string name;
        size_t eq = body.find('=');
        if (eq == std::string_view::npos) {
            name = lower(body);
        } else {
            name = lower(body.substr(0, eq));
            value = unquote(body.substr(eq + 1));
        }

        // Style changes apply to text after the tag, so what came before is flushed first.
        const Style before = style();
        bool known = true;
        if (name == "b" && eq == std::string_view::npos) {
            b.flush(before);
            ++boldDepth;
        } else if (name == "/b" && eq == std::string_view::npos) {
            b.flush(before);
            boldDepth = std::max(0, boldDepth - 1);
        } else if (name == "i" && eq == std::string_view::npos) {
            b.flush(before);
            ++italicDepth;
        } else if (name == "/i" && eq == std::string_view::npos) {
            b.flush(before);
            italicDepth = std::max(0, italicDepth - 1);
        } else if (name == "color") {
            Color col;
            if ((known = parseHexColor(value, col))) {
                b.flush(before);
                col.a *= clamp01(color.a);
                colors.push_back(col);
            }
        } else if (name == "/color" && eq == std::string_view::npos) {
            b.flush(before);
            if (!colors.empty()) colors.pop_back();
        } else if (name == "size") {
            float n = 0;
            bool percent = value.size() > 1 && value.back() == '%';
            bool pixels = value.size() > 2 && lower(value.substr(value.size() - 2)) == "px";
            std::string_view digits = percent  ? value.substr(0, value.size() - 1)
                                      : pixels ? value.substr(0, value.size() - 2)
                                               : value;
            if ((known = parseNumber(digits, n))) {
                b.flush(before);
                sizes.push_back(percent ? fontSize * n / 100.0f : n);
            }
        } else if (name == "/size" && eq == std::string_view::npos) {
            b.flush(before);
            if (!sizes.empty()) sizes.pop_back();
        } else if (name == "sprite" || name == "sprite index") {
            int index = 0;
            if ((known = parseIndex(value, index))) b.sprite(before, index);
        } else {
            known = false;
        }
        if (!known) b.pending.append(src.substr(i, close - i + 1));
        i = close + 1;
    }
    b.finish(style());
}

std::string Text::plainText() const {
    if (!richText) return text;
    std::string out;
    for (const Run& r : runs()) {
        if (r.newline) out += '\n';
        if (r.sprite >= 0)
            out += "\xEF\xBF\xBC";  // U+FFFC, the object replacement character
        else
            out += r.text;
    }
    return out;
}

SpriteRef Text::spriteFor(const Run& run) const {
    if (run.sprite < 0 || size_t(run.sprite) >= spriteAsset.size()) return nullptr;
    return spriteAsset[size_t(run.sprite)];
}

// --- button

bool Button::isInteractable() const {
    if (!interactable) return false;
    // By index, not through getComponents (a new vector): the tint is applied every frame.
    for (const SceneObject* p = &object(); p; p = p->parent())
        for (int i = 0; i < p->componentCount(); ++i)
            if (auto* g = SceneObject::as<CanvasGroup>(p->componentAt(i));
                g && !g->destroyed() && g->enabled() && !g->interactable)
                return false;
    return true;
}

void Button::click() {
    if (!isInteractable()) return;
    // A handler may add or remove handlers; this click runs the ones there were when it began.
    auto handlers = onClick_;
    for (auto& h : handlers)
        if (h) h();
}

void Button::awake() {
    if (!targetGraphic) targetGraphic = object().getComponent<Graphic>();
    applyTint();
}

void Button::applyTint() {
    Graphic* g = targetGraphic.get();
    if (!g) return;
    g->tint = !isInteractable() ? disabledColor : pressed_ ? pressedColor : normalColor;
}

void Button::onDisable() {
    pressed_ = false;
    if (Graphic* g = targetGraphic.get()) g->tint = normalColor;
}

void Button::onUiPointerDown(const UiPointerEvent&) {
    pressed_ = isInteractable();
    applyTint();
}

void Button::onUiPointerUp(const UiPointerEvent&) {
    pressed_ = false;
    applyTint();
}

void Button::onUiClick(const UiPointerEvent&) {
    click();
}

// --- the UI's pointer routing

namespace {

// By index, not through getComponents (a new vector): a press tests every graphic under it.
bool raycastsBlocked(const SceneObject& o) {
    for (const SceneObject* p = &o; p; p = p->parent())
        for (int i = 0; i < p->componentCount(); ++i)
            if (auto* g = SceneObject::as<CanvasGroup>(p->componentAt(i));
                g && !g->destroyed() && g->enabled() && !g->blocksRaycasts)
                return true;
    return false;
}

// Live pointer handlers of one object, appended to `out` by handle: a handler may destroy or
// disable others.
void handlersOn(const SceneObject& o, std::vector<Ref<Component>>& out) {
    for (int i = 0; i < o.componentCount(); ++i) {
        Component* c = o.componentAt(i);
        if (c->isActiveAndEnabled() && dynamic_cast<UiPointerTarget*>(c)) out.emplace_back(c);
    }
}

bool hasHandler(const SceneObject& o) {
    for (int i = 0; i < o.componentCount(); ++i) {
        Component* c = o.componentAt(i);
        if (c->isActiveAndEnabled() && dynamic_cast<UiPointerTarget*>(c)) return true;
    }
    return false;
}

SceneObject* handlerObjectFor(SceneObject* hit) {
    for (SceneObject* p = hit; p; p = p->parent())
        if (p->activeInHierarchy() && hasHandler(*p)) return p;
    return nullptr;
}

// The walks below read components by index rather than through the component lists of
// `SceneObject`, which are new vectors: the renderer gathers these lists every frame.
void collectGraphics(SceneObject& o, std::vector<Graphic*>& out) {
    if (!o.activeInHierarchy() || o.destroyed()) return;
    for (int i = 0; i < o.componentCount(); ++i) {
        Component* c = o.componentAt(i);
        if (c->destroyed()) continue;
        if (auto* g = SceneObject::as<Graphic>(c); g && g->isActiveAndEnabled()) out.push_back(g);
    }
    for (int i = 0; i < o.childCount(); ++i) {
        SceneObject& c = *o.child(i);
        if (!c.getComponent<Canvas>()) collectGraphics(c, out);
    }
}

void collectCanvases(SceneObject& o, std::vector<Canvas*>& out) {
    if (!o.activeInHierarchy()) return;
    for (int i = 0; i < o.componentCount(); ++i) {
        Component* c = o.componentAt(i);
        if (c->destroyed()) continue;
        if (auto* canvas = SceneObject::as<Canvas>(c); canvas && canvas->isActiveAndEnabled())
            out.push_back(canvas);
    }
    for (int i = 0; i < o.childCount(); ++i) collectCanvases(*o.child(i), out);
}

}  // namespace

void UiSystem::canvasesInDrawOrder(std::vector<Canvas*>& out) const {
    out.clear();
    for (Scene* s : {&engine_.activeScene(), &engine_.persistentScene()})
        for (int i = 0; i < s->rootCount(); ++i)
            if (!s->root(i)->destroyed()) collectCanvases(*s->root(i), out);
    // World-space canvases first, then by sorting order; ties keep hierarchy order. An insertion
    // sort: stable, in place, and there are only a few canvases.
    auto before = [](const Canvas* a, const Canvas* b) {
        if (a->isOverlay() != b->isOverlay()) return !a->isOverlay();
        return a->sortingOrder < b->sortingOrder;
    };
    for (size_t i = 1; i < out.size(); ++i)
        for (size_t j = i; j > 0 && before(out[j], out[j - 1]); --j) std::swap(out[j], out[j - 1]);
}

std::vector<Canvas*> UiSystem::canvasesInDrawOrder() const {
    std::vector<Canvas*> out;
    canvasesInDrawOrder(out);
    return out;
}

void UiSystem::graphicsInDrawOrder(const Canvas& canvas, std::vector<Graphic*>& out) const {
    out.clear();
    collectGraphics(canvas.object(), out);
}

std::vector<Graphic*> UiSystem::graphicsInDrawOrder(const Canvas& canvas) const {
    std::vector<Graphic*> out;
    graphicsInDrawOrder(canvas, out);
    return out;
}

// The handlers' list sits in `handlerScratch_` above whatever an outer delivery holds there (a
// handler may press or release in turn): read by index, since appending may move the storage, and
// cut back to where it began.
void UiSystem::deliver(const Ref<SceneObject>& target, void (UiPointerTarget::*method)(const UiPointerEvent&),
                       const UiPointerEvent& event) {
    SceneObject* o = target.get();
    if (!o) return;
    const size_t begin = handlerScratch_.size();
    handlersOn(*o, handlerScratch_);
    for (size_t i = begin; i < handlerScratch_.size(); ++i) {
        Component* c = handlerScratch_[i].get();
        if (c && c->isActiveAndEnabled()) (dynamic_cast<UiPointerTarget*>(c)->*method)(event);
    }
    handlerScratch_.resize(begin);
}

SceneObject* UiSystem::raycast(Vec2 screenPoint) const {
    // Runs no game code, so the two lists can be kept from call to call.
    std::vector<Canvas*>& canvases = raycastCanvases_;
    std::vector<Graphic*>& graphics = raycastGraphics_;
    canvasesInDrawOrder(canvases);
    for (auto c = canvases.rbegin(); c != canvases.rend(); ++c) {
        graphicsInDrawOrder(**c, graphics);
        for (auto g = graphics.rbegin(); g != graphics.rend(); ++g) {
            Graphic& gr = **g;
            if (!gr.raycastTarget || raycastsBlocked(gr.object())) continue;
            if (gr.containsScreenPoint(screenPoint)) return &gr.object();
        }
    }
    return nullptr;
}

bool UiSystem::pointerDown(Vec2 screenPoint) {
    pressPosition_ = lastPosition_ = screenPoint;
    pressTarget_.reset();
    pressHit_.reset();
    uiOwnsPress_ = false;
    SceneObject* hit = raycast(screenPoint);
    if (!hit) {
        selected_.reset();
        return false;
    }
    uiOwnsPress_ = true;
    pressHit_ = hit;
    pressTarget_ = handlerObjectFor(hit);

    // The selection is the nearest button above the hit, when it can be used; it is set before
    // any handler runs so that handlers read the button being pressed.
    Button* button = nullptr;
    for (SceneObject* p = hit; p && !button; p = p->parent())
        for (int i = 0; i < p->componentCount() && !button; ++i)
            if (auto* b = SceneObject::as<Button>(p->componentAt(i));
                b && !b->destroyed() && b->isActiveAndEnabled())
                button = b;
    selected_ = button && button->isInteractable() ? &button->object() : nullptr;

    UiPointerEvent e{screenPoint, screenPoint, {0, 0}, pressTarget_ ? pressTarget_ : pressHit_};
    deliver(pressTarget_, &UiPointerTarget::onUiPointerDown, e);
    return true;
}

void UiSystem::pointerDrag(Vec2 screenPoint) {
    if (!uiOwnsPress_) return;
    UiPointerEvent e{screenPoint, pressPosition_, screenPoint - lastPosition_,
                     pressTarget_ ? pressTarget_ : pressHit_};
    lastPosition_ = screenPoint;
    deliver(pressTarget_, &UiPointerTarget::onUiDrag, e);
}

void UiSystem::pointerUp(Vec2 screenPoint) {
    if (!uiOwnsPress_) return;
    uiOwnsPress_ = false;
    Ref<SceneObject> target = pressTarget_;
    UiPointerEvent e{screenPoint, pressPosition_, screenPoint - lastPosition_, target ? target : pressHit_};
    lastPosition_ = screenPoint;
    pressTarget_.reset();
    pressHit_.reset();
    deliver(target, &UiPointerTarget::onUiPointerUp, e);
    if (!target) return;
    SceneObject* over = raycast(screenPoint);
    if (over && handlerObjectFor(over) == target.get()) deliver(target, &UiPointerTarget::onUiClick, e);
}

Vec2 canvasToScreen(const Engine& engine, Vec2 canvasPoint) {
    return {canvasPoint.x * float(engine.screenWidth()) / kReferenceSize.x,
            canvasPoint.y * float(engine.screenHeight()) / kReferenceSize.y};
}

Vec2 screenToCanvas(const Engine& engine, Vec2 screenPoint) {
    return {screenPoint.x * kReferenceSize.x / float(engine.screenWidth()),
            screenPoint.y * kReferenceSize.y / float(engine.screenHeight())};
}

}  // namespace fb
