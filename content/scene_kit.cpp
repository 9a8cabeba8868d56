/*
 * Builds object trees in layers: a mesh node is a posed node plus a renderer, and panels, pictures
 * and labels are a rectangle node plus one graphic. A button nests panels and a label, and an icon
 * button is a button without a caption whose face gets a picture. The tree helpers return a
 * reference to what they made, so the caller can still adjust its fields. The two caches share one
 * mutex but keep separate maps, so a material and a mesh may use the same key.
 */
#include "content/scene_kit.h"

#include <map>
#include <mutex>

#include "game/caption_line.h"
#include "platform/physics/collider.h"
#include "repair/drop_glow.h"

namespace content {

using fb::Vec2;
using fb::Vec3;

fb::SceneObject& node(fb::Engine& e, std::string name, fb::SceneObject* parent, Vec3 localPosition,
                      Vec3 localEuler, Vec3 localScale) {
    fb::SceneObject& o = e.createObject(std::move(name), parent);
    o.setLocalPosition(localPosition);
    // Rotation and scale are written only when they differ from the defaults, which relies on a
    // new object starting unrotated at scale 1.
    if (localEuler != Vec3(0)) o.setLocalEulerAngles(localEuler);
    if (localScale != Vec3(1)) o.setLocalScale(localScale);
    return o;
}

fb::MeshRenderer& addMesh(fb::SceneObject& o, fb::MeshRef mesh, fb::MaterialRef material) {
    auto& mr = o.addComponent<fb::MeshRenderer>();
    mr.mesh = std::move(mesh);
    // The renderer shares the given material instead of copying it, so an edit made to a cached
    // one would show on every renderer that uses it.
    mr.setSharedMaterial(std::move(material));
    return mr;
}

fb::SceneObject& meshNode(fb::Engine& e, std::string name, fb::SceneObject* parent, fb::MeshRef mesh,
                          fb::MaterialRef material, Vec3 localPosition, Vec3 localEuler, Vec3 localScale) {
    fb::SceneObject& o = node(e, std::move(name), parent, localPosition, localEuler, localScale);
    addMesh(o, std::move(mesh), std::move(material));
    return o;
}

fb::BoxCollider& addBox(fb::SceneObject& o, Vec3 center, Vec3 size, bool trigger, bool enabled) {
    auto& box = o.addComponent<fb::BoxCollider>();
    // Local units are multiplied by the object's scale: on a part scaled 80 under an unscaled
    // parent, a size of 0.001 covers 0.08 in the world.
    box.center = center;
    box.size = size;
    box.isTrigger = trigger;
    box.setEnabled(enabled);
    return box;
}

// --- caches

namespace {

// The caches live for the process and are filled from whichever thread builds first (tests build
// scenes on one thread, but the lock costs nothing next to a build).
std::mutex& cacheMutex() {
    // Built on first call, which the language makes thread-safe. The mutex is not recursive: code
    // that holds it must not ask either cache for anything.
    static std::mutex m;
    return m;
}

}  // namespace

fb::MaterialRef makeMaterial(std::string name, const MaterialLook& look) {
    auto m = std::make_shared<fb::Material>(std::move(name), look.color, look.texture);
    m->glossiness = look.gloss;
    m->unlit = look.unlit;
    m->transparent = look.transparent;
    m->textureScale = look.textureScale;
    return m;
}

// The look counts only for the first request of a key; a later call with the same key and another
// look gets the first material back. Whatever varies in the look must therefore be part of the
// key.
fb::MaterialRef cachedMaterial(std::string_view key, const MaterialLook& look) {
    static std::map<std::string, fb::MaterialRef, std::less<>> cache;
    std::lock_guard<std::mutex> lock(cacheMutex());
    auto it = cache.find(key);
    if (it != cache.end()) return it->second;
    fb::MaterialRef m = makeMaterial(std::string(key), look);
    cache.emplace(std::string(key), m);
    return m;
}

fb::MeshRef cachedMesh(std::string_view key, const std::function<fb::MeshRef()>& make) {
    static std::map<std::string, fb::MeshRef, std::less<>> cache;
    {
        std::lock_guard<std::mutex> lock(cacheMutex());
        auto it = cache.find(key);
        if (it != cache.end()) return it->second;
    }
    // Made outside the lock: a mesh maker may itself ask the cache for its parts.
    fb::MeshRef mesh = make();
    std::lock_guard<std::mutex> lock(cacheMutex());
    // Two threads may both miss and both build the mesh. The first emplace wins and the later mesh
    // is dropped, so all callers still share one object, but `make` can run more than once for a
    // key.
    auto [it, inserted] = cache.emplace(std::string(key), mesh);
    return it->second;
}

Vec2 spriteWorldSize(const fb::SpriteRef& sprite) {
    // A zero size means there is nothing to measure; addDropGlow tests for it before it divides.
    if (!sprite || sprite->pixelsPerUnit <= 0) return {0, 0};
    return {float(sprite->width) / sprite->pixelsPerUnit, float(sprite->height) / sprite->pixelsPerUnit};
}

fixbench::DropGlow& addDropGlow(fb::Engine& e, fb::SceneObject& target, fb::SpriteRef sprite, Vec2 worldSize,
                                Vec3 localPosition, Vec3 localEuler) {
    const Vec2 native = spriteWorldSize(sprite);
    // A sprite of 256 pixels at 100 per unit is 2.56 wide, so a wanted width of 0.128 gives scale
    // 0.05. Without a usable sprite the scale stays 1. The scale is local, so the size is exact
    // only under a target of unit world scale.
    const Vec2 s = native.x > 0 && native.y > 0 ? worldSize / native : Vec2(1);
    fb::SceneObject& o = node(e, "Drop Glow", &target, localPosition, localEuler, {s.x, s.y, 1});
    auto& sr = o.addComponent<fb::SpriteRenderer>();
    sr.sprite = std::move(sprite);
    // Alpha 0 keeps the light invisible at the start.
    sr.color = fb::Color(1.0f, 0.84f, 0.28f, 0.0f);
    sr.sortingOrder = 1;
    // The component goes on the target itself, while the renderer it refers to is on the child.
    auto& glow = target.addComponent<fixbench::DropGlow>();
    glow.glow = &sr;
    return glow;
}

// --- UI

fb::RectTransform& addRect(fb::SceneObject& o, Anchor anchor, Vec2 position, Vec2 size, Vec2 pivot) {
    auto& rt = o.addComponent<fb::RectTransform>();
    rt.anchorMin = anchor.min;
    rt.anchorMax = anchor.max;
    rt.pivot = pivot;
    rt.anchoredPosition = position;
    // The size is added to the span between the anchors. With both anchors at one point it is the
    // size itself; with stretched anchors {-24, 0} means 24 narrower than the parent, and {0, 0}
    // fills it.
    rt.sizeDelta = size;
    return rt;
}

fb::SceneObject& uiNode(fb::Engine& e, std::string name, fb::SceneObject& parent, Anchor anchor,
                        Vec2 position, Vec2 size, Vec2 pivot) {
    fb::SceneObject& o = e.createObject(std::move(name), &parent);
    addRect(o, anchor, position, size, pivot);
    return o;
}

fb::SceneObject& uiFill(fb::Engine& e, std::string name, fb::SceneObject& parent) {
    fb::SceneObject& o = e.createObject(std::move(name), &parent);
    addRect(o, Anchor::stretch(), {0, 0}, {0, 0});
    return o;
}

fb::Image& panel(fb::Engine& e, std::string name, fb::SceneObject& parent, Anchor anchor, Vec2 position,
                 Vec2 size, fb::Color color, float cornerRadius, Vec2 pivot) {
    fb::SceneObject& o = uiNode(e, std::move(name), parent, anchor, position, size, pivot);
    auto& img = o.addComponent<fb::Image>();
    img.color = color;
    img.cornerRadius = cornerRadius;
    return img;
}

fb::Image& picture(fb::Engine& e, std::string name, fb::SceneObject& parent, Anchor anchor, Vec2 position,
                   Vec2 size, fb::SpriteRef sprite, fb::Color color) {
    fb::SceneObject& o = uiNode(e, std::move(name), parent, anchor, position, size);
    auto& img = o.addComponent<fb::Image>();
    img.sprite = std::move(sprite);
    img.color = color;
    // The size is a box to fit into: a 100 by 50 sprite in a 60 by 60 box is drawn 60 by 30.
    img.preserveAspect = true;
    // An icon laid over a button must not catch the press meant for what lies under it.
    img.raycastTarget = false;
    return img;
}

fb::Text& label(fb::Engine& e, std::string name, fb::SceneObject& parent, Anchor anchor, Vec2 position,
                Vec2 size, std::string text, TextStyle style) {
    fb::SceneObject& o = uiNode(e, std::move(name), parent, anchor, position, size);
    auto& t = o.addComponent<fb::Text>();
    t.text = std::move(text);
    t.fontSize = style.size;
    t.color = style.color;
    t.bold = style.bold;
    t.alignment = style.align;
    return t;
}

fb::Button& button(fb::Engine& e, std::string name, fb::SceneObject& parent, Anchor anchor, Vec2 position,
                   Vec2 size, std::string caption, ButtonStyle style) {
    // The object's own image is the darker edge; the face sits on it, lifted, and takes the tint.
    fb::Image& edge = panel(e, std::move(name), parent, anchor, position, size, style.edge, style.radius);
    fb::SceneObject& o = edge.object();
    constexpr float kLift = 10;
    // The face is 10 shorter than the edge and moved up by 5. On a button 100 high it is 90 high,
    // flush at the top, with 10 of the edge showing below.
    fb::Image& face =
        panel(e, "Face", o, Anchor::stretch(), {0, kLift * 0.5f}, {0, -kLift}, style.face, style.radius);
    face.rectTransform()->anchorMin = {0, 0};
    face.rectTransform()->anchorMax = {1, 1};
    // A soft highlight along the top of the face.
    panel(e, "Shine", face.object(), Anchor{{0, 0.55f}, {1, 1}}, {0, -6}, {-28, -16},
          fb::Color(1, 1, 1, 0.18f), style.radius * 0.6f)
        .raycastTarget = false;
    if (!caption.empty())
        label(e, "Caption", face.object(), Anchor::stretch(), {0, 0}, {-24, 0}, std::move(caption),
              style.caption);
    auto& b = o.addComponent<fb::Button>();
    b.targetGraphic = &face;
    return b;
}

fb::Button& iconButton(fb::Engine& e, std::string name, fb::SceneObject& parent, Anchor anchor, Vec2 position,
                       float diameter, fb::SpriteRef icon, fb::Color face, fb::Color edge) {
    ButtonStyle style;
    style.face = face;
    style.edge = edge;
    style.radius = diameter * 0.5f;
    // The extra 8 in height nearly makes up for the lift of 10: with diameter 100 the face comes
    // out 100 by 98, close to a circle.
    fb::Button& b = button(e, std::move(name), parent, anchor, position, {diameter, diameter + 8}, "", style);
    // The face is the first child that button() gives its object; a child added before it there
    // would receive the icon instead.
    fb::SceneObject* faceObject = b.object().child(0);
    picture(e, "Icon", *faceObject, Anchor::at(0.5f, 0.5f), {0, 0}, {diameter * 0.56f, diameter * 0.56f},
            std::move(icon));
    return b;
}

fb::SceneObject& buildCaptionLine(fb::Engine& e, fb::SceneObject& canvas, Anchor anchor, Vec2 position) {
    fb::SceneObject& line = uiNode(e, "Captions", canvas, anchor, position, {520, 96});
    fb::Image& strip =
        panel(e, "Strip", line, Anchor::stretch(), {0, 0}, {0, 0}, fb::Color(0.08f, 0.1f, 0.16f, 0.78f), 42);
    strip.raycastTarget = false;
    label(e, "Text", strip.object(), Anchor::stretch(), {0, 0}, {-30, 0}, "", {38, fb::Color::white(), true})
        .raycastTarget = false;
    // The component sits on the outer rectangle, so the strip can be hidden without switching off
    // the object that carries it.
    line.addComponent<fixbench::CaptionLine>();
    return line;
}

}  // namespace content
