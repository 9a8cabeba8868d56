/*
 * Picks a phone and a job, builds the level from them and handles every way out of it. awake and
 * start prepare the run and either call play or leave the title up; play runs chooseLevel, then
 * the set-up for the job, then opens the ticket. A level is left by setting flags in RunState and
 * reloading the scene, so what the next controller must know lives there or in the static members,
 * while the plain fields start afresh with each scene. The sibling components on this object are
 * looked up on use and may be null. The functions at the end pass the mechanics' requests on to
 * them.
 */
#include "workshop/workshop_controller.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <string>

#include "game/camera_mover.h"
#include "game/contract.h"
#include "game/object_tools.h"
#include "game/run_state.h"
#include "game/sound_player.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/input/input.h"
#include "platform/paint/paintable_surface.h"
#include "platform/paint/scratch_surface.h"
#include "platform/services/services.h"
#include "platform/store/settings_store.h"
#include "platform/tween/fluent.h"
#include "platform/ui/ui.h"
#include "repair/damaged_look.h"
#include "repair/part_drag.h"
#include "repair/screw.h"
#include "workshop/job_ticket.h"
#include "workshop/level_completion.h"
#include "workshop/phone_customisation.h"
#include "workshop/phone_showcase.h"
#include "workshop/settings_menu.h"
#include "workshop/title_screen.h"
#include "workshop/tool_sequence.h"

namespace fixbench {

using fb::Ease;
using fb::SceneObject;
namespace tw = fb::tw;

fb::Ref<WorkshopController> WorkshopController::current;
std::deque<fb::TemplateRef> WorkshopController::phoneQueue;
std::optional<Job> WorkshopController::requestedJob;
int WorkshopController::requestedPhone = -1;

namespace {

constexpr const char* kClone = "(Clone)";

// The name of an instance without the "(Clone)" marks.
std::string withoutCloneMarks(std::string name) {
    // 7 is the length of the mark. The loop takes out each one, so "3(Clone)(Clone)" becomes "3".
    for (size_t at; (at = name.find(kClone)) != std::string::npos;) name.erase(at, 7);
    return name;
}

// The number a phone template's instance name stands for: blanks trimmed, read as a decimal
// integer; 0 when it is not one.
int phoneNumberOf(std::string name) {
    // The parameter is unsigned because isspace is undefined for negative char values.
    auto notSpace = [](unsigned char c) { return !std::isspace(c); };
    name.erase(name.begin(), std::find_if(name.begin(), name.end(), notSpace));
    // base() of the reverse search points just past the last character that is not blank, so the
    // erase takes the trailing blanks only. An empty name passes through unchanged.
    name.erase(std::find_if(name.rbegin(), name.rend(), notSpace).base(), name.end());
    int value = 0;
    auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), value);
    // The whole text must be used up: " 12 " gives 12, while "12a" stops at the "a" and gives 0,
    // as does an empty name. A name that is no number is therefore handled as phone 0.
    if (ec != std::errc() || end != name.data() + name.size()) return 0;
    return value;
}

// Draws a number of tries of the fill below.
constexpr int kQueueDraws = 15;

}  // namespace

Job WorkshopController::job() const {
    // Tested first, because a passcode level has component 0 and layer 0 and would otherwise read
    // as a spray job.
    if (RunState::passcodeLevel) return Job::Passcode;
    if (repairComponent != 0) return Job::Repair;
    switch (cosmeticLayer) {
        case phone::kSprayLayer:
            return Job::Spray;
        case phone::kCleaningLayer:
            return Job::Cleaning;
        default:
            return Job::Protector;
    }
}

TitleScreen* WorkshopController::title() const {
    return object().getComponent<TitleScreen>();
}
ToolSequence* WorkshopController::tools() const {
    return object().getComponent<ToolSequence>();
}
JobTicket* WorkshopController::ticket() const {
    return object().getComponent<JobTicket>();
}
LevelCompletion* WorkshopController::completion() const {
    return object().getComponent<LevelCompletion>();
}
PhoneCustomisation* WorkshopController::customisation() const {
    return object().getComponent<PhoneCustomisation>();
}
SettingsMenu* WorkshopController::settings() const {
    return object().getComponent<SettingsMenu>();
}

