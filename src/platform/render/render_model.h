#pragma once
// The rendering model: what is drawn, as state. The window backend draws it; headless runs keep it
// so that tests can read what a player would see (colours, textures, enabled flags).

#include <memory>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/random.h"
#include "platform/render/assets.h"

namespace fb {

class Material {
  public:
    Material() = default;
    explicit Material(std::string name, Color color = Color::white(), TextureRef texture = nullptr)
        : name(std::move(name)), color(color), mainTexture(std::move(texture)) {}
    std::string name;
    Color color = Color::white();
    TextureRef mainTexture;
    Vec2 textureScale{1, 1};
    Vec2 textureOffset{0, 0};
    bool unlit = false;        // drawn without the light (screens, stickers)
    bool transparent = false;  // alpha-blended, drawn after the opaque objects
    float glossiness = 0.3f;
};
using MaterialRef = std::shared_ptr<Material>;

// A mesh with one material per sub-mesh (this model draws every material over the whole mesh's
// triangles when there are several: the extras act as overlays).
class MeshRenderer final : public Component {
  public:
    MeshRef mesh;
    // Materials as assigned (possibly shared between objects).
    std::vector<MaterialRef> sharedMaterials;
    bool castShadows = false;

    // The object's own instance of material `index`: the first access copies a shared material, so
    // changing it affects this renderer only; later accesses return the same instance until a
    // different material is assigned to that slot. A slot past the end (or an empty one) is filled
    // with a fresh default material; a negative index means 0.
    Material& material(int index = 0);
    // The material in slot `index` as assigned, or null when there is none.
    const MaterialRef& sharedMaterial(int index = 0) const;
    // Assigns slot `index` (growing the list as needed); the slot's instance, if any, is dropped.
    void setSharedMaterial(MaterialRef m, int index = 0);
    int materialCount() const { return int(sharedMaterials.size()); }
    // World-space bounds of the mesh under the object's transform (an empty box at the object's
    // position without a mesh).
    Bounds worldBounds() const;

  private:
    // The copies `material()` made, by slot. A slot holds its own instance while
    // `sharedMaterials[i]` is that very copy, so assigning the public list directly is also safe.
    std::vector<MaterialRef> instances_;
};

class SpriteRenderer final : public Component {
  public:
    SpriteRef sprite;
    Color color = Color::white();
    bool flipX = false;
    bool flipY = false;
    int sortingOrder = 0;
    // World size of the drawn sprite before the object's scale (sprite pixels / pixels per unit);
    // zero without a sprite.
    Vec2 size() const;
};

class DirectionalLight final : public Component {
  public:
    Color color{1.0f, 0.98f, 0.94f, 1.0f};
    float intensity = 1.0f;
    Color ambient{0.45f, 0.47f, 0.52f, 1.0f};
    // The direction light travels: the object's forward axis.
    Vec3 direction() const;
};

// A world-space polyline (a wire, a pattern-lock stroke).
class LineRenderer final : public Component {
  public:
    std::vector<Vec3> positions;
    float startWidth = 0.05f;
    float endWidth = 0.05f;
    Color startColor = Color::white();
    Color endColor = Color::white();
    bool useWorldSpace = true;
    bool loop = false;
    void setPositionCount(int n) { positions.resize(size_t(n < 0 ? 0 : n)); }
    int positionCount() const { return int(positions.size()); }
    void setPosition(int i, const Vec3& p) {
        if (i >= 0 && i < positionCount()) positions[size_t(i)] = p;
    }
};

// An outline drawn around the object's meshes when enabled (a highlight).
class Outline final : public Component {
  public:
    Color color{1.0f, 0.85f, 0.1f, 1.0f};
    float width = 4.0f;  // pixels
};

// A simple particle effect: bursts or continuous emission from the object's position.
//
// Playing starts a cycle of `duration` seconds: `burstCount` particles at once, then
// `rateOverTime` per second; a looping system starts the next cycle (with its burst) when one
// ends. Particles live in world space and move by game time: velocity, gravity, age and, with
// `fadeOut`, alpha falling to 0 over their lifetime. Random values come from the system's own
// generator, seeded once from the engine's generator when the system is created, so that runs with
// one seed are the same run and a change of effects does not shift the game's own random draws.
// Deactivating the object (or disabling the system) stops it and clears its particles; enabling
// it again plays it when `playOnAwake` is set.
class ParticleSystem final : public Component {
  public:
    struct Particle {
        Vec3 position;
        Vec3 velocity;
        float age;
        float lifetime;
        float size;
        float spin;   // rotation of the drawn quad, degrees
        Color color;  // as drawn now (faded)
        Color initialColor;
    };

    // Settings (the editor's values).
    float duration = 1.0f;
    bool looping = false;
    bool playOnAwake = false;
    float startLifetime = 1.0f;
    float startSpeed = 2.0f;
    float startSize = 0.2f;
    Color startColor = Color::white();
    float gravity = 0.0f;       // world units per second squared, pulling down
    float rateOverTime = 0.0f;  // particles per second while playing
    int burstCount = 10;        // particles emitted at once when it starts playing
    float spread = 180.0f;      // cone half angle in degrees around the object's up axis (180: all ways)
    int maxParticles = 200;
    SpriteRef sprite;  // drawn per particle; null draws a soft dot
    bool fadeOut = true;

    // Room for the default cap from the start: a system often first plays when its object first
    // wakes during play, and that burst should allocate nothing either (`emit` reserves a larger
    // cap at its first burst).
    ParticleSystem() { particles_.reserve(size_t(maxParticles)); }

    // Starts a cycle with its burst. While the system is already emitting this does nothing (a
    // looping effect asked to play every frame keeps one stream); particles still alive from an
    // earlier cycle stay. Only while active and enabled.
    void play();
    // Stops emitting; `clear` also removes the particles alive.
    void stop(bool clear = false);
    void clear() { particles_.clear(); }
    // Playing: emitting, or particles still alive.
    bool isPlaying() const { return emitting_ || !particles_.empty(); }
    bool isEmitting() const { return emitting_; }
    const std::vector<Particle>& particles() const { return particles_; }

    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void update() override;

  private:
    void emit(int count);
    std::vector<Particle> particles_;
    Random random_;
    bool emitting_ = false;
    float elapsed_ = 0;
    float emitDebt_ = 0;
};

// Pictures an object is given during play instead of the one it starts with (a burst that shows
// one of several emoji): the renderer makes them ready with the scene, so that none is drawn for
// the first time in the middle of a level. Holds them; draws nothing.
class SpritesShownLater final : public Component {
  public:
    std::vector<SpriteRef> sprites;
};

}  // namespace fb
