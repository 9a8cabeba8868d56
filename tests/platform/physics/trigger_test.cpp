// Trigger contacts: reported once when an overlap begins, to both objects, however the move came.

#include <functional>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/scene_helpers.h"
#include "support/engine_fixture.h"

namespace {

using fb::Vec3;
using fbtest::boxAt;
using fbtest::countOf;
using fbtest::Recorder;
using Log = std::vector<std::string>;

// One physics step per frame: frames of 1/50 s at the default fixed step.
class TriggerContacts : public fbtest::EngineTest {
  protected:
    void step(int n = 1) { engine->runFrames(n, e().time().fixedDeltaTime); }
    Log log;
};

TEST_F(TriggerContacts, ReportedOnceWhileOverlappingAndAgainAfterSeparating) {
    auto& zone = boxAt(e(), "zone", {0, 0, 0}, {2, 2, 2}, true);
    zone.addComponent<Recorder>(log, "zone");
    auto& part = boxAt(e(), "part", {5, 0, 0});
    part.addComponent<Recorder>(log, "part");

    step(2);
    EXPECT_TRUE(log.empty());

    part.setPosition({1.2f, 0, 0});
    step(5);
    EXPECT_EQ(log, (Log{"zone<part", "part<zone"}));

    part.setPosition({0.3f, 0.2f, 0});  // still inside: the same contact
    step(3);
    EXPECT_EQ(log.size(), 2u);

    part.setPosition({5, 0, 0});
    step(1);
    part.setPosition({0, 0, 0});
    step(2);
    EXPECT_EQ(log, (Log{"zone<part", "part<zone", "zone<part", "part<zone"}));
}

TEST_F(TriggerContacts, EveryLiveComponentOfBothObjectsHearsItButNotDisabledOrLaterOnes) {
    auto& zone = boxAt(e(), "zone", {0, 0, 0}, {2, 2, 2}, true);
    zone.addComponent<Recorder>(log, "zone1");
    zone.addComponent<Recorder>(log, "zone2");
    zone.addComponent<Recorder>(log, "zoneOff").setEnabled(false);
    auto& part = boxAt(e(), "part", {0.5f, 0, 0});
    part.addComponent<Recorder>(log, "part1");
    // Added by the first report; it must wait for the next contact.
    struct Adder : fb::Component {
        Log* log;
        explicit Adder(Log& l) : log(&l) {}
        void onTriggerEnter(fb::Collider&) override {
            if (object().componentCount() < 5) object().addComponent<Recorder>(*log, "late");
        }
    };
    part.addComponent<Adder>(log);

    step(1);
    EXPECT_EQ(log, (Log{"zone1<part", "zone2<part", "part1<zone"}));
}

TEST_F(TriggerContacts, MovesByHandTweenParentOrResizeCount) {
    struct Case {
        const char* name;
        std::function<void(fb::SceneObject& mover, fb::SceneObject& holder)> move;
    };
    // A per-frame mover, as a tween drives its target in step 5 of every frame.
    struct Slide : fb::Component {
        float x = 5;
        void update() override {
            x -= 0.5f;
            object().setPosition({x, 0, 0});
        }
    };
    const Case cases[] = {
        {"setPosition",
         [](fb::SceneObject& m, fb::SceneObject&) {
             m.setPosition({0.5f, 0, 0});
         }},
        {"parent moved",
         [](fb::SceneObject&, fb::SceneObject& h) {
             h.setPosition({-4.5f, 0, 0});
         }},
        {"collider grown",
         [](fb::SceneObject& m, fb::SceneObject&) {
             m.getComponent<fb::BoxCollider>()->size = {10, 1, 1};
         }},
        {"per-frame slide", [](fb::SceneObject& m, fb::SceneObject&) { m.addComponent<Slide>(); }},
    };
    for (const Case& c : cases) {
        log.clear();
        auto& zone = boxAt(e(), "zone", {0, 0, 0}, {2, 2, 2}, true);
        zone.addComponent<Recorder>(log, "zone");
        auto& holder = e().createObject("holder");
        auto& mover = boxAt(e(), "mover", {5, 0, 0}, {1, 1, 1}, false, &holder);
        step(1);
        c.move(mover, holder);
        step(12);
        EXPECT_EQ(countOf(log, "zone<mover"), 1) << c.name;
        e().destroy(&zone);
        e().destroy(&holder);
        step(1);
    }
}

TEST_F(TriggerContacts, ColliderOutOfPlayTakesNoPartAndReportsAgainWhenBack) {
    struct Case {
        const char* name;
        std::function<void(fb::SceneObject&)> takeOut, putBack;
    };
    const Case cases[] = {
        {"collider disabled",
         [](fb::SceneObject& o) { o.getComponent<fb::BoxCollider>()->setEnabled(false); },
         [](fb::SceneObject& o) { o.getComponent<fb::BoxCollider>()->setEnabled(true); }},
        {"object inactive", [](fb::SceneObject& o) { o.setActive(false); },
         [](fb::SceneObject& o) { o.setActive(true); }},
    };
    for (const Case& c : cases) {
        log.clear();
        auto& zone = boxAt(e(), "zone", {0, 0, 0}, {2, 2, 2}, true);
        zone.addComponent<Recorder>(log, "zone");
        auto& part = boxAt(e(), "part", {0.5f, 0, 0});
        step(1);
        ASSERT_EQ(log, (Log{"zone<part"})) << c.name;

        // Out while overlapping: the contact ends, and a move inside changes nothing.
        c.takeOut(part);
        part.setPosition({0.2f, 0, 0});
        step(3);
        EXPECT_EQ(log.size(), 1u) << c.name;
        EXPECT_EQ(e().physics().contactCount(), 0u) << c.name;

        // Back in play, still overlapping: a new contact.
        c.putBack(part);
        step(1);
        EXPECT_EQ(log, (Log{"zone<part", "zone<part"})) << c.name;

        e().destroy(&zone);
        e().destroy(&part);
        step(1);
    }
}

TEST_F(TriggerContacts, DestroyedObjectsAndDestroyedCollidersTakeNoPart) {
    auto& zone = boxAt(e(), "zone", {0, 0, 0}, {2, 2, 2}, true);
    zone.addComponent<Recorder>(log, "zone");
    auto& a = boxAt(e(), "a", {5, 0, 0});
    auto& b = boxAt(e(), "b", {5, 0, 0});
    step(1);
    // Both are marked in the middle of a frame's work and moved in before the next step.
    e().destroy(&a);
    e().destroy(b.getComponent<fb::BoxCollider>());
    a.setPosition({0, 0, 0});
    b.setPosition({0, 0, 0});
    step(3);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(e().physics().colliderCount(), 1u);
}

TEST_F(TriggerContacts, OnlyPairsWithATriggerOnDifferentObjectsAndTheSameDimension) {
    auto& solid = boxAt(e(), "solid", {0, 0, 0}, {2, 2, 2});
    solid.addComponent<Recorder>(log, "solid");
    boxAt(e(), "other", {0.5f, 0, 0}).addComponent<Recorder>(log, "other");
    // A trigger on the same object as a solid box.
    solid.addComponent<fb::BoxCollider>().isTrigger = true;
    // A 2D trigger overlapping the boxes in space.
    auto& flat = e().createObject("flat");
    flat.addComponent<fb::BoxCollider2D>().isTrigger = true;
    flat.addComponent<Recorder>(log, "flat");
    step(2);
    // Only the solid object's own trigger against "other" (registered before that trigger, so
    // "other" hears first).
    EXPECT_EQ(log, (Log{"other<solid", "solid<other"}));
}

TEST_F(TriggerContacts, BetweenFlatShapesInThePlaneWhateverTheirDepth) {
    auto& zone = e().createObject("zone");
    auto& zc = zone.addComponent<fb::BoxCollider2D>();
    zc.size = {2, 2};
    zc.isTrigger = true;
    zone.addComponent<Recorder>(log, "zone");
    auto& dot = e().createObject("dot");
    dot.setPosition({3, 0, 7});
    dot.addComponent<fb::CircleCollider2D>().radius = 0.5f;
    step(1);
    EXPECT_TRUE(log.empty());
    dot.setPosition({1.4f, 0, 7});
    step(1);
    EXPECT_EQ(log, (Log{"zone<dot"}));
}

TEST_F(TriggerContacts, AHandlerThatSwitchesAColliderOffCancelsItsOtherNewContacts) {
    // Two parts enter the zone in the same step. Reports go in registration order, so "a" hears
    // first, and its handler switches "b" off before b's report would come.
    auto& zone = boxAt(e(), "zone", {0, 0, 0}, {2, 2, 2}, true);
    auto& a = boxAt(e(), "a", {5, 0, 0});
    auto& b = boxAt(e(), "b", {5, 0, 0});
    struct SwitchOff : fb::Component {
        fb::Ref<fb::BoxCollider> victim;
        void onTriggerEnter(fb::Collider&) override {
            if (victim) victim->setEnabled(false);
        }
    };
    a.addComponent<SwitchOff>().victim = b.getComponent<fb::BoxCollider>();
    zone.addComponent<Recorder>(log, "zone");
    step(1);
    a.setPosition({0.2f, 0, 0});
    b.setPosition({-0.2f, 0, 0});
    step(1);
    EXPECT_EQ(log, (Log{"zone<a"}));
    EXPECT_FALSE(
        e().physics().inContact(*zone.getComponent<fb::BoxCollider>(), *b.getComponent<fb::BoxCollider>()));
    b.getComponent<fb::BoxCollider>()->setEnabled(true);
    step(1);
    EXPECT_EQ(log, (Log{"zone<a", "zone<b"}));
}

TEST_F(TriggerContacts, AHandlerThatDestroysEitherObjectIsSafe) {
    struct Destroyer : fb::Component {
        bool other = false;
        void onTriggerEnter(fb::Collider& c) override { engine().destroy(other ? &c.object() : &object()); }
    };
    for (bool destroyOther : {false, true}) {
        log.clear();
        auto& zone = boxAt(e(), "zone", {0, 0, 0}, {2, 2, 2}, true);
        zone.addComponent<Destroyer>().other = destroyOther;
        zone.addComponent<Recorder>(log, "zone");
        auto& part = boxAt(e(), "part", {0.5f, 0, 0});
        part.addComponent<Recorder>(log, "part");
        fb::Ref<fb::SceneObject> zoneRef(zone), partRef(part);
        step(2);
        // The destroyer runs first on the zone: the zone's recorder is skipped if the zone is going;
        // the part hears unless it is the one going.
        EXPECT_EQ(log, destroyOther ? (Log{"zone<part"}) : (Log{"part<zone"})) << destroyOther;
        EXPECT_EQ(!zoneRef, !destroyOther);
        EXPECT_EQ(!partRef, destroyOther);
        e().destroy(zoneRef.get());
        e().destroy(partRef.get());
        step(1);
    }
}

TEST_F(TriggerContacts, ManyCollidersFindEveryOverlapOnce) {
    // A grid of triggers and a row of parts crossing it: every overlap found by the sweep is the
    // one a plain all-pairs test finds.
    std::vector<fb::SceneObject*> zones;
    for (int i = 0; i < 12; ++i)
        for (int j = 0; j < 12; ++j) {
            auto& z = boxAt(e(), "z", {i * 1.5f, j * 1.5f, 0}, {1, 1, 1}, true);
            zones.push_back(&z);
        }
    std::vector<fb::SceneObject*> parts;
    for (int k = 0; k < 30; ++k)
        parts.push_back(&boxAt(e(), "p", {k * 0.61f, k * 0.53f, 0.2f}, {0.9f, 0.9f, 0.9f}));
    step(1);
    size_t expected = 0;
    for (auto* z : zones)
        for (auto* p : parts)
            if (fb::overlaps(z->getComponent<fb::BoxCollider>()->worldShape(),
                             p->getComponent<fb::BoxCollider>()->worldShape()))
                ++expected;
    // Trigger against trigger too (zones do not touch each other in this grid).
    EXPECT_GT(expected, 10u);
    EXPECT_EQ(e().physics().contactCount(), expected);
}

}  // namespace