// --- start-up

void WorkshopController::awake() {
    fb::Engine& e = engine();
    // Set before anything else is made, so objects that look the controller up during this start
    // find it.
    current = this;
    e.settings().setString(keys::kSticker, "");
    // The flag lives in RunState and outlasts the scene, so later loads skip this block and do not
    // make the run-long objects twice.
    if (RunState::firstMainSceneStart) {
        if (refs.adsObject) e.dontDestroyOnLoad(e.instantiate(refs.adsObject));
        if (refs.soundPlayer) e.instantiate(refs.soundPlayer);
        e.services().analytics().initialise();
        RunState::firstMainSceneStart = false;
    }
    if (SettingsMenu* menu = settings()) menu->applySavedSwitches();
    RunState::settingsPopupOpen = false;
    // Only marks the need; start does the filling before it can reach play.
    if (phoneQueue.empty()) RunState::refillPhoneQueue = true;
}

void WorkshopController::onDestroy() {
    // When the next scene's controller has already put itself in `current`, the old one must not
    // clear it.
    if (current.get() == this) current.reset();
}

void WorkshopController::fillPhoneQueue() {
    // Every template once in random order: up to 15 draws per slot for one not queued yet; the
    // 15th draw is taken as it comes.
    const auto& templates = refs.phoneTemplates;
    const int n = int(templates.size());
    auto& rng = engine().services().random();
    // With no templates the loop does not run and the queue stays empty; chooseLevel then leaves
    // the phone null and play stops there.
    for (int slot = 0; slot < n; ++slot) {
        fb::TemplateRef pick;
        for (int draw = 0; draw < kQueueDraws; ++draw) {
            pick = templates[size_t(rng.range(0, n))];
            // Late slots miss most often. With 5 templates and 4 of them queued, a fair draw fails
            // 4 times in 5, so all 15 fail in about 3.5% of cases and the slot repeats a phone.
            if (std::find(phoneQueue.begin(), phoneQueue.end(), pick) == phoneQueue.end()) break;
        }
        phoneQueue.push_back(pick);
    }
}

void WorkshopController::start() {
    engine().input().multiTouchEnabled = false;
    if (RunState::refillPhoneQueue) {
        fillPhoneQueue();
        RunState::refillPhoneQueue = false;
    }
    TitleScreen* screen = title();
    if (screen) screen->dropLogo();
    RunState::resetLevelCounters();
    if (requestedJob) {
        RunState::jobCounter = firstCounterOf(*requestedJob);
        // Cleared before play, because the static value survives the reload and would otherwise
        // force this job on every later start.
        requestedJob.reset();
        play();
        return;
    }
    // After the first completed level of a run every start plays the next level at once.
    if (RunState::jobCounter > 0 && !RunState::leftByHome) {
        play();
        return;
    }
    if (screen) screen->pulsePlayButton();
}

// --- level choice

void WorkshopController::play() {
    // Must come before fadeOut, which reloads the scene instead of fading while this flag is set.
    RunState::leftByHome = false;
    if (TitleScreen* screen = title()) screen->fadeOut();
    auto& services = engine().services();
    services.analytics().designEvent(
        events::levelStart(services.app().productName(), RunState::completedLevels()));
    if (SettingsMenu* menu = settings()) menu->collapseNow();
    chooseLevel();
    // The choice can end without a phone when the template is empty or the queue could not be
    // filled. The set-ups below use the phone without checking it, so play stops here.
    if (!fb::expect(phone, "a phone template for the level")) return;
    if (TitleScreen* screen = title()) setActive(screen->refs.objects.get(), false);
    if (SettingsMenu* menu = settings()) setActive(menu->refs.button.get(), false);
    // Kept in RunState so that a repeat after the reload can pick the same template again.
    RunState::phoneNumber = phoneNumber;
    if (phone::isApple(RunState::phoneNumber)) apple = true;

    if (repairComponent != 0) {
        // A repair drawn for phone 0 destroys that phone and plays again inside setUpRepair; this
        // call then goes on with the replacement (its ticket is filled a second time).
        setUpRepair();
    } else {
        if (SceneObject* cover = phone->child(phone::kCover)) {
            // The cover stays on in a cosmetic job.
            if (auto* drag = cover->getComponent<PartDrag>()) engine().destroy(drag);
            // The layer number doubles as the child index on the cover, so this shows just the
            // layer the job works on.
            setActive(cover->child(cosmeticLayer), true);
        }
        // The passcode level keeps layer 0 and so takes the spray set-up in the last branch.
        if (cosmeticLayer == phone::kCleaningLayer)
            setUpCleaning();
        else if (cosmeticLayer != phone::kSprayLayer)
            setUpProtector();
        else
            setUpSpray();
    }
    ticketOpen = true;
    if (!RunState::passcodeLevel) {
        if (JobTicket* t = ticket()) {
            t->fill();
            t->open();
        }
    }
}

