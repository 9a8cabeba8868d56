// Drag and drop of the back cover, the components and the adhesive sheet, driven through the
// scripted pointer on the repair bench.

#include <algorithm>
#include <cmath>

#include "platform/tween/fluent.h"
#include "repair/repair_bench.h"

namespace repairtest {
namespace {

using Move = RepairBench;

TEST_F(Move, ReleaseAwayFromEveryTriggerReturnsThePartWithItsColliderOffOnTheWay) {
    build({.component = 2});
    startJob();  // no bottom screws: the cover can be grabbed at once
    ASSERT_TRUE(colliderOn(cover.get()));

    struct Case {
        const char* what;
        Vec3 away;
    };
    // Neither point reaches a drop target: the cover zones begin 0.75 m from the middle in x, and
    // the bin is still hidden.
    for (const Case& c : {Case{"over the phone", {0.3f, 0, 0.6f}}, Case{"far off", {-0.4f, 0, -0.9f}}}) {
        SCOPED_TRACE(c.what);
        const Vec3 rest = cover->position();
        // drag returns the moment of release, and the return is timed from it: at 0.15 s the cover
        // is still under way, by 0.3 s it is home with its collider on.
        double released = drag(cover.get(), c.away);
        // Dragged at the lift height, it was let go away from the phone.
        EXPECT_GT(glm::length(cover->position() - rest), 0.2f);
        EXPECT_FALSE(colliderOn(cover.get()));
        runUntil(released + 0.15);
        EXPECT_FALSE(colliderOn(cover.get())) << "no trigger can be touched on the way back";
        runUntil(released + 0.3);
        EXPECT_NEAR(glm::length(cover->position() - rest), 0.0f, 1e-4f) << "back at the press point";
        EXPECT_TRUE(colliderOn(cover.get()));
        EXPECT_FALSE(coverMove->held);
        EXPECT_EQ(coverMove->pressCount, 0);
    }
}

// A part let go where it cannot drop shakes across the screen (world x on the bench) at the
// release point before it goes back; a tap, which barely moves it, only settles it back. Either
// way it is back within the return time (the test above).
TEST_F(Move, APartLetGoAwayFromEveryTriggerShakesAcrossTheScreenFirstButATapDoesNot) {
    build({.component = 2});
    startJob();
    struct Case {
        const char* what;
        bool carried;
    };
    for (const Case& c : {Case{"carried off", true}, Case{"tapped", false}}) {
        SCOPED_TRACE(c.what);
        const Vec3 rest = cover->position();
        const double at = script().later(kStep);
        // The carry runs along z alone, so a change in x after the release comes from the shake
        // and not from the way back.
        if (c.carried)
            script().drag(at, screenOf(rest), screenOf(rest + Vec3(0, 0, -0.9f)), 0.3, 10);
        else
            script().tap(at, screenOf(rest), 0.3);
        runUntil(at + 0.1);
        // Without this, a press that missed would skip the wait loop below and the case would
        // measure a cover at rest.
        ASSERT_TRUE(coverMove->held);
        while (coverMove->held) frames(1);
        // Released this frame: straight back would keep x; the shake leaves it and comes back.
        const Vec3 released = cover->position();
        float across = 0, lastX = released.x;
        while (e().time().time < at + 1.0) {
            frames(1);
            across = std::max(across, std::fabs(cover->position().x - released.x));
            lastX = cover->position().x;
        }
        // A carried cover must swing between 2 and 10 mm; a tapped one may stray by less than 0.1
        // mm.
        if (c.carried)
            EXPECT_GT(across, 0.002f) << "a few millimetres side to side";
        else
            EXPECT_LT(across, 1e-4f);
        EXPECT_LT(across, 0.01f);
        EXPECT_NEAR(lastX, rest.x, 1e-4f);
        EXPECT_NEAR(glm::length(cover->position() - rest), 0.0f, 1e-4f);
        EXPECT_TRUE(colliderOn(cover.get()));
    }
}

TEST_F(Move, EveryFirstPressLiftsAPartThatWasNeverSetAsideFromWhereItRests) {
    build({.component = 2});
    startJob();
    const float restY = cover->position().y;
    for (int press = 0; press < 2; ++press) {
        double at = script().later(kStep);
        script().press(at, screenOf(cover->position()));
        script().move(at + 0.1, screenOf(cover->position() + Vec3(0.1f, 0, 0)));
        runUntil(at + 0.2);
        // Both presses expect the same height. If the first lift were kept, the second would read
        // restY + 0.025.
        EXPECT_NEAR(cover->position().y, restY + 0.0125f, 1e-5f) << "press " << press;
        // Let go 0.1 m from its place, well short of both zones, the cover goes back and must be
        // at its rest height again before the next press.
        script().release(script().later(kStep), screenOf(cover->position()));
        seconds(0.5f);
        EXPECT_NEAR(cover->position().y, restY, 1e-5f);
    }
}

// The cover's side decides where it slides when set aside and where it is recalled after the
// adhesive sheet is laid.
TEST_F(Move, CoverSlidesOffItsZoneOutwardAndIsRecalledOnTheSameSideOfItsPlace) {
    struct Case {
        const char* zone;
        float slide;
        float recall;
    };
    // The right of the screen is world -x, so the cover on "CoverRight" slides by -0.3 and is
    // recalled at -0.15; the left zone mirrors both.
    for (const Case& c : {Case{"CoverRight", -0.3f, -0.15f}, Case{"CoverLeft", 0.3f, 0.15f}}) {
        SCOPED_TRACE(c.zone);
        // Each case needs an untouched bench, since a run destroys the zones and moves parts for
        // good. build fills the fixture's handles anew.
        TearDown();
        SetUp();
        build({.component = 3});
        startJob();
        fb::Ref<SceneObject> zone = std::string(c.zone) == "CoverRight" ? right : left;
        drag(cover.get(), zone->position());
        ASSERT_TRUE(coverMove->dropped);
        // Read when the drag has ended and the slide is still to come; the 0.3 m is measured from
        // here, not from the zone's centre.
        const float contactX = cover->position().x;
        seconds(2.1f);
        EXPECT_NEAR(cover->position().x - contactX, c.slide, 1e-4f);
        EXPECT_EQ(coverMove->setAsideRight, c.slide < 0);

        // The recall follows the laying of the sheet, and the order is fixed: binning the old part
        // shows the new one, and installing that shows the sheet.
        binDamagedPart();
        installNewPart();
        laySheet();
        EXPECT_NEAR(cover->position().x, coverPlace->position().x + c.recall, 1e-4f);
        EXPECT_TRUE(coverPlace->activeInHierarchy());
        EXPECT_FALSE(coverMove->dropped) << "the recalled cover can be grabbed again";
        EXPECT_TRUE(colliderOn(cover.get()));
        EXPECT_TRUE(handShown()) << "the hint shows the way back";
    }
}

TEST_F(Move, BothCoverZonesGoAtTheFirstContactAndTheCoverCannotBeSetAsideTwice) {
    build({.component = 1});
    startJob();
    drag(cover.get(), left->position());
    // The extra frame lets the destruction take effect. A handle to a destroyed object then tests
    // false, which the two checks below rely on.
    frames(1);
    EXPECT_FALSE(left) << "the zone touched is destroyed";
    EXPECT_FALSE(right) << "and so is the other one";
    EXPECT_EQ(e().findWithTag("CoverRight"), nullptr);
    EXPECT_FALSE(colliderOn(cover.get()));
    EXPECT_TRUE(bin->activeSelf()) << "the bin is shown";
    // The slide has to be over before the position is taken, or its last stretch would look like
    // movement caused by the press.
    seconds(2.1f);
    const Vec3 aside = cover->position();
    // While set aside it ignores the pointer: a press at its place neither lifts nor moves it.
    pressAndHold(cover.get(), 0.3);
    EXPECT_NEAR(glm::length(cover->position() - aside), 0.0f, 1e-6f);
}

TEST_F(Move, DamagedPartWithoutScrewsUnlocksAtOnceAndShowsItsHintAfterOnePointOneSeconds) {
    build({.component = 4});
    startJob();
    EXPECT_FALSE(colliderOn(part(4)));
    drag(cover.get(), right->position());
    // reachedAt is -1 when the cover never dropped, and the deadlines below are counted from it.
    ASSERT_GT(reachedAt, 0);
    EXPECT_TRUE(colliderOn(part(4))) << "collider on at the moment the cover is set aside";
    EXPECT_FALSE(handShown()) << "the cover hint is hidden";
    EXPECT_FALSE(screwBox->panel->object().activeSelf()) << "no screw box for a part without screws";
    const double contact = reachedAt;
    // The checks at 1.0 and 1.15 s bracket the delay, so the hint can be neither early nor more
    // than 0.05 s late.
    runUntil(contact + 1.0);
    EXPECT_FALSE(handShown());
    runUntil(contact + 1.15);
    EXPECT_TRUE(handShown());
    EXPECT_EQ(hint->componentPoint, part(4)->position());
}

TEST_F(Move, DamagedPartWithScrewsStaysLockedAndItsFirstScrewIsArmedOneSecondLaterWithAZoom) {
    build({.component = 1, .componentScrews = true});
    startJob();
    drag(cover.get(), left->position());
    const double contact = reachedAt;
    SceneObject* first = part(1)->child(0);
    EXPECT_FALSE(colliderOn(part(1)));
    EXPECT_TRUE(screwBox->panel->object().activeSelf()) << "the screw box comes at once";
    // The checks at 0.9 and 1.05 s bracket the one second. Until then the part's drag component is
    // on, but with its collider off it cannot be grabbed; afterwards the component is off too.
    runUntil(contact + 0.9);
    EXPECT_FALSE(screwOf(first).enabled());
    EXPECT_TRUE(part(1)->getComponent<PartDrag>()->enabled());
    runUntil(contact + 1.05);
    EXPECT_TRUE(screwOf(first).enabled());
    EXPECT_TRUE(first->child(1)->activeSelf()) << "its swipe hint";
    EXPECT_FALSE(part(1)->getComponent<PartDrag>()->enabled());
    EXPECT_FALSE(colliderOn(part(1)));
    EXPECT_TRUE(fb::tw::isTweening(*cams->camera)) << "the camera zooms in";
    // 1.5 s is past the 1.1 s at which a part without screws gets its hint, so here the hint is
    // withheld and not merely late.
    runUntil(contact + 1.5);
    EXPECT_FALSE(handShown()) << "no drag hint while the screws are in";
    seconds(1.0f);
    const Vec3 p = part(1)->position();
    EXPECT_NEAR(glm::length(cams->camera->position() - (p + fixbench::CameraMover::kCloseUpOffset)), 0,
                1e-4f);
}

TEST_F(Move, TheCoverTouchingTheBinDoesNothing) {
    build({.component = 2});
    startJob();
    // The bin is otherwise hidden until the cover is set aside, so it is shown by hand to make the
    // contact possible.
    gm->showBin();
    const Vec3 rest = cover->position();
    drag(cover.get(), kBinPos);
    seconds(0.5f);
    EXPECT_TRUE(bin->activeSelf());
    EXPECT_FALSE(coverMove->dropped);
    EXPECT_EQ(cover->localScale(), Vec3(1));
    EXPECT_NEAR(glm::length(cover->position() - rest), 0, 1e-4f) << "it went back as from anywhere else";
}

TEST_F(Move, BinnedPartFallsUnderGravityShowsTheNewPartAndArmsItsInstallTrigger) {
    build({.component = 3});
    startJob();
    setCoverAside(left);
    seconds(1.2f);
    drag(part(3), kBinPos);
    SceneObject* binned = part(3);
    auto* m = binned->getComponent<PartDrag>();
    EXPECT_TRUE(m->dropped);
    EXPECT_FALSE(m->enabled());
    EXPECT_FALSE(bin->activeSelf()) << "the bin trigger goes";
    EXPECT_EQ(binned->localScale(), Vec3(80));
    // No longer a trigger, the part can land on the solid bin bottom instead of falling through
    // it.
    EXPECT_FALSE(binned->getComponent<fb::BoxCollider>()->isTrigger);
    EXPECT_TRUE(newPart(3)->activeSelf());
    EXPECT_TRUE(colliderOn(installTrigger(3)));
    EXPECT_TRUE(handShown()) << "the hint now runs from the tray to the part's place";
    seconds(1.5f);
    auto* body = binned->getComponent<fb::Rigidbody>();
    EXPECT_TRUE(body->resting()) << "it lies on the bin's bottom";
    // The bin bottom's top face is at -0.25 and the part is 0.12 high, so its centre rests near
    // -0.19, below the limit of -0.17.
    EXPECT_LT(binned->position().y, kBinPos.y - 0.2f);
}

// The box comes back for the new part's screws only when the binned part still holds two or more
// children (its screws).
TEST_F(Move, APartLandingInTheBinReopensTheScrewBoxOnlyWithTwoOrMoreChildren) {
    for (int children : {0, 1, 2, 4}) {
        SCOPED_TRACE(children);
        TearDown();
        SetUp();
        // No job is started: the bin is shown by hand and a loose part stands in for the damaged
        // one, so the child count is what differs between the cases.
        build({});
        gm->showBin();
        SceneObject& loosePart = makePart("loose part", nullptr, {0.5f, 0.03f, 0.5f}, true);
        loosePart.addComponent<PartDrag>();
        for (int i = 0; i < children; ++i) e().createObject("child", &loosePart);
        frames(1);
        drag(&loosePart, kBinPos);
        // Guards the counts 0 and 1, where a part that missed the bin would leave the box closed
        // too.
        ASSERT_TRUE(loosePart.getComponent<PartDrag>()->dropped);
        EXPECT_EQ(panel().object().activeSelf(), children >= 2);
    }
}

TEST_F(Move, NewPartTakesItsInstallPlaceExactlyWhereverItTouchedTheTrigger) {
    struct Case {
        bool screws;
        Vec3 touchOffset;
    };
    for (const Case& c :
         {Case{false, {0.05f, 0, 0.04f}}, Case{false, {-0.06f, 0, -0.02f}}, Case{true, {0.02f, 0, -0.05f}}}) {
        SCOPED_TRACE(c.screws ? "with screws" : "without screws");
        TearDown();
        SetUp();
        build({.component = 2, .componentScrews = c.screws});
        startJob();
        setCoverAside(right);
        binDamagedPart();
        SceneObject* fresh = newPart(2);
        drag(fresh, componentPos(2) + c.touchOffset);
        // Child 14 of the phone holds the install places, and its child 2 is the place of
        // component 2. That holder and the new parts' holder sit at the same origin, so equal
        // local positions mean equal world positions.
        SceneObject* marker = phone->child(14)->child(2);
        EXPECT_EQ(fresh->localPosition(), marker->localPosition());
        EXPECT_FALSE(marker->activeSelf());
        EXPECT_FALSE(colliderOn(fresh));
        EXPECT_TRUE(fresh->getComponent<PartDrag>()->dropped);
        EXPECT_TRUE(RunState::newComponentInstalled);
        if (c.screws) {
            EXPECT_TRUE(fresh->child(0)->activeSelf()) << "the first screw comes out of the box";
            EXPECT_FALSE(fresh->child(1)->activeSelf());
            EXPECT_FALSE(sheet->activeSelf()) << "the sheet waits for the four screws";
            EXPECT_FALSE(glueTarget->activeSelf());
        } else {
            EXPECT_TRUE(sheet->activeSelf());
            EXPECT_TRUE(glueTarget->activeSelf());
            EXPECT_TRUE(handShown());
        }
    }
}

// Contacts need no rigid body here, and the install trigger stays armed under the places where
// the sheet is laid and the cover goes back: it installs nothing but the new part.
TEST_F(Move, TheArmedInstallTriggerIgnoresTheSheetAndTheCover) {
    build({.component = 1});
    startJob();
    setCoverAside(right);
    binDamagedPart();
    installNewPart();
    // If the trigger were off by now, ignoring the sheet and the cover would prove nothing.
    ASSERT_TRUE(colliderOn(installTrigger(1)));
    // The sheet crosses the install trigger on its way to its target.
    seconds(0.2f);
    double at = script().later(kStep);
    // Scripted by hand because the sheet has to be checked while still held, just before the
    // release. It ends about 0.2 m beside the glue target in x, and the two boxes meet only within
    // 0.075 + 0.05 = 0.125 m.
    double end = script().drag(at, screenOf(sheet->position()),
                               screenOf({componentPos(1).x, 0, componentPos(1).z}), 0.5, 10);
    runUntil(end - 0.05);
    EXPECT_FALSE(sheetMove->dropped);
    runUntil(end);
    frames(2);
    seconds(0.4f);
    EXPECT_NEAR(glm::length(sheet->position() - kSheetPos), 0, 1e-4f)
        << "released off its target, it went back";
    laySheet();
    // The recalled cover crosses the install trigger before it reaches its place.
    at = script().later(kStep);
    // Set aside on the right, the cover starts from x = -0.15 and ends near -0.2, so it stays
    // outside the 0.05 + 0.04 = 0.09 m at which it would meet its own place.
    end = script().drag(at, screenOf(cover->position()), screenOf({componentPos(1).x, 0, componentPos(1).z}),
                        0.5, 10);
    runUntil(end);
    frames(2);
    EXPECT_FALSE(coverMove->dropped);
    seconds(0.4f);
    placeCover();
    EXPECT_TRUE(coverMove->dropped);
}

TEST_F(Move, LayingTheSheetPeelsItsBackingAndBringsTheCoverBack) {
    build({.component = 4});
    startJob();
    setCoverAside(left);
    binDamagedPart();
    installNewPart();
    seconds(0.2f);
    drag(sheet.get(), kSheetLaidPos);
    const double laid = e().time().time;
    EXPECT_TRUE(sheetMove->dropped);
    EXPECT_FALSE(colliderOn(sheet.get()));
    EXPECT_FALSE(glueTarget->activeSelf());
    runUntil(laid + 0.2);
    EXPECT_NEAR(glm::length(sheet->position() - kSheetLaidPos), 0, 1e-4f) << "0.15 s onto its place";
    runUntil(laid + 2.6);
    EXPECT_NEAR(sheet->child(0)->position().z, 1.0f, 1e-4f) << "the backing peels off to z = 1";
    EXPECT_NEAR(cover->position().x, coverPlace->position().x + 0.15f, 1e-4f);
}

TEST_F(Move, PlacingTheCoverEndsTheLevelOrArmsTheCoverScrews) {
    for (bool bottomScrews : {false, true}) {
        SCOPED_TRACE(bottomScrews ? "bottom screws" : "no bottom screws");
        TearDown();
        SetUp();
        build({.component = 2, .bottomScrews = bottomScrews});
        startJob();
        // The cover screws hold the cover, so they have to be out before it can be carried to a
        // zone.
        if (bottomScrews) removeCoverScrews();
        setCoverAside(right);
        binDamagedPart();
        SceneObject* binned = part(2);
        installNewPart();
        laySheet();
        // Taken now: once the cover sits, the old part leaves the phone and the indices above it
        // move down by one.
        SceneObject* firstCoverScrew = coverScrew(0);
        placeCover();
        ASSERT_GT(reachedAt, 0);
        const double placed = reachedAt;
        EXPECT_TRUE(coverMove->dropped);
        // The two endings exclude each other: either the deliver panel opens, or it stays shut and
        // the first cover screw is armed with its head and swipe hint shown.
        EXPECT_EQ(mobilePnl->activeSelf(), !bottomScrews) << "the deliver panel opens at once";
        EXPECT_EQ(screwOf(firstCoverScrew).enabled(), bottomScrews);
        if (bottomScrews) {
            EXPECT_TRUE(firstCoverScrew->activeSelf());
            EXPECT_TRUE(firstCoverScrew->child(0)->activeSelf());
            EXPECT_TRUE(firstCoverScrew->child(1)->activeSelf());
        }
        runUntil(placed + 0.2);
        EXPECT_NEAR(glm::length(cover->position() - coverPlace->position()), 0, 1e-4f);
        EXPECT_FALSE(sheet->activeSelf()) << "the sheet goes when the cover sits";
        EXPECT_EQ(binned->parent(), tray.get()) << "the old part is kept on the tray";
    }
}

TEST_F(Move, PressesAreRefusedWhileTheTicketOrTheSettingsAreOpenOrInTheProtectorJob) {
    build({.component = 2});
    startJob();
    struct Case {
        const char* what;
        bool* flag;
    };
    // ticketOpen belongs to the controller object, unlike the static RunState flags, so a local
    // bool takes its place in the table and is copied over in each pass.
    bool ticket = false;
    for (const Case& c : {Case{"ticket", &ticket}, Case{"settings", &RunState::settingsPopupOpen},
                          Case{"protector job", &RunState::protectorJob}}) {
        SCOPED_TRACE(c.what);
        *c.flag = true;
        gm->ticketOpen = ticket;
        const Vec3 rest = cover->position();
        double released = drag(cover.get(), {0.4f, 0, 0.5f});
        EXPECT_NEAR(glm::length(cover->position() - rest), 0, 1e-6f);
        // A handled release would switch the collider off for the way back, so finding it on shows
        // that the release was ignored.
        EXPECT_TRUE(colliderOn(cover.get())) << "the release is refused as well";
        EXPECT_EQ(coverMove->pressCount, 0);
        (void)released;
        *c.flag = false;
        gm->ticketOpen = false;
    }
    // Refused, not queued: the next press works.
    const Vec3 rest = cover->position();
    drag(cover.get(), {0.4f, 0, 0.5f});
    EXPECT_GT(glm::length(cover->position() - rest), 0.2f);
}

// A "Sticker" sheet dragged low enough sends its grandparent's first child away, once.
TEST_F(Move, StickerDraggedToMinusPointSixIsTakenOffAndItsSheetSentAwayOnce) {
    struct Case {
        float height;
        bool sent;
    };
    // The limit is inclusive: -0.6 sends the sheet away, -0.59 does not.
    for (const Case& c : {Case{-0.6f, true}, Case{-0.59f, false}, Case{-0.8f, true}}) {
        SCOPED_TRACE(c.height);
        TearDown();
        SetUp();
        build({});
        SceneObject& holder = e().createObject("sticker holder");
        // Created before "sticker parent", this is the first child of the sticker's grandparent;
        // with the two swapped, another object would be the one sent away.
        SceneObject& sent = e().createObject("sheet", &holder);
        sent.setPosition({0.5f, 0.1f, 0.2f});
        SceneObject& parent = e().createObject("sticker parent", &holder);
        SceneObject& sticker = e().createObject("sticker", &parent);
        sticker.setTag("Sticker");
        sticker.setLocalPosition({0.3f, c.height, -0.2f});
        box(sticker, {0.1f, 0.02f, 0.1f}, false);
        auto& m = sticker.addComponent<PartDrag>();
        frames(1);
        // A first press would add the 0.0125 lift, and -0.6 would become -0.5875, above the limit.
        m.beforeSetAside = false;  // held at the height it rests at
        double at = script().later(kStep);
        script().press(at, screenOf(sticker.position()));
        runUntil(at + 0.05);
        EXPECT_EQ(colliderOn(&sticker), !c.sent);
        runUntil(at + 0.7);
        EXPECT_NEAR(sent.position().z, 0.2f, 1e-6f) << "nothing moves before 0.75 s";
        // Holding on for 3.5 s gives the drag time to trigger again; ending at 1.2, one metre from
        // 0.2, shows the sheet was sent once.
        runUntil(at + 3.5);  // held all the while
        EXPECT_NEAR(sent.position().z, c.sent ? 1.2f : 0.2f, 1e-4f);
        script().release(script().later(kStep), screenOf(sticker.position()));
        frames(3);
    }
}

}  // namespace
}  // namespace repairtest
