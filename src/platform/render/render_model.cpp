/*
 * Gives mesh renderers private copies of shared materials on demand, works out bounds and sprite
 * sizes, and simulates particles. A material slot counts as already copied while `sharedMaterials`
 * and `instances_` hold the same pointer at its index. For particles, `play` resets the cycle and
 * fires the burst; `update` then moves and removes the living before it adds new ones. Every new
 * particle goes through `emit`, which enforces the cap.
 */
#include "platform/render/render_model.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"

namespace fb {

// --- mesh renderer

Material& MeshRenderer::material(int index) {
    size_t i = size_t(std::max(index, 0));
    if (i >= sharedMaterials.size()) sharedMaterials.resize(i + 1);
    // Sized from the public list, which callers may have grown directly, so that `instances_[i]`
    // exists for the comparison below.
    if (instances_.size() < sharedMaterials.size()) instances_.resize(sharedMaterials.size());
    MaterialRef& slot = sharedMaterials[i];
    if (!slot || slot != instances_[i]) {
        auto copy = slot ? std::make_shared<Material>(*slot) : std::make_shared<Material>();
        if (slot) copy->name += " (Instance)";
        slot = copy;
        instances_[i] = std::move(copy);
    }
    return *slot;
}

const MaterialRef& MeshRenderer::sharedMaterial(int index) const {
    // Static, because the function returns a reference that must outlive the call.
    static const MaterialRef kNone;
    if (index < 0 || size_t(index) >= sharedMaterials.size()) return kNone;
    return sharedMaterials[size_t(index)];
}

void MeshRenderer::setSharedMaterial(MaterialRef m, int index) {
    size_t i = size_t(std::max(index, 0));
    if (i >= sharedMaterials.size()) sharedMaterials.resize(i + 1);
    sharedMaterials[i] = std::move(m);
    // Even if `m` is the earlier copy itself, the next `material` call now copies it again.
    if (i < instances_.size()) instances_[i].reset();
}

Bounds MeshRenderer::worldBounds() const {
    const SceneObject& o = object();
    if (!mesh) {
        Vec3 p = o.position();
        return {p, p};
    }
    const Bounds& b = mesh->bounds;
    Bounds out;
    for (int k = 0; k < 8; ++k) {
        // Bits 0, 1 and 2 of k pick max or min for x, y and z: k = 5 gives max x, min y, max z.
        // Rotation can make any corner the extreme one.
        Vec3 corner{(k & 1) ? b.max.x : b.min.x, (k & 2) ? b.max.y : b.min.y, (k & 4) ? b.max.z : b.min.z};
        Vec3 w = o.transformPoint(corner);
        out.min = k == 0 ? w : glm::min(out.min, w);
        out.max = k == 0 ? w : glm::max(out.max, w);
    }
    return out;
}

// --- sprites, lights

Vec2 SpriteRenderer::size() const {
    // Written as a negated test so that a NaN scale also gives zero size.
    if (!sprite || !(sprite->pixelsPerUnit > 0)) return {0, 0};
    return {float(sprite->width) / sprite->pixelsPerUnit, float(sprite->height) / sprite->pixelsPerUnit};
}

Vec3 DirectionalLight::direction() const {
    return object().forward();
}

// --- particles

void ParticleSystem::awake() {
    random_.reseed(engine().random().next());
}

void ParticleSystem::onEnable() {
    if (playOnAwake) play();
}

void ParticleSystem::onDisable() {
    stop(true);
}

void ParticleSystem::play() {
    if (emitting_ || !isActiveAndEnabled()) return;
    emitting_ = true;
    elapsed_ = 0;
    emitDebt_ = 0;
    emit(burstCount);
}

void ParticleSystem::stop(bool clearParticles) {
    emitting_ = false;
    if (clearParticles) particles_.clear();
}

void ParticleSystem::emit(int count) {
    // With a cap of 200 and 195 alive, a burst of 10 adds 5. The result is negative when the cap
    // was lowered below the number alive.
    count = std::min(count, maxParticles - int(particles_.size()));
    if (count <= 0) return;
    // The whole cap at once, so that bursts later in the system's life allocate nothing.
    if (particles_.capacity() < size_t(maxParticles)) particles_.reserve(size_t(maxParticles));
    const SceneObject& o = object();
    const Vec3 origin = o.position();
    const Quat rotation = o.rotation();
    // Directions are spread evenly over the cap of the cone around the object's up axis.
    const float cosMax = std::cos(std::clamp(spread, 0.0f, 180.0f) * kDeg2Rad);
    for (int i = 0; i < count; ++i) {
        // Equal steps of the cosine cover equal areas of a sphere. A spread of 180 gives cosines
        // from 1 to -1, all directions; 90 stops at 0, the upper half.
        float cosTheta = lerp(1.0f, cosMax, random_.value());
        float sinTheta = std::sqrt(std::max(0.0f, 1.0f - cosTheta * cosTheta));
        float phi = random_.value() * 2.0f * kPi;
        Vec3 dir{sinTheta * std::cos(phi), cosTheta, sinTheta * std::sin(phi)};
        Particle p;
        p.position = origin;
        p.velocity = rotation * dir * startSpeed;
        p.age = 0;
        // Kept above zero because `update` divides by it for the fade.
        p.lifetime = std::max(startLifetime, 1e-3f);
        p.size = startSize;
        p.spin = random_.rangeFloat(0.0f, 360.0f);
        p.color = p.initialColor = startColor;
        particles_.push_back(p);
    }
}

void ParticleSystem::update() {
    const float dt = engine().time().deltaTime;
    for (Particle& p : particles_) {
        p.age += dt;
        p.velocity.y -= gravity * dt;
        p.position += p.velocity * dt;
        // Computed from the initial alpha, since scaling the current one would compound the fade
        // every frame.
        if (fadeOut) p.color.a = p.initialColor.a * clamp01(1.0f - p.age / p.lifetime);
    }
    // Removal comes before emission so that expired particles free room under the cap.
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });

    if (!emitting_) return;
    elapsed_ += dt;
    emitDebt_ += std::max(rateOverTime, 0.0f) * dt;
    // Whole particles are emitted and the fraction carried over: 10 per second at 0.25 s owes 2.5,
    // so 2 now and 3 next frame.
    int n = int(emitDebt_);
    emitDebt_ -= float(n);
    emit(n);
    if (duration <= 0) {
        // A cycle of no length: a looping system keeps its stream, a one-shot ends after its burst.
        if (!looping) emitting_ = false;
        return;
    }
    // A long frame may span several cycles: with duration 1 and 2.5 elapsed, a looping system
    // bursts twice and keeps 0.5.
    while (elapsed_ >= duration) {
        if (!looping) {
            emitting_ = false;
            return;
        }
        elapsed_ -= duration;
        emit(burstCount);
    }
}

}  // namespace fb