// Takes one of three paths: a repeat rebuilds the saved level and leaves the queue alone, a
// passcode slot uses its own phone and returns early, and any other slot draws a job and a phone.
// The first and last meet at the end, where the phone's number is read from its name and the
// choice is saved for a later repeat.
void WorkshopController::chooseLevel() {
    fb::Engine& e = engine();
    auto instantiatePhone = [&](const fb::TemplateRef& t) {
        // An empty template leaves `phone` as it was, so a caller that replaces a phone must reset
        // it first.
        if (t) phone = &e.instantiate(t);
    };
    const auto& templates = refs.phoneTemplates;
    if (RunState::repeatLevel) {
        repairComponent = RunState::repairComponent;
        phoneNameIndex = RunState::phoneNameIndex;
        if (RunState::passcodeLevel)
            instantiatePhone(refs.passcodePhone);
        else if (RunState::phoneNumber >= 0 && size_t(RunState::phoneNumber) < templates.size())
            instantiatePhone(templates[size_t(RunState::phoneNumber)]);
        cosmeticLayer = RunState::cosmeticLayer;
        // Used up at once, so the load after this one moves on to a new choice.
        RunState::repeatLevel = false;
    } else if (jobAt(RunState::jobCounter) == Job::Passcode) {
        // No name parsing and no settings for the passcode level: a restart after a wrong code
        // sets it up again exactly as now.
        instantiatePhone(refs.passcodePhone);
        RunState::passcodeLevel = true;
        RunState::repairComponent = 0;
        RunState::cosmeticLayer = 0;
        return;
    } else {
        const Job next = jobAt(RunState::jobCounter);
        if (next == Job::Repair) {
            // A random component, never the one of the level before.
            do
                repairComponent =
                    e.services().random().range(phone::kFirstComponent, phone::kLastComponent + 1);
            while (repairComponent == RunState::repairComponent);
        } else {
            cosmeticLayer = cosmeticLayerOf(next);
        }
        RunState::cosmeticLayer = cosmeticLayer;
        // The queue can run out in the middle of a run (a repair on phone 0 takes a second phone,
        // skips take phones without completing): refill it so that a level always gets a phone.
        if (phoneQueue.empty()) fillPhoneQueue();
        if (requestedPhone >= 0 && size_t(requestedPhone) < templates.size()) {
            instantiatePhone(templates[size_t(requestedPhone)]);
            // Cleared before the set-up runs: a repair on requested phone 0 calls play again,
            // which must now take the queue instead of phone 0 once more.
            requestedPhone = -1;
        } else if (!phoneQueue.empty()) {
            fb::TemplateRef nextPhone = phoneQueue.front();
            // Removed from the queue when taken, not when the level is completed, so a skipped
            // level uses up its phone too.
            phoneQueue.pop_front();
            instantiatePhone(nextPhone);
        }
    }
    if (!phone) return;
    // The clone mark has to go before the number is read: "7(Clone)" would parse as 0, "7" gives
    // 7.
    phone->setName(withoutCloneMarks(phone->name()));
    phoneNumber = phoneNumberOf(phone->name());
    phoneNameIndex = 0;
    RunState::phoneNameIndex = 0;
    // Saved for a repeat of this level and for the next repair draw, which must avoid this
    // component.
    RunState::repairComponent = repairComponent;
    e.settings().setInt(keys::kCurrentComponent, repairComponent);
    e.settings().setInt(keys::kCurrentMobile, phoneNameIndex);
}

