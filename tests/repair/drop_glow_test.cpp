// The light on the drop targets of the repair job, driven through the scripted pointer on the
// repair bench: each target lights while the held part is about to drop on it, goes dark when the
// part is carried away, released or dropped, and never lights for a part it would not take.

#include <functional>

#include "platform/render/render_model.h"
#include "repair/drop_glow.h"
#include "repair/repair_bench.h"

namespace repairtest {
namespace {

using fixbench::DropGlow;

class Glow : public RepairBench {
  protected:
    // Lights every drop target of the bench as the content does: a sprite child, dark until lit.
    void lightTargets() {
        std::vector<SceneObject*> targets = {left.get(), right.get(), bin.get(), glueTarget.get(),
                                             coverPlace.get()};
        for (int k = 1; k <= 4; ++k) targets.push_back(installTrigger(k));
        for (SceneObject* t : targets) {
            SceneObject& g = e().createObject(t->name() + " glow", t);
            auto& glow = t->addComponent<DropGlow>();
            glow.glow = &g.addComponent<fb::SpriteRenderer>();
        }
    }
    static DropGlow* glowOf(SceneObject* target) {
        return target ? target->getComponent<DropGlow>() : nullptr;
    }
    // Every lit glow in the scene.
    std::vector<SceneObject*> litTargets() {
        std::vector<SceneObject*> out;
        for (DropGlow* g : e().findObjectsOfType<DropGlow>())
            if (g->lit()) out.push_back(&g->object());
        return out;
    }

    // --- the pointer, one step at a time

    void pressOn(SceneObject* what) {
        script().press(script().later(kStep), screenOf(what->position()));
        frames(3);
        held_ = what;
    }
    // Moves the held pointer so that the held part lies at `to` (across the bench; it keeps its
    // drag height).
    void carryTo(Vec3 to, int steps = 12) {
        const PartDrag* m = held_ ? held_->getComponent<PartDrag>() : nullptr;
        ASSERT_TRUE(m && m->held);
        const Vec2 from = e().input().pointerPosition();
        const Vec2 end = screenOf({to.x - m->grabOffset.x, m->dragHeight, to.z - m->grabOffset.z});
        const double at = script().later(kStep);
        for (int i = 1; i <= steps; ++i)
            script().move(at + i * kStep, glm::mix(from, end, float(i) / float(steps)));
        runUntil(at + (steps + 2) * kStep);
    }
    void release() {
        script().release(script().later(kStep), e().input().pointerPosition());
        frames(3);
        held_ = nullptr;
    }

  private:
    fb::Ref<SceneObject> held_;
};

// The job's drop targets in the order the job reaches them; each stage first brings the bench to
// the moment its part can be carried. Distances: the bench's reach is 0.015 across the bench, and
// "near" leaves a gap of 0.008 between the part's collider and the target's trigger.
TEST_F(Glow, EachTargetLightsWhileItsPartIsAboutToDropOnItAndGoesDarkAwayOnReleaseAndAfterTheDrop) {
    build({.component = 1});
    lightTargets();
    startJob();
    struct Stage {
        const char* what;
        std::function<void()> prepare;
        std::function<SceneObject*()> part;
        std::function<SceneObject*()> target;
        Vec3 near, away, into;
        // A trigger the part would pass through: carried beside it (by way of `via`, clear of
        // the target), it must stay dark.
        std::function<SceneObject*()> refused;
        Vec3 besideRefused, via;
    };
    const Vec3 install1 = componentPos(1);
    const Stage stages[] = {
        {"back cover to the left zone",
         [] {},
         [&] { return cover.get(); },
         [&] { return left.get(); },
         {0.692f, 0, 0},
         {0.3f, 0, 0.6f},
         {0.9f, 0, 0},
         nullptr,
         {},
         {}},
        {"damaged part to the bin",
         [&] { seconds(2.2f); },
         [&] { return part(1); },
         [&] { return bin.get(); },
         {0, 0, -1.282f},
         {-0.2f, 0, -0.5f},
         kBinPos,
         nullptr,
         {},
         {}},
        {"new part to its install trigger",
         [&] { seconds(0.5f); },
         [&] { return newPart(1); },
         [&] { return installTrigger(1); },
         install1 + Vec3(0.128f, 0, 0),
         {0.3f, 0, -0.3f},
         install1,
         nullptr,
         {},
         {}},
        {"adhesive sheet to its target",
         [&] { seconds(0.2f); },
         [&] { return sheet.get(); },
         [&] { return glueTarget.get(); },
         {0.133f, 0, -0.05f},
         {0.5f, 0, 0.5f},
         kSheetLaidPos,
         [&] { return installTrigger(1); },
         install1 + Vec3(0, 0, 0.143f),
         {0.5f, 0, 0.6f}},
        {"back cover to its place",
         [&] { seconds(2.5f); },
         [&] { return cover.get(); },
         [&] { return coverPlace.get(); },
         {0.098f, 0, 0},
         {0.5f, 0, 0.6f},
         kCoverPos,
         [&] { return installTrigger(1); },
         install1 + Vec3(0, 0, 0.118f),
         {0.15f, 0, 0.45f}},
    };
    for (const Stage& s : stages) {
        SCOPED_TRACE(s.what);
        s.prepare();
        SceneObject* what = s.part();
        DropGlow* glow = glowOf(s.target());
        ASSERT_TRUE(what && glow);
        ASSERT_TRUE(s.target()->activeInHierarchy()) << "the target is armed";
        EXPECT_TRUE(litTargets().empty()) << "nothing is lit before the part is taken";

        pressOn(what);
        if (s.refused) {
            ASSERT_TRUE(colliderOn(s.refused())) << "the trigger it passes through is armed";
            carryTo(s.via);
            carryTo(s.besideRefused);
            EXPECT_TRUE(litTargets().empty()) << "a trigger that would not take the part stays dark";
            carryTo(s.via);
        }
        carryTo(s.near);
        EXPECT_FALSE(what->getComponent<PartDrag>()->dropped) << "not yet dropped";
        EXPECT_EQ(litTargets(), std::vector<SceneObject*>{s.target()});
        seconds(0.2f);
        EXPECT_FLOAT_EQ(glow->brightness(), 1.0f) << "faded in";
        EXPECT_FLOAT_EQ(glow->glow->color.a, glow->litAlpha);
        EXPECT_TRUE(glow->glow->enabled());

        carryTo(s.away);
        EXPECT_TRUE(litTargets().empty()) << "carried away";
        seconds(0.2f);
        EXPECT_FLOAT_EQ(glow->glow->color.a, 0.0f) << "faded out";
        EXPECT_FALSE(glow->glow->enabled());

        carryTo(s.near);
        EXPECT_TRUE(glow->lit());
        release();
        EXPECT_TRUE(litTargets().empty()) << "released where it cannot drop";
        seconds(0.4f);  // back at the press point, collider on

        pressOn(what);
        carryTo(s.into);
        EXPECT_TRUE(what->getComponent<PartDrag>()->dropped) << "dropped";
        EXPECT_TRUE(litTargets().empty()) << "dark after the drop";
        release();
        EXPECT_TRUE(litTargets().empty());
    }
    EXPECT_TRUE(mobilePnl->activeSelf()) << "the job still plays to its end";
}

}  // namespace
}  // namespace repairtest
