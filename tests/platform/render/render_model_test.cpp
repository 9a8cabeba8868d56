// The render model's state: per-object material instances, bounds, sprite sizes, the light's
// direction, and particle effects (bursts, streams, stopping, determinism).

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "platform/render/render_model.h"
#include "support/engine_fixture.h"

namespace {

using fb::Vec3;
using fbtest::EngineTest;

// Adds nothing to the engine fixture but a name for the group; the tests reach the engine through
// e().
class Materials : public EngineTest {};

TEST_F(Materials, AnInstanceIsMadeOnFirstAccessAndChangesOnlyItsRenderer) {
    auto tex = std::make_shared<fb::Texture>("wood", 2, 2);
    auto shared = std::make_shared<fb::Material>("Body", fb::Color::white(), tex);
    auto& r1 = e().createObject("r1").addComponent<fb::MeshRenderer>();
    auto& r2 = e().createObject("r2").addComponent<fb::MeshRenderer>();
    r1.setSharedMaterial(shared);
    r2.setSharedMaterial(shared);

    // The first call puts a copy of the shared material in r1's slot, so from here
    // sharedMaterial() gives the instance too. r2 still holds the original, and a write through
    // `own` must not show there.
    fb::Material& own = r1.material();
    own.color = {1, 0, 0, 1};
    EXPECT_EQ(shared->color, fb::Color::white());
    EXPECT_EQ(r2.sharedMaterial()->color, fb::Color::white());
    EXPECT_EQ(own.mainTexture, tex);  // the copy keeps everything else
    EXPECT_EQ(&r1.material(), &own);  // one instance, not a new one per access
    EXPECT_EQ(r1.sharedMaterial().get(), &own);

    // A new material in the slot drops the instance; the next access copies the new one.
    auto other = std::make_shared<fb::Material>("Other");
    // `own` refers to the instance that leaves the slot here, so the checks below ask for
    // material() again.
    r1.setSharedMaterial(other);
    r1.material().glossiness = 0.9f;
    EXPECT_NE(&r1.material(), other.get());
    // Glossiness was not set on `other`, so 0.3 is the value a new material starts with; 0.9 here
    // would mean the write had reached the shared one.
    EXPECT_FLOAT_EQ(other->glossiness, 0.3f);

    // Assigning the public list directly is just as safe.
    r1.sharedMaterials[0] = shared;
    // The list was written without the setter, so material() has to notice by itself that the slot
    // no longer holds its instance. If it relied on the setter to tell it, this green would land
    // in `shared`.
    r1.material().color = {0, 1, 0, 1};
    EXPECT_EQ(shared->color, fb::Color::white());
}

TEST_F(Materials, SlotsOutsideTheListAreHandledWithoutFault) {
    auto& r = e().createObject("r").addComponent<fb::MeshRenderer>();
    EXPECT_EQ(r.sharedMaterial(0), nullptr);
    EXPECT_EQ(r.sharedMaterial(-1), nullptr);
    // Asking for slot 2 of an empty list makes it three long, yet slot 0 still reads as null
    // afterwards: growing does not fill it.
    r.material(2).color = {0, 0, 1, 1};  // grows the list with fresh materials
    EXPECT_EQ(r.materialCount(), 3);
    EXPECT_EQ(r.sharedMaterial(0), nullptr);
    EXPECT_EQ(r.sharedMaterial(2)->color, (fb::Color{0, 0, 1, 1}));
    // A negative index is taken as slot 0. Whichever side is evaluated first makes the material
    // there, and the other must return the same one.
    EXPECT_EQ(&r.material(-5), &r.material(0));
    auto m = std::make_shared<fb::Material>("late");
    // The setter grows the list as well: slot 4 of a list of three gives a count of five.
    r.setSharedMaterial(m, 4);
    EXPECT_EQ(r.materialCount(), 5);
    EXPECT_EQ(r.sharedMaterial(4), m);
}

TEST_F(Materials, BoundsSpritesAndLightFollowTheirObjects) {
    auto mesh = std::make_shared<fb::Mesh>();
    mesh->positions = {{-1, -1, -1}, {1, 2, 3}};
    mesh->recalculateBounds();
    auto& o = e().createObject("o");
    auto& r = o.addComponent<fb::MeshRenderer>();
    // A renderer without a mesh has bounds of no size instead of failing.
    EXPECT_EQ(r.worldBounds().size(), Vec3(0, 0, 0));
    r.mesh = mesh;
    o.setPosition({10, 0, 0});
    o.setLocalScale({2, 2, 2});
    o.setEulerAngles({0, 90, 0});  // +Z turns into +X
    // The local box is scaled, turned, then moved. Local z from -1 to 3 doubles to -2 to 6 and
    // turns onto x, giving 8 to 16 around x = 10; y from -1 to 2 becomes -2 to 4; local x from -1
    // to 1 becomes the world depth of 4.
    auto b = r.worldBounds();
    EXPECT_NEAR(b.min.x, 10 - 2, 1e-4f);
    EXPECT_NEAR(b.max.x, 10 + 6, 1e-4f);
    EXPECT_NEAR(b.min.y, -2, 1e-4f);
    EXPECT_NEAR(b.max.y, 4, 1e-4f);
    EXPECT_NEAR(b.size().z, 4, 1e-4f);

    auto& s = e().createObject("s").addComponent<fb::SpriteRenderer>();
    EXPECT_EQ(s.size(), fb::Vec2(0, 0));
    auto sprite = std::make_shared<fb::Sprite>();
    sprite->width = 200;
    sprite->height = 50;
    sprite->pixelsPerUnit = 100;
    s.sprite = sprite;
    // Pixels over pixels per unit: 200 / 100 = 2 wide and 50 / 100 = 0.5 high.
    EXPECT_EQ(s.size(), fb::Vec2(2, 0.5f));
    // A scale of zero would divide by zero; the size is reported as zero instead.
    sprite->pixelsPerUnit = 0;
    EXPECT_EQ(s.size(), fb::Vec2(0, 0));

    auto& light = e().createObject("sun").addComponent<fb::DirectionalLight>();
    light.object().setEulerAngles({0, 90, 0});
    // The light points along its object's forward axis, so the quarter turn about Y takes +Z to
    // +X.
    EXPECT_NEAR(light.direction().x, 1, 1e-5f);
    EXPECT_NEAR(light.direction().z, 0, 1e-5f);
}

class Particles : public EngineTest {
  protected:
    // The tests' timings rest on these numbers: a 1 s cycle, particles that live 0.5 s and a burst
    // of 12. The stream's rate keeps its default, which adds nothing to the burst.
    fb::ParticleSystem& system(bool looping = false) {
        auto& ps = e().createObject("fx").addComponent<fb::ParticleSystem>();
        ps.duration = 1.0f;
        ps.startLifetime = 0.5f;
        ps.burstCount = 12;
        ps.looping = looping;
        return ps;
    }
};

TEST_F(Particles, ABurstPlaysUntilItsParticlesHaveDied) {
    auto& ps = system();
    EXPECT_FALSE(ps.isPlaying());
    ps.play();
    EXPECT_TRUE(ps.isPlaying());
    // The burst is emitted inside play() itself, before a frame has run.
    EXPECT_EQ(ps.particles().size(), 12u);
    seconds(0.4f);
    EXPECT_EQ(ps.particles().size(), 12u);
    seconds(0.2f);  // lifetime over, the cycle still runs but emits nothing more
    EXPECT_TRUE(ps.particles().empty());
    EXPECT_TRUE(ps.isEmitting());
    // 1.1 s in total is past the 1 s cycle and no particle is left. Both must hold for isPlaying()
    // to turn false, as it stays true while either emission or a particle goes on.
    seconds(0.5f);
    EXPECT_FALSE(ps.isPlaying());

    // Playing again starts a new cycle with a new burst.
    ps.play();
    EXPECT_EQ(ps.particles().size(), 12u);
}

TEST_F(Particles, StoppingEndsEmissionAndClearingEndsPlaying) {
    auto& ps = system();
    ps.rateOverTime = 60;
    ps.play();
    frames(3);
    ps.stop();
    EXPECT_FALSE(ps.isEmitting());
    EXPECT_TRUE(ps.isPlaying());  // what was emitted lives on
    size_t alive = ps.particles().size();
    // The frames before and after the stop must together stay under the 0.5 s lifetime, or deaths
    // would change the count.
    frames(3);
    EXPECT_EQ(ps.particles().size(), alive);
    seconds(0.6f);
    EXPECT_FALSE(ps.isPlaying());

    ps.play();
    // With true, the particles go at once, so nothing is left to keep the effect playing.
    ps.stop(true);
    EXPECT_FALSE(ps.isPlaying());
    EXPECT_TRUE(ps.particles().empty());
}

TEST_F(Particles, PlayingWhileEmittingKeepsOneStream) {
    auto& ps = system(true);
    ps.play();
    frames(1);
    size_t n = ps.particles().size();
    // A play() that restarted the cycle would add a second burst and give 24 or so instead of n.
    ps.play();
    EXPECT_EQ(ps.particles().size(), n);
}

TEST_F(Particles, LoopingRepeatsTheBurstEachCycleAndStreamsAtItsRate) {
    auto& ps = system(true);
    ps.burstCount = 5;
    // Longer than the whole run, so no particle dies and the count equals what was emitted.
    ps.startLifetime = 10;
    ps.rateOverTime = 30;
    ps.play();
    seconds(2.5f);
    EXPECT_TRUE(ps.isEmitting());
    // Three bursts (at 0, 1 and 2 s) and 30 per second for 2.5 s.
    EXPECT_NEAR(double(ps.particles().size()), 3 * 5 + 75, 2);

    ps.maxParticles = 20;
    // Playing an effect that still emits changes nothing, so it is stopped and its roughly 90
    // particles cleared first. The new run would emit two bursts of 5 and about 60 streamed, well
    // over the cap of 20.
    ps.stop(true);
    ps.play();
    seconds(2.0f);
    EXPECT_EQ(ps.particles().size(), 20u);
}

TEST_F(Particles, ParticlesMoveFallAndFade) {
    auto& ps = system();
    ps.startSpeed = 3;
    ps.spread = 0;  // straight along the object's up axis
    ps.gravity = 10;
    ps.burstCount = 4;
    ps.object().setEulerAngles({0, 0, -90});  // up turns towards +X
    ps.object().setPosition({1, 2, 3});
    ps.play();
    for (const auto& p : ps.particles()) {
        EXPECT_NEAR(p.velocity.x, 3, 1e-4f);
        EXPECT_NEAR(p.velocity.y, 0, 1e-4f);
        EXPECT_EQ(p.position, Vec3(1, 2, 3));
    }
    // Half of the 0.5 s lifetime, so alpha is down to half. Gravity pulls along the world's Y
    // although the object is tilted: -10 * 0.25 = -2.5. The height is only checked to have
    // dropped, since its exact value depends on the frame step.
    seconds(0.25f);
    for (const auto& p : ps.particles()) {
        EXPECT_NEAR(p.position.x, 1 + 3 * 0.25f, 1e-3f);
        EXPECT_LT(p.position.y, 2.0f);
        EXPECT_NEAR(p.velocity.y, -2.5f, 1e-3f);
        EXPECT_NEAR(p.color.a, 0.5f, 0.02f);
    }
}

TEST_F(Particles, DirectionsStayInsideTheConeAroundTheUpAxis) {
    for (float spread : {0.0f, 30.0f, 90.0f}) {
        SCOPED_TRACE(spread);
        // Each spread gets a new object, so no particles carry over from the one before.
        auto& ps = system();
        ps.spread = spread;
        ps.burstCount = 100;
        ps.object().setEulerAngles({40, 0, 20});
        ps.play();
        const Vec3 up = ps.object().up();
        float widest = 0;
        for (const auto& p : ps.particles()) {
            // Rounding can put the dot product of two unit vectors just past 1, where acos gives
            // NaN; the clamp prevents that. The angle is measured from the axis, so a spread of 90
            // covers half a sphere.
            float angle =
                std::acos(std::clamp(glm::dot(glm::normalize(p.velocity), up), -1.0f, 1.0f)) * fb::kRad2Deg;
            widest = std::max(widest, angle);
        }
        EXPECT_LE(widest, spread + 0.1f);
        if (spread > 0) {
            EXPECT_GT(widest, spread * 0.7f);  // and the cone is used, not a thin line
        }
    }
}

TEST_F(Particles, TheSameSeedGivesTheSameParticles) {
    // Each run builds its own engine so that the random numbers start from the given seed.
    // Positions are copied out because the engine ends with the call.
    auto run = [](uint64_t seed) {
        fb::EngineConfig config;
        config.seed = seed;
        fb::Engine engine(config);
        auto& ps = engine.createObject("fx").addComponent<fb::ParticleSystem>();
        ps.startSpeed = 2;
        ps.play();
        // At the start the particles sit at the object's position; they have to move before their
        // random directions show.
        engine.runFrames(10);
        std::vector<Vec3> out;
        for (const auto& p : ps.particles()) out.push_back(p.position);
        return out;
    };
    EXPECT_EQ(run(5), run(5));
    EXPECT_NE(run(5), run(6));
}

TEST_F(Particles, DeactivatingStopsAndClearsAndPlayOnAwakePlaysOnEachActivation) {
    auto& ps = system(true);
    ps.play();
    ps.object().setActive(false);
    EXPECT_FALSE(ps.isPlaying());
    EXPECT_TRUE(ps.particles().empty());
    ps.play();  // an inactive effect does not play
    EXPECT_FALSE(ps.isPlaying());

    // Set while inactive, the flag takes effect at the next activation, which emits the burst
    // within setActive() itself.
    ps.playOnAwake = true;
    ps.object().setActive(true);
    EXPECT_TRUE(ps.isEmitting());
    EXPECT_EQ(ps.particles().size(), 12u);
    // Disabling the component alone stops it too, with the object still active.
    ps.setEnabled(false);
    EXPECT_FALSE(ps.isPlaying());
}

}  // namespace