// --- job set-ups

void WorkshopController::update() {
    // Preparation stops when the surface reports that it is ready, or when the can's turn has
    // enabled it and it needs no more slices from here. Dropping the reference makes later frames
    // cost one null check.
    if (fb::PaintableSurface* surface = paintAhead_.get();
        surface && (surface->isActiveAndEnabled() || surface->prepareAhead(kPaintPreparedPerFrame)))
        paintAhead_.reset();
}

void WorkshopController::preparePaintAhead() {
    // Without a phone, cover or paint surface this stays null and update has nothing to do.
    paintAhead_ = componentOf<fb::PaintableSurface>(phone ? phone->child(phone::kCover) : nullptr);
}

void WorkshopController::setUpSpray() {
    // The passcode level is set up as a spray job but never calls the can.
    if (!RunState::passcodeLevel) preparePaintAhead();
    if (PhoneCustomisation* paint = customisation()) paint->prepareFor(phoneNumber);
    // Sets the turn and calls the first tool at once, while the ticket is still to be opened.
    if (ToolSequence* t = tools()) t->startAt(rack::kCleaningSpray);
    // ToolSequence reads this flag when the cloth is done, to choose between the colour panel and
    // a new protector. RunState outlasts the scene, so each set-up writes it rather than trusting
    // the last level's value.
    RunState::protectorJob = false;
    setActive(childOf(childOf(phone->child(phone::kCover), phone::kSprayLayer), phone::kSticker), false);
    placePhone(apple ? poses::kPhoneScreenUp : poses::kPhoneBackUp, poses::kCameraWork);
}

void WorkshopController::setUpCleaning() {
    if (ToolSequence* t = tools()) t->startAt(rack::kSponge);
    // Both layers of dirt get their own copies now, while the level is built, rather than at the
    // first stroke of each.
    if (SceneObject* layers = childOf(phone->child(phone::kCover), phone::kCleaningLayer))
        for (fb::ScratchSurface* surface : layers->getComponentsInChildren<fb::ScratchSurface>(true))
            surface->prepare();
    RunState::protectorJob = false;
    placePhone(apple ? poses::kPhoneBackUpAlt : poses::kPhoneScreenUp, poses::kCameraWork);
}

// Unlike the spray and cleaning set-ups, this one calls no tool: the old protector has to come off
// first. The paint surface is prepared all the same, because the sequence reaches the can's place
// after the cloth.
void WorkshopController::setUpProtector() {
    preparePaintAhead();
    RunState::protectorJob = true;
    if (fb::expect(refs.protectorCanvas, "the protector canvas")) {
        // The canvas is moved to the place and size this phone model gives; without a showcase on
        // the phone it keeps its own.
        if (auto* showcase = phone->getComponent<PhoneShowcase>()) {
            refs.protectorCanvas->setPosition(showcase->protectorPosition);
            refs.protectorCanvas->setLocalScale(showcase->protectorScale);
        }
    }
    placePhone(apple ? poses::kPhoneBackUpAlt : poses::kPhoneScreenUp, poses::kCameraOverview);
}

