#pragma once
// Small building helpers shared by the scene builders and the object templates: objects with a
// pose, mesh objects, colliders, UI rectangles, images, labels and buttons, and two process-wide
// caches (materials and meshes made by the content itself).
//
// Everything here runs while a scene or a template is being built, so nothing is live yet: the
// helpers only set fields, and the engine runs the callbacks when the built tree goes live.
//
// Caching: a scene is rebuilt at every level and a phone at every instantiation, so the content
// never makes a texture, mesh or material twice. `cachedMaterial` and `cachedMesh` hand out one
// shared object per key for the run of the process. A shared material must never be changed in
// place; code that recolours a renderer goes through `MeshRenderer::material()`, which copies it.
// Materials that game code is known to fade by hand are made fresh per object (`freshMaterial`).

#include <functional>
#include <string>
#include <string_view>

#include "platform/core/engine.h"
#include "platform/core/math.h"
#include "platform/render/assets.h"
#include "platform/render/render_model.h"
#include "platform/ui/ui.h"

namespace fb {
class BoxCollider;
class Button;
}  // namespace fb

namespace fixbench {
class DropGlow;
}

namespace content {

// --- colours of the game's look (bright workshop, friendly UI)
namespace ink {
inline constexpr fb::Color text = fb::Color::rgb8(44, 54, 72);
inline constexpr fb::Color softText = fb::Color::rgb8(104, 116, 138);
inline constexpr fb::Color paper = fb::Color::rgb8(255, 252, 246);
inline constexpr fb::Color cream = fb::Color::rgb8(255, 244, 226);
inline constexpr fb::Color sky = fb::Color::rgb8(92, 170, 255);
inline constexpr fb::Color skyDeep = fb::Color::rgb8(58, 120, 232);
inline constexpr fb::Color grass = fb::Color::rgb8(86, 200, 120);
inline constexpr fb::Color grassDeep = fb::Color::rgb8(44, 160, 90);
inline constexpr fb::Color sun = fb::Color::rgb8(255, 196, 58);
inline constexpr fb::Color coral = fb::Color::rgb8(255, 118, 104);
inline constexpr fb::Color berry = fb::Color::rgb8(236, 84, 140);
inline constexpr fb::Color grape = fb::Color::rgb8(150, 112, 240);
inline constexpr fb::Color shade = fb::Color(0.11f, 0.13f, 0.2f, 0.55f);
}  // namespace ink

// --- objects

// A new object under `parent` (a root of the scene being built when null) with a local pose.
fb::SceneObject& node(fb::Engine& e, std::string name, fb::SceneObject* parent,
                      fb::Vec3 localPosition = {0, 0, 0}, fb::Vec3 localEuler = {0, 0, 0},
                      fb::Vec3 localScale = {1, 1, 1});

fb::MeshRenderer& addMesh(fb::SceneObject& o, fb::MeshRef mesh, fb::MaterialRef material);
// An object with a mesh renderer.
fb::SceneObject& meshNode(fb::Engine& e, std::string name, fb::SceneObject* parent, fb::MeshRef mesh,
                          fb::MaterialRef material, fb::Vec3 localPosition = {0, 0, 0},
                          fb::Vec3 localEuler = {0, 0, 0}, fb::Vec3 localScale = {1, 1, 1});

// A box collider in the object's local units.
fb::BoxCollider& addBox(fb::SceneObject& o, fb::Vec3 center, fb::Vec3 size, bool trigger, bool enabled);

// --- shared materials and meshes

struct MaterialLook {
    fb::Color color = fb::Color::white();
    fb::TextureRef texture;
    float gloss = 0.3f;
    bool unlit = false;
    bool transparent = false;
    fb::Vec2 textureScale{1, 1};
};
fb::MaterialRef makeMaterial(std::string name, const MaterialLook& look);
// One material per key for the run of the process, made from `look` on first use.
fb::MaterialRef cachedMaterial(std::string_view key, const MaterialLook& look);
// A material of this object's own, for renderers whose colour game code fades directly.
inline fb::MaterialRef freshMaterial(std::string name, const MaterialLook& look) {
    return makeMaterial(std::move(name), look);
}
// One mesh per key for the run of the process, made by `make` on first use.
fb::MeshRef cachedMesh(std::string_view key, const std::function<fb::MeshRef()>& make);

// The world size of a sprite drawn at scale 1 (pixels over pixels per unit).
fb::Vec2 spriteWorldSize(const fb::SpriteRef& sprite);

// The light of a repair drop target: a child "Drop Glow" carrying `sprite` at `worldSize` (the
// sprite lies in the child's XY plane; `localEuler` lays it where the player sees it), dark until a
// held part is about to drop on `target`.
fixbench::DropGlow& addDropGlow(fb::Engine& e, fb::SceneObject& target, fb::SpriteRef sprite,
                                fb::Vec2 worldSize, fb::Vec3 localPosition, fb::Vec3 localEuler);

// --- UI (reference canvas pixels)

struct Anchor {
    fb::Vec2 min{0.5f, 0.5f};
    fb::Vec2 max{0.5f, 0.5f};
    static Anchor at(float x, float y) { return {{x, y}, {x, y}}; }
    static Anchor stretch() { return {{0, 0}, {1, 1}}; }
};

fb::RectTransform& addRect(fb::SceneObject& o, Anchor anchor, fb::Vec2 position, fb::Vec2 size,
                           fb::Vec2 pivot = {0.5f, 0.5f});
// An empty rectangle (a holder).
fb::SceneObject& uiNode(fb::Engine& e, std::string name, fb::SceneObject& parent, Anchor anchor,
                        fb::Vec2 position, fb::Vec2 size, fb::Vec2 pivot = {0.5f, 0.5f});
// A rectangle stretched over its parent.
fb::SceneObject& uiFill(fb::Engine& e, std::string name, fb::SceneObject& parent);

// A rounded panel (no sprite) or a sprite picture.
fb::Image& panel(fb::Engine& e, std::string name, fb::SceneObject& parent, Anchor anchor, fb::Vec2 position,
                 fb::Vec2 size, fb::Color color, float cornerRadius, fb::Vec2 pivot = {0.5f, 0.5f});
fb::Image& picture(fb::Engine& e, std::string name, fb::SceneObject& parent, Anchor anchor, fb::Vec2 position,
                   fb::Vec2 size, fb::SpriteRef sprite, fb::Color color = fb::Color::white());

struct TextStyle {
    float size = 48;
    fb::Color color = ink::text;
    bool bold = false;
    fb::Text::Align align = fb::Text::Align::Center;
};
fb::Text& label(fb::Engine& e, std::string name, fb::SceneObject& parent, Anchor anchor, fb::Vec2 position,
                fb::Vec2 size, std::string text, TextStyle style = {});

// A rounded button with a soft drop edge under it and a caption; returns the button (its object
// carries the face image). `caption` may hold rich text.
struct ButtonStyle {
    fb::Color face = ink::grass;
    fb::Color edge = ink::grassDeep;
    float radius = 40;
    TextStyle caption{52, fb::Color::white(), true};
};
fb::Button& button(fb::Engine& e, std::string name, fb::SceneObject& parent, Anchor anchor, fb::Vec2 position,
                   fb::Vec2 size, std::string caption, ButtonStyle style = {});
// A round icon button: a coloured disc with a white icon on it.
fb::Button& iconButton(fb::Engine& e, std::string name, fb::SceneObject& parent, Anchor anchor,
                       fb::Vec2 position, float diameter, fb::SpriteRef icon, fb::Color face, fb::Color edge);

// The scene's caption line: a dark strip with a label, shown by the caption line when captions are
// on. It never takes a press.
fb::SceneObject& buildCaptionLine(fb::Engine& e, fb::SceneObject& canvas, Anchor anchor, fb::Vec2 position);

}  // namespace content