// Has two outcomes: a phone with bottom screws waits for them with the camera on the screws, and
// any other goes straight to the cover step. Phone 0 gets neither and is swapped for another
// phone.
void WorkshopController::setUpRepair() {
    RunState::protectorJob = false;
    setActive(childOf(phone->child(phone::kInstallTriggers), repairComponent), true);
    if (auto* look = phone->getComponent<DamagedLook>()) look->showDamage();
    // Only the turn is set here. The cover step itself must wait while bottom screws still hold
    // the cover, so it is called below just for phones without them.
    if (ToolSequence* t = tools()) t->turn = rack::kCoverStep;
    if (phoneNumber == 0) {
        // Phone 0 takes no repair: a new choice for the same job slot.
        engine().destroy(phone.get());
        // Reset before the new choice, so that a choice which finds no phone leaves null for play
        // to catch and not the destroyed one.
        phone.reset();
        play();
        return;
    }
    // Phones 1 to 4 always take the screw path. For the others the flag keeps its value: phone 7
    // skips the screws unless the flag was set beforehand.
    if (phoneNumber >= phone::kFirstComponent && phoneNumber <= phone::kLastWithBottomScrews)
        bottomScrews = true;
    if (!bottomScrews) {
        callTool(rack::kCoverStep);
        placePhone(apple ? poses::kPhoneScreenUp : poses::kPhoneBackUp, poses::kCameraWork);
        return;
    }
    placePhone(poses::kPhoneBackUp, poses::kCameraBottomScrews);
    armFirstCoverScrew();
}

// Arms just the first screw: its box takes the pointer, its Screw component runs and its hint
// shows. When the screw is missing, nothing is armed.
void WorkshopController::armFirstCoverScrew() {
    SceneObject* screwObject = childOf(phone->child(phone::kCoverScrews), phone::kFirstScrew);
    if (!fb::expect(screwObject, "the phone's first cover screw")) return;
    setBoxEnabled(screwObject, true);
    if (auto* s = screwObject->getComponent<Screw>()) s->setEnabled(true);
    setActive(screwObject->child(phone::kScrewHint), true);
}

void WorkshopController::placePhone(int pose, int cameraPose) {
    if (phone && fb::expect(refs.phonePoses, "the phone poses")) {
        if (SceneObject* at = refs.phonePoses->child(pose)) {
            // A duration of 0 puts the phone in place at once, while the camera below travels to
            // its pose.
            tw::localMove(*phone, at->localPosition(), 0.0f).ease(Ease::InCubic);
            tw::rotateQuaternion(*phone, at->rotation(), 0.0f).ease(Ease::InCubic);
        }
    }
    // Outside the phone check, so the camera still moves when the phone poses are missing.
    if (auto* camera = CameraMover::instance.get()) camera->moveToPose(cameraPose);
}

// --- leaving a level

void WorkshopController::reloadScene() {
    engine().loadSceneAsync(scenes::kMainName);
}

void WorkshopController::restartLevel() {
    // The flag makes chooseLevel rebuild the saved phone and job after the reload.
    RunState::repeatLevel = true;
    playSound(Sound::Click);
    // The reload comes from the end of the loading bar, which calls reloadScene after 2 s.
    if (TitleScreen* screen = title()) screen->showLoading();
    engine().services().ads().showInterstitial();
}

void WorkshopController::nextLevel() {
    // chooseLevel only ever sets this flag, and it survives the reload. Left on, the next level
    // would report the passcode job and open no ticket.
    if (RunState::passcodeLevel) RunState::passcodeLevel = false;
    playSound(Sound::Click);
    if (LevelCompletion* end = completion()) setActive(end->refs.completePanel.get(), false);
    if (TitleScreen* screen = title()) screen->showLoading();
    RunState::leftByNext = true;
    engine().services().ads().showInterstitial();
}

// The callback is moved into the one ad that is shown. In the toast case it is dropped, so a
// caller must not count on being called back.
void WorkshopController::watchRewarded(std::function<void(bool)> onClosed) {
    auto& ads = engine().services().ads();
    if (ads.rewardedVideoAvailable())
        ads.showRewardedVideo(std::move(onClosed));
    else if (ads.rewardedInterstitialAvailable())
        ads.showRewardedInterstitial(std::move(onClosed));
    else if (SettingsMenu* menu = settings())
        menu->showToast(texts::kAdNotAvailable, 1.0f);
}

void WorkshopController::watchAdToSkip() {
    // The ad can close after the scene has been rebuilt, so the callback checks a reference
    // instead of using `this`.
    fb::Ref<WorkshopController> self(this);
    watchRewarded([self](bool rewarded) {
        if (WorkshopController* c = self.get()) c->skipLevel(rewarded);
    });
}

void WorkshopController::skipLevel(bool rewarded) {
    // An ad closed without its reward leaves the level running as it was.
    if (!rewarded) return;
    if (TitleScreen* screen = title()) screen->showLoading();
    // The reload is due after 1 s, ahead of the 2 s the bar needs to fill.
    invoke(&WorkshopController::reloadScene, 1.0f, "reloadScene");
}

void WorkshopController::slideSkipTab(float x) {
    if (refs.skipTab) tw::anchorPosX(*refs.skipTab, x, 3.0f).delay(2.0f).ease(Ease::OutQuad);
}

void WorkshopController::hideSkipTabNow(float parkedX) {
    if (!refs.skipTab) return;
    // The job is done: the tab leaves before the ribbon comes, not five seconds later over it.
    tw::kill(*refs.skipTab);
    tw::anchorPosX(*refs.skipTab, parkedX, 0.3f).ease(Ease::InQuad);
}

void WorkshopController::goHome() {
    if (SettingsMenu* menu = settings()) {
        menu->collapseNow();
        setActive(menu->refs.button.get(), false);
    }
    if (PhoneCustomisation* paint = customisation()) setActive(paint->refs.sprayPanels.get(), false);
    // The two flags work together after the reload: leftByHome keeps start on the title screen,
    // and repeatLevel makes Play bring this same level back. Both must be set before fadeOut,
    // which reloads at once when it sees leftByHome.
    RunState::repeatLevel = true;
    RunState::leftByHome = true;
    playSound(Sound::Click);
    // Component 0 means a job without a repair, the kind that uses the can and the laser, so their
    // sounds are stopped here.
    if (RunState::phoneNameIndex == 0 && RunState::repairComponent == 0) {
        stopSound(Sound::Laser);
        stopSound(Sound::Spray);
    }
    if (LevelCompletion* end = completion())
        if (end->refs.deliverPanel && end->refs.deliverPanel->activeSelf())
            end->refs.deliverPanel->setActive(false);
    // With leftByHome set this call does not fade; it goes straight to reloadScene.
    if (TitleScreen* screen = title()) screen->fadeOut();
    engine().services().ads().showInterstitial();
}

// --- what the mechanics ask

void WorkshopController::callTool(int rackPlace) {
    // Passes the place on without changing the sequence's turn.
    if (ToolSequence* t = tools()) t->call(rackPlace);
}

void WorkshopController::toolDone() {
    if (ToolSequence* t = tools()) t->toolDone();
}

void WorkshopController::showBin() {
    setActive(refs.bin.get(), true);
}

bool WorkshopController::customisationDone() const {
    PhoneCustomisation* paint = customisation();
    return paint && paint->done;
}

void WorkshopController::finishCustomisation() {
    // ToolSequence::call reads this flag and brings no tool for the places after the can, which
    // ends the spray job's chain.
    if (PhoneCustomisation* paint = customisation()) paint->done = true;
}

void WorkshopController::hideSettingsControls() {
    if (SettingsMenu* menu = settings()) {
        setActive(menu->refs.panel.get(), false);
        setActive(menu->refs.button.get(), false);
    }
}

namespace {
// The current phone's showcase: the one on the phone, or the latest made.
PhoneShowcase* showcaseOf(SceneObject* phone) {
    // The phone's own showcase comes first, since the shared instance may belong to another phone;
    // it serves only when this phone has none.
    if (auto* own = componentOf<PhoneShowcase>(phone)) return own;
    return PhoneShowcase::instance.get();
}
}  // namespace

void WorkshopController::repairFinished() {
    // The phone is sent to its end pose before the deliver panel opens; each of the two steps
    // still happens when the other's component is missing.
    if (PhoneShowcase* showcase = showcaseOf(phone.get())) showcase->endOfRepair();
    if (LevelCompletion* end = completion()) end->openDeliverPanel();
}

void WorkshopController::cosmeticJobFinished() {
    if (PhoneShowcase* showcase = showcaseOf(phone.get())) showcase->endOfCosmeticJob();
    if (LevelCompletion* end = completion()) end->openDeliverPanel();
}

}  // namespace fixbench
