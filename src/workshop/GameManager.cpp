/*
 * Runs one phone job of the main scene from the title to the completion panel. start either waits
 * at the title or goes straight to play, which lets LevelGenerate choose job and phone, hands over
 * to one job set-up and fills the job ticket. The set-up flies a tool in; toolsAnimEnd flies it
 * back and starts the next index. Delivery takes a picture, then AfterEffectPnl destroys the
 * phone, advances the job counter and opens the completion panel. Choices that must outlast the
 * scene reload between levels lie in RunState and the statics.
 */
#include "workshop/GameManager.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "game/camera_mover.h"
#include "game/run_state.h"
#include "game/sound_player.h"
#include "platform/audio/audio.h"
#include "platform/core/engine.h"
#include "platform/input/input.h"
#include "platform/paint/paint.h"
#include "platform/physics/collider.h"
#include "platform/render/render_model.h"
#include "platform/schedule/scheduler.h"
#include "platform/services/services.h"
#include "platform/store/settings_store.h"
#include "platform/tween/by_name.h"
#include "platform/tween/fluent.h"
#include "platform/ui/ui.h"
#include "repair/damaged_look.h"
#include "repair/hand_tool.h"
#include "repair/part_drag.h"
#include "repair/placement_hint.h"
#include "repair/screen_protector.h"
#include "repair/screw.h"
#include "repair/scrub_surface.h"
#include "repair/sticker_holder.h"
#include "promo/screenshot_share.h"
#include "workshop/AnimationsHandler.h"

namespace fixbench {

using fb::Ease;
using fb::LoopType;
using fb::SceneObject;
using fb::Vec3;
namespace tw = fb::tw;
namespace tween = fb::tween;

fb::Ref<GameManager> GameManager::current;
// Static, so the drawn order carries on across scene loads; LevelGenerate takes phones from the
// front.
std::deque<fb::TemplateRef> GameManager::phoneTemplateQueue;
// -1 stands for no request. start uses up a requested job and LevelGenerate a requested phone,
// each going back to -1 once used, so a request holds for one level.
int GameManager::requestedJob = -1;
int GameManager::requestedPhone = -1;

namespace {

void click() {
    playSound(Sound::Click);
}

// The number a phone template's instance name stands for: "(Clone)" removed, blanks trimmed, read
// as a decimal integer; 0 when it is not one.
int phoneNumberOf(std::string name) {
    // 7 is the length of "(Clone)". The loop also clears a name that carries the mark more than
    // once: " 12(Clone)(Clone)" becomes " 12", and the trimming below makes it "12".
    for (size_t at; (at = name.find("(Clone)")) != std::string::npos;) name.erase(at, 7);
    auto notSpace = [](unsigned char c) { return !std::isspace(c); };
    name.erase(name.begin(), std::find_if(name.begin(), name.end(), notSpace));
    // base() of the reverse iterator points just behind the last character that is no blank, which
    // is where the erasing must begin.
    name.erase(std::find_if(name.rbegin(), name.rend(), notSpace).base(), name.end());
    int value = 0;
    auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), value);
    // from_chars stops at the first character that is no digit, so "12b" reads 12 but ends early
    // and gives 0. A result of 0 can therefore mean phone 0 or an unreadable name.
    if (ec != std::errc() || end != name.data() + name.size()) return 0;
    return value;
}

// A decimal object name (sticker buttons are named by their sprite number); -1 when it is not one.
int decimalName(const std::string& name) {
    int value = 0;
    auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), value);
    // Failure is -1 here, not 0, because 0 is a valid sprite number.
    if (ec != std::errc() || end != name.data() + name.size() || name.empty()) return -1;
    return value;
}

// Passes null through, so the result of a child lookup can be handed in unchecked; the object
// whose child is looked up must still exist.
template <class T>
T* componentOf(SceneObject* o) {
    return o ? o->getComponent<T>() : nullptr;
}

void setColliderEnabled(SceneObject* o, bool on) {
    if (auto* c = componentOf<fb::BoxCollider>(o)) c->setEnabled(on);
}

// Compares with exactly 1, the scale settingPanelAnim(1) ends at; a panel halfway through its
// tween does not count as down.
bool panelDown(SceneObject* panel) {
    return panel && panel->localScale().y == 1.0f;
}

}  // namespace

// --- start-up

void GameManager::awake() {
    fb::Engine& e = engine();
    current = this;
    e.settings().setString("stiker", "");
    // Runs on the first start only: the flag is cleared at the end of the block. The ads object
    // outlives scene loads, so creating it on a later load would leave two.
    if (RunState::firstMainSceneStart) {
        if (Ads) {
            SceneObject& ads = e.instantiate(Ads);
            e.dontDestroyOnLoad(ads);
        }
        if (musicTemplate) e.instantiate(musicTemplate);
        e.services().analytics().initialise();
        RunState::firstMainSceneStart = false;
    }
    Setting();
    RunState::settingsPopupOpen = false;
    fillTextTables();
    // Only marks the need. start does the drawing, before it can reach play.
    if (phoneTemplateQueue.empty()) RunState::refillPhoneQueue = true;
}

void GameManager::onDestroy() {
    // The manager of a newly loaded scene may already be `current`; it must not be cleared by the
    // old one's end.
    if (current.get() == this) current.reset();
}

// Has to run before the ticket and the completion text are made: both draw a random index from the
// size of these tables and rely on their not being empty.
void GameManager::fillTextTables() {
    appreciationTextValues = {"Good Job!",   "Amazing!",  "Brilliant!",   "Awesome!",
                              "Incredible!", "Stunning!", "Spectacular!", "Fantastic!"};
    phoneNames = {"GE1", "GE2",  "GE3", "GE4", "GE5", "GE6", "GE7", "GE8",
                  "GE9", "GE10", "11",  "12",  "13",  "14",  "15"};
    firstNames = {"Karen", "Isabell", "Rose", "Jasmine", "Allison", "Jim", "Henry", "Bob", "Terry", "Rock"};
    lastNames = {"Wayne",    "Howard", "Bogard",   "Cranell", "Kent",
                 "Tennyson", "Stark",  "Corleone", "Isabish", "Shelby"};
}

void GameManager::fillQueue() {
    // Every template once in random order: up to 15 draws per slot for one not queued yet; the
    // 15th draw is taken as it comes.
    const int n = int(phoneTemplates.size());
    auto& rng = engine().services().random();
    for (int slot = 0; slot < n; ++slot) {
        fb::TemplateRef pick;
        // The check looks at the whole queue. With 15 templates and one of them left, all 15 draws
        // miss it about 36 times in 100, so a phone can come twice and another not at all in that
        // round.
        for (int draw = 0; draw < 15; ++draw) {
            pick = phoneTemplates[size_t(rng.range(0, n))];
            if (std::find(phoneTemplateQueue.begin(), phoneTemplateQueue.end(), pick) ==
                phoneTemplateQueue.end())
                break;
        }
        phoneTemplateQueue.push_back(pick);
    }
}

void GameManager::start() {
    engine().input().multiTouchEnabled = false;
    // Must come before any call of play, since LevelGenerate takes its phone from this queue.
    if (RunState::refillPhoneQueue) {
        fillQueue();
        RunState::refillPhoneQueue = false;
    }
    logoAnim();
    RunState::resetLevelCounters();
    // A requested job overrides the counter and skips the title. It is cleared before play so that
    // the next load of the scene goes by the counter again.
    if (requestedJob >= 0) {
        RunState::jobCounter = requestedJob;
        requestedJob = -1;
        play();
        return;
    }
    // After the first job a reload leads straight into the next one. The title is shown at job 0
    // or when the player came back through Back.
    if (RunState::jobCounter > 0 && !RunState::leftByHome) {
        play();
        return;
    }
    if (playBtn) {
        tw::scale(*playBtn, Vec3(1.15f), 0.5f).from().ease(Ease::Linear).loops(-1, LoopType::Yoyo);
    }
}

void GameManager::logoAnim() {
    if (Logo) tw::anchorPosY(*Logo, 31.0f, 3.0f).ease(Ease::OutBounce);
}

// --- level choice

void GameManager::playBtnFunc() {
    click();
    // With fewer than three completed levels the button loads scene 1 and this manager starts no
    // job.
    if (RunState::completedLevels() < 3)
        engine().loadScene(1);
    else
        play();
}

void GameManager::play() {
    // Must be cleared before hideLoadingBar, which would otherwise reload the scene instead of
    // fading the title out.
    RunState::leftByHome = false;
    hideLoadingBar();
    auto& services = engine().services();
    services.analytics().designEvent(services.app().productName() +
                                     ":Level_Start:" + std::to_string(RunState::completedLevels()));
    if (settingPanel) {
        Vec3 s = settingPanel->localScale();
        // The panel is folded by hand here, so isHidden is set to match just below;
        // settingsBtnFunc reads that flag to decide whether to open or close.
        settingPanel->setLocalScale({s.x, 0.0f, s.z});
    }
    isHidden = true;
    LevelGenerate();
    // Without a phone the title objects stay and no job is set up; the set-ups below use Player
    // unchecked and rely on this return.
    if (!Player) return;
    if (titleObjects) titleObjects->setActive(false);
    // Off only for the fade: closingTitlePanel turns the button on again when the title is gone.
    if (SettinBtn) SettinBtn->setActive(false);
    RunState::phoneNumber = currentMobileIndex;
    // Phones named 10 to 14 get their own poses in the job set-ups and another device name on the
    // ticket. Phone 9 keeps the flag as it was.
    if (RunState::phoneNumber >= 10 && RunState::phoneNumber <= 14) IsIphone = true;

    if (component != 0) {
        // A repair drawn for phone 0 destroys that phone and plays again inside RepairLvl; this
        // call then goes on with the replacement (its ticket is filled a second time, as before).
        RepairLvl();
    } else {
        SceneObject* body = Player->child(0);
        if (body) {
            if (auto* m = body->getComponent<PartDrag>()) engine().destroy(m);
            // comp0Child picks both the layer of the body to show and the set-up below: 0 is
            // spraying, 1 cleaning, anything else the protector.
            if (SceneObject* layer = body->child(comp0Child)) layer->setActive(true);
        }
        if (comp0Child == 1)
            SoapLvl();
        else if (comp0Child != 0)
            ProtectorLvl();
        else
            sprayLvl();
    }
    isReportOpen = true;
    // A passcode level has no ticket.
    if (!RunState::passcodeLevel) {
        reportGeneration();
        reportStartAnim();
    }
}

void GameManager::LevelGenerate() {
    fb::Engine& e = engine();
    auto instantiatePhone = [&](const fb::TemplateRef& t) {
        if (t) Player = &e.instantiate(t);
    };
    // A repeat restores component, phone and layer from RunState instead of drawing, and clears
    // the flag so that the next level is drawn anew. The queue is not touched.
    if (RunState::repeatLevel) {
        component = RunState::repairComponent;
        currentMobile = RunState::phoneNameIndex;
        if (RunState::passcodeLevel) {
            if (!codePhoneTemplates.empty()) instantiatePhone(codePhoneTemplates[0]);
        } else if (RunState::phoneNumber >= 0 && size_t(RunState::phoneNumber) < phoneTemplates.size()) {
            // The phone's name number serves as its index in phoneTemplates. A template named 7
            // must therefore stand at index 7, or a repeat would bring a different phone.
            instantiatePhone(phoneTemplates[size_t(RunState::phoneNumber)]);
        }
        comp0Child = RunState::cosmeticLayer;
        RunState::repeatLevel = false;
    } else if (RunState::jobCounter == 3) {
        // Job 3 is the passcode level on its own phone. The return skips the naming and the saving
        // of the choice below, so RunState is filled here.
        if (!codePhoneTemplates.empty()) instantiatePhone(codePhoneTemplates[0]);
        RunState::passcodeLevel = true;
        RunState::repairComponent = 0;
        RunState::cosmeticLayer = 0;
        return;
    } else {
        // The counter decides the kind of job: 0, 4 and 7 spray, 1 and 6 clean, 5 and 8 fit a
        // protector.
        switch (RunState::jobCounter) {
            case 0:
            case 4:
            case 7:
                comp0Child = 0;
                break;
            case 1:
            case 6:
                comp0Child = 1;
                break;
            case 5:
            case 8:
                comp0Child = 2;
                break;
            // With the counter running up to 9, these are jobs 2 and 9. After a repair of
            // component 3 the draw repeats until it gives 1, 2 or 4; three choices remain, so the
            // loop comes to an end.
            default:
                // A repair: a random component, never the one of the level before.
                do component = e.services().random().range(1, 5);
                while (component == RunState::repairComponent);
                break;
        }
        // Kept so that a repeat finds the same layer again.
        RunState::cosmeticLayer = comp0Child;
        // The queue can run out in the middle of a run (a repair on phone 0 takes a second phone,
        // skips take phones without completing): refill it so that a level always gets a phone.
        if (phoneTemplateQueue.empty()) fillQueue();
        // A valid requested phone is taken without touching the queue, so the phone at its front
        // waits for the next level.
        if (requestedPhone >= 0 && size_t(requestedPhone) < phoneTemplates.size()) {
            instantiatePhone(phoneTemplates[size_t(requestedPhone)]);
            requestedPhone = -1;
        } else if (!phoneTemplateQueue.empty()) {
            fb::TemplateRef next = phoneTemplateQueue.front();
            // A phone is used up when it is taken, not when its job is completed; a skipped level
            // does not bring it back.
            phoneTemplateQueue.pop_front();
            instantiatePhone(next);
        }
    }
    if (!Player) return;
    std::string name = Player->name();
    for (size_t at; (at = name.find("(Clone)")) != std::string::npos;) name.erase(at, 7);
    Player->setName(name);
    // Needs the name as the template gave it: an instance "7(Clone)" is now named "7" and gives
    // index 7.
    currentMobileIndex = phoneNumberOf(Player->name());
    currentMobile = 0;
    RunState::phoneNameIndex = 0;
    // Serves two readers: a repeat restores it, and the next repair draw avoids it.
    RunState::repairComponent = component;
    e.settings().setInt("CurrentComponent", component);
    e.settings().setInt("CurrentMobile", currentMobile);
}

// --- job set-ups

void GameManager::sprayLvl() {
    // Phones 5 to 14 get the glitter palette, child 1 of the spray panel; the others get the plain
    // colours in child 0.
    useGliterColor = currentMobileIndex >= 5 && currentMobileIndex <= 14;
    if (sprayLevelPanel) selectColorPanel = sprayLevelPanel->child(useGliterColor ? 1 : 0);
    // toolsIndex must name the tool that is started, because toolsAnimEnd counts on from it.
    // Spraying thus goes through tools 0, 1 and 2.
    toolsIndex = 0;
    toolsAnimStart(0);
    RunState::protectorJob = false;
    if (SceneObject* body = Player->child(0))
        if (SceneObject* layer = body->child(0))
            if (SceneObject* sticker = layer->child(0)) sticker->setActive(false);
    PlayerPosition(IsIphone ? 3 : 2, 4);
}

void GameManager::SoapLvl() {
    // Cleaning begins at tool 8, and toolsAnimEnd carries on with 9; both have a ScrubSurface
    // switched on in toolsAnimStart.
    toolsIndex = 8;
    toolsAnimStart(8);
    RunState::protectorJob = false;
    PlayerPosition(IsIphone ? 5 : 3, 4);
}

void GameManager::ProtectorLvl() {
    // toolsAnimEnd reads this flag after tool 1 to choose between a new protector and the colour
    // palette. No tool is started here.
    RunState::protectorJob = true;
    if (ProtectHandlerCanvas) {
        // The place and size of the protector differ by phone model, so they come from the phone's
        // own handler.
        if (auto* handler = Player->getComponent<AnimationsHandler>()) {
            ProtectHandlerCanvas->setPosition(handler->ProtectorPosition);
            ProtectHandlerCanvas->setLocalScale(handler->ProtectorScale);
        }
    }
    PlayerPosition(IsIphone ? 5 : 3, 1);
}

void GameManager::RepairLvl() {
    RunState::protectorJob = false;
    // Child 11 of the phone holds one trigger per component, so component serves directly as the
    // child index.
    if (SceneObject* triggers = Player->child(11))
        if (SceneObject* trigger = triggers->child(component)) trigger->setActive(true);
    if (auto* texture = Player->getComponent<DamagedLook>()) texture->showDamage();
    toolsIndex = 5;
    // Phone 0 is not repaired. Its queue entry is already used, so the nested play moves on to
    // another one, and repairComponent holds the component just discarded, which the new draw
    // avoids. Player is emptied first so that the check in play cannot take the old phone for a
    // new one.
    if (currentMobileIndex == 0) {
        engine().destroy(Player.get());
        Player.reset();
        play();
        return;
    }
    // On phones 1 to 4 a cover screw comes first: it is armed below, and tool 5 is not started
    // from here.
    if (currentMobileIndex >= 1 && currentMobileIndex <= 4) ButtomScrew = true;
    if (!ButtomScrew) {
        toolsAnimStart(5);
        PlayerPosition(IsIphone ? 3 : 2, 4);
        return;
    }
    PlayerPosition(2, 0);
    if (SceneObject* holder = Player->child(8)) armCoverScrew(holder->child(0));
}

// Makes one screw ready for use: its collider, its Screw behaviour and the hint in child 1 go on
// together. Whatever the object lacks is left out.
void GameManager::armCoverScrew(SceneObject* screwObject) {
    if (!screwObject) return;
    setColliderEnabled(screwObject, true);
    if (auto* s = screwObject->getComponent<Screw>()) s->setEnabled(true);
    if (SceneObject* hint = screwObject->child(1)) hint->setActive(true);
}

void GameManager::PlayerPosition(int Child, int cameraIndex) {
    if (Player && PlayerPositions) {
        if (SceneObject* pose = PlayerPositions->child(Child)) {
            // At zero seconds the tween puts the phone into its pose without a visible move, and
            // the easing has nothing to shape.
            tw::localMove(*Player, pose->localPosition(), 0.0f).ease(Ease::InCubic);
            tw::rotateQuaternion(*Player, pose->rotation(), 0.0f).ease(Ease::InCubic);
        }
    }
    // The camera moves even when the phone or its pose is missing.
    if (auto* cams = CameraMover::instance.get()) cams->moveToPose(cameraIndex);
}

// --- title screen and loading

void GameManager::hideLoadingBar() {
    // Back ends here too: with leftByHome set the scene is loaded again, and the title is not
    // faded.
    if (RunState::leftByHome) {
        LoadScene();
        return;
    }
    // Fades the title from 1 to 0 in half a second. Its completion reaches closingTitlePanel
    // through showColorPanel, which brings the back and settings buttons.
    tween::valueTo(*this, 1.0f, 0.0f,
                   tween::Args{.time = 0.5f, .ease = Ease::OutExpo}
                       .onUpdate(this, &GameManager::hideTitlePanel, "hideTitlePanel")
                       .onComplete(this, &GameManager::showColorPanel, "showColorPanel"));
}

void GameManager::hideTitlePanel(float newValue) {
    if (TitlePanel)
        if (auto* group = TitlePanel->getComponent<fb::CanvasGroup>()) group->alpha = newValue;
}

void GameManager::showColorPanel() {
    closingTitlePanel();
}

void GameManager::closingTitlePanel() {
    if (TitlePanel) TitlePanel->setActive(false);
    if (BackBtn) BackBtn->setActive(true);
    if (SettinBtn) SettinBtn->setActive(true);
}

void GameManager::loading() {
    if (TitlePanel) {
        TitlePanel->setActive(true);
        if (auto* group = TitlePanel->getComponent<fb::CanvasGroup>()) group->alpha = 1.0f;
    }
    if (titleObjects) titleObjects->setActive(false);
    if (loadingBar) loadingBar->setActive(true);
    // The bar is a timed animation and does not measure loading: it fills for 2 s, and the scene
    // load begins when it ends.
    tween::valueTo(*this, 0.0f, 1.0f,
                   tween::Args{.time = 2.0f, .ease = Ease::OutExpo}
                       .onUpdate(this, &GameManager::updateLoadingAmount, "updateLoadingAmount")
                       .onComplete(this, &GameManager::LoadScene, "LoadScene"));
}

void GameManager::updateLoadingAmount(float newValue) {
    if (loadingBar)
        if (auto* fill = componentOf<fb::Image>(loadingBar->child(0))) fill->fillAmount = newValue;
}

void GameManager::LoadScene() {
    engine().loadSceneAsync("MainScene");
}

void GameManager::ReStartLevel() {
    // Must be set before the scene loads again, since LevelGenerate in the new scene reads it to
    // restore this job and phone.
    RunState::repeatLevel = true;
    click();
    loading();
    engine().services().ads().showInterstitial();
}

void GameManager::NextLvl() {
    // Left set, the flag would make play withhold the ticket of the next level. The job counter
    // needs no step here; AfterEffectPnl has already advanced it.
    if (RunState::passcodeLevel) RunState::passcodeLevel = false;
    click();
    if (LvlCompletePnl) LvlCompletePnl->setActive(false);
    loading();
    RunState::leftByNext = true;
    engine().services().ads().showInterstitial();
}

// Prefers a rewarded video, then a rewarded interstitial. With neither ready the player gets a
// toast and the callback is not called, so callers must not wait for it.
void GameManager::watchRewarded(void (GameManager::*callback)(bool)) {
    auto& ads = engine().services().ads();
    fb::Ref<GameManager> self(this);
    // The ad can end after this scene is gone; the Ref turns such a late answer into nothing.
    auto deliver = [self, callback](bool earned) {
        if (GameManager* gm = self.get()) (gm->*callback)(earned);
    };
    if (ads.rewardedVideoAvailable())
        ads.showRewardedVideo(deliver);
    else if (ads.rewardedInterstitialAvailable())
        ads.showRewardedInterstitial(deliver);
    else
        showToast("Ad not Available !", 1.0f);
}

void GameManager::WatchAdToSkipLevel() {
    watchRewarded(&GameManager::SkipLevel);
}

void GameManager::SkipLevel(bool isDone) {
    if (!isDone) return;
    loading();
    invoke(&GameManager::LoadScene, 1.0f, "LoadScene");
}

// Slides the button sideways after a wait of 2 s: closeReportPanel brings it in with 0,
// openMobilePnl sends it out with -350.
void GameManager::skiplevelbtnAnim(float value) {
    if (skiplevelBtn) tw::anchorPosX(*skiplevelBtn, value, 3.0f).delay(2.0f).ease(Ease::OutQuad);
}

void GameManager::Back() {
    if (settingPanel) {
        Vec3 s = settingPanel->localScale();
        settingPanel->setLocalScale({s.x, 0.0f, s.z});
    }
    if (SettinBtn) SettinBtn->setActive(false);
    if (sprayLevelPanel) sprayLevelPanel->setActive(false);
    // Both flags must be set before hideLoadingBar, which sees leftByHome and reloads. In the new
    // scene start then stays at the title, and repeatLevel keeps the same job for the next play.
    RunState::repeatLevel = true;
    RunState::leftByHome = true;
    click();
    // With no component to repair this was a customising job, whose laser or spray sound may still
    // be running.
    if (RunState::phoneNameIndex == 0 && RunState::repairComponent == 0) {
        stopSound(Sound::Laser);
        stopSound(Sound::Spray);
    }
    if (mobilePnl && mobilePnl->activeSelf()) mobilePnl->setActive(false);
    hideLoadingBar();
    engine().services().ads().showInterstitial();
}

// --- tool sequence

void GameManager::toolsAnimStart(int index) {
    if (!tools || !Player) return;
    SceneObject* body = Player->child(0);
    if (index == 2) {
        if (body)
            if (auto* surface = body->getComponent<fb::PaintableSurface>()) surface->setEnabled(true);
        // The brush must be found before ShiftToGliterColor, which writes the chosen texture into
        // it.
        if (SceneObject* sprayTool = tools->child(2))
            paintSphere = componentOf<fb::PaintBrush>(sprayTool->child(1));
        if (useGliterColor) ShiftToGliterColor(0);
    } else if (index == 1) {
        // Ends the fading of tool 0 as tool 1 takes over.
        if (SceneObject* first = tools->child(0))
            if (auto* fade = componentOf<fb::GradualFade>(first->child(0))) fade->setEnabled(false);
    } else {
        ScreenProtector* protector = ScreenProtector::current.get();
        // Stops the chain that toolsAnimEnd would otherwise continue. When painting ends without a
        // sticker, tool 2 flies back and index 3 is asked for 0.8 s later; customizationDone is
        // set by then, and no tool comes.
        if (customizationDone || (protector && protector->screenCleaned)) return;
        if (index == 8 || index == 9) {
            if (auto* scratch = componentOf<ScrubSurface>(tools->child(index))) scratch->setEnabled(true);
        } else if (index == 5) {
            if (tray) tray->setActive(true);
            if (Lcolider) Lcolider->setActive(true);
            if (RColider) RColider->setActive(true);
            if (auto* hint = PlacementHint::instance.get()) {
                hint->show();
                hint->swingOverCover();
            }
            setColliderEnabled(body, true);
            return;
        }
    }
    SceneObject* tool = tools->child(index);
    if (!tool) return;
    _go = tool;
    // Kept for toolsAnimEnd, which flies the tool back here. It must be read before the tweens
    // below begin to move the tool.
    _originalPosition = tool->position();
    if (auto* movement = tool->getComponent<HandTool>()) {
        movement->setEnabled(true);
        movement->cover = body;
    }
    // The last child of tools marks the place where a tool is presented. A new tool must be put
    // before it, or the tools would fly to the wrong spot.
    SceneObject* presentation = tools->child(tools->childCount() - 1);
    if (!presentation) return;
    Vec3 p = presentation->position();
    float dx = tool->compareTag("LaserGun") ? 0.03f : 0.0f;
    // The tool goes sideways for 0.75 s and then in depth and height together, so it is in place
    // after 1.5 s.
    tw::moveX(*tool, p.x + dx, 0.75f).ease(Ease::OutQuad);
    tw::moveZ(*tool, p.z, 0.75f).delay(0.75f).ease(Ease::OutQuad);
    tw::moveY(*tool, p.y + 0.05f, 0.75f).delay(0.75f).ease(Ease::OutQuad);
}

// Flies the tool back in the reverse order, depth and height first and then sideways, and starts
// the next index once it is home after 0.8 s.
void GameManager::toolsAnimEnd() {
    if (emoji && !emojiTexture.empty()) {
        const auto& tex =
            emojiTexture[size_t(engine().services().random().range(0, int(emojiTexture.size())))];
        emoji->sprite = fb::spriteFromTexture(tex);
        emoji->play();
    }
    playSound(Sound::EmojiPop);

    SceneObject* tool = _go.get();
    // Where no tool was flown in there is nothing to bring back, and the chain does not go on.
    if (!tool) return;
    fb::Ref<GameManager> self(this);
    tw::moveZ(*tool, _originalPosition.z, 0.4f).ease(Ease::OutQuad);
    tw::moveY(*tool, _originalPosition.y, 0.4f).ease(Ease::OutQuad);
    tw::moveX(*tool, _originalPosition.x, 0.4f).delay(0.4f).ease(Ease::OutQuad).onComplete([self] {
        if (GameManager* gm = self.get()) {
            // Counted up only when the tool is home, so the test of toolsIndex further down still
            // sees the tool that has just ended.
            gm->toolsIndex += 1;
            gm->toolsAnimStart(gm->toolsIndex);
        }
    });

    if (toolsIndex == 1) {
        if (RunState::protectorJob) {
            if (ScreenProtector* protector = ScreenProtector::current.get()) {
                protector->bringNewProtector();
                // Set before the flight back ends, so the check in toolsAnimStart already knows of
                // the clean screen.
                protector->screenCleaned = true;
            }
            // Index 2 has its own branch in toolsAnimStart and does not look at screenCleaned, so
            // the spray tool would still fly in. Inactive, it is not seen.
            if (SceneObject* sprayTool = tools ? tools->child(2) : nullptr) sprayTool->setActive(false);
        } else {
            // Chooses the first colour before the palette is shown, so there is a selected button
            // from the start.
            initialColorAssign();
            if (selectColorPanel) selectColorPanel->setActive(true);
            if (PaintDoneBtn) PaintDoneBtn->setActive(true);
        }
    }
}

void GameManager::binColliderHandler() {
    if (binCollider) binCollider->setActive(true);
}

// --- job ticket

void GameManager::reportGeneration() {
    if (!reportGenerator || !Player) return;
    SceneObject* card = reportGenerator->child(0);
    // The text fields are children 0 to 4 of the card's child 6: device, model, task, customer and
    // date. A missing field is skipped without shifting the others.
    SceneObject* fields = card ? card->child(6) : nullptr;
    if (!fields) return;
    auto field = [&](int i) { return componentOf<fb::Text>(fields->child(i)); };
    auto& rng = engine().services().random();

    if (auto* t = field(0)) t->text = IsIphone ? "ApplePhone" : "AndroidPhone";
    if (auto* t = field(1))
        t->text = currentMobile >= 0 && size_t(currentMobile) < phoneNames.size()
                      ? phoneNames[size_t(currentMobile)]
                      : "";
    if (auto* t = field(2)) {
        if (component >= 1 && component <= 4) {
            // The component number is also the child index of the part on the phone. With
            // component 2 and a child 2 named "Battery" the line reads "Battery Replacement".
            SceneObject* part = Player->child(component);
            t->text = (part ? part->name() : std::string()) + " Replacement";
        } else if (comp0Child == 0) {
            t->text = "Needs Color";
        } else if (comp0Child == 1) {
            t->text = "Clean Mobile";
        } else {
            t->text = "Needs a new Protector";
        }
    }
    if (auto* t = field(3)) {
        // First and last name are drawn apart, so the two tables of ten give 100 different
        // customers.
        const std::string& first = firstNames[size_t(rng.range(0, int(firstNames.size())))];
        const std::string& last = lastNames[size_t(rng.range(0, int(lastNames.size())))];
        t->text = first + " " + last;
    }
    if (auto* t = field(4)) t->text = engine().services().clock().format("M/d/yyyy");
}

void GameManager::reportStartAnim() {
    if (!reportGenerator) return;
    reportGenerator->setActive(true);
    tw::scale(*reportGenerator, 1.0f, 0.25f).delay(0.2f).ease(Ease::InOutBounce);
}

void GameManager::reportEndAnim() {
    SceneObject* card = reportGenerator ? reportGenerator->child(0) : nullptr;
    if (!card) return;
    fb::Ref<GameManager> self(this);
    // The ticket is switched off only after the card has shrunk; closing it at once would cut the
    // animation off.
    tw::scale(*card, 0.0f, 0.25f).ease(Ease::InOutCubic).onComplete([self] {
        if (GameManager* gm = self.get()) gm->closeReportPanel();
    });
}

void GameManager::closeReportPanel() {
    if (reportGenerator) reportGenerator->setActive(false);
    isReportOpen = false;
    // The skip button comes in only after the ticket is read and closed.
    skiplevelbtnAnim(0.0f);
}

// --- delivery and completion

void GameManager::openMobilePnl() {
    if (DirectionLight) tw::rotate(*DirectionLight, {35, 190, -48}, 2.0f).delay(1.0f).ease(Ease::Linear);
    // Open_Panel has the frame at full size after 0.8 s, so with a delay of 2 s its inner part
    // pops up well after the frame stands.
    if (mobilePnl)
        if (SceneObject* frame = mobilePnl->child(0)) scaleUp(frame->child(0), 2.0f);
    skiplevelbtnAnim(-350.0f);
    if (backgroundPnl) backgroundPnl->setActive(true);
    if (SettinBtn) SettinBtn->setActive(false);
    if (BackBtn) BackBtn->setActive(false);
    if (particles) {
        particles->setActive(true);
        particles->setLocalScale(Vec3(0.23f));
    }
    Open_Panel(mobilePnl.get());
}

void GameManager::scaleUp(SceneObject* a, float dly) {
    if (a) tw::scale(*a, 1.1f, 0.3f).delay(dly).ease(Ease::Spring);
}

// Expects the visible frame as child 0 of the panel. The panel object is switched on at once, and
// the frame grows after half a second.
void GameManager::Open_Panel(SceneObject* Panel) {
    if (!Panel) return;
    Panel->setActive(true);
    if (SceneObject* frame = Panel->child(0))
        tw::scale(*frame, 1.1f, 0.3f).delay(0.5f).ease(Ease::InOutBounce);
    if (settingPanel)
        if (auto* image = settingPanel->getComponent<fb::Image>())
            tw::fade(*image, 1.0f, 1.0f).ease(Ease::OutQuad);
}

void GameManager::DeliverMobileBtn() {
    if (tray) tray->setActive(false);
    // Hidden before the capture at the end of this frame, so that this panel does not cover the
    // phone in the picture.
    if (mobilePnl) mobilePnl->setActive(false);
    OpenCompletePnl();
    // Takes the picture in this very frame, while the phone still exists; AfterEffectPnl destroys
    // it later.
    startRoutine(GetScreenshot());
}

void GameManager::OpenCompletePnl() {
    // jobCounter still holds the job just done. The rating is asked for at job 3, not after the
    // first level of a run and not once rated; closeRateUsPanel then carries on to AfterEffectPnl.
    if (RunState::jobCounter == 3 && !RunState::noLevelCompletedYet && !RunState::rated)
        openRateUsPanel();
    else
        invoke(&GameManager::AfterEffectPnl, 1.0f, "AfterEffectPnl");
    // Cleared after the test above, so the first completed level still counts as the first there.
    RunState::noLevelCompletedYet = false;
}

fb::Routine GameManager::GetScreenshot() {
    // Waits until the frame is fully drawn; reading earlier would give an unfinished picture.
    co_await fb::EndOfFrame{};
    fb::Engine& e = engine();
    const int w = e.screenWidth();
    const int h = e.screenHeight();
    // On a screen of 1000 by 2000 this is a rectangle at (100, 640), 800 wide and 900 high.
    fb::PixelRect rect{int(w * 0.1f), int(h * 0.32f), int(w * 0.8f), int(h * 0.45f)};
    fb::Ref<GameManager> self(this);
    e.services().capture().requestCapture(
        rect, [self, rect](const std::vector<uint8_t>& rgba, int cw, int ch) {
            // The answer can arrive after the scene is gone, hence the check.
            GameManager* gm = self.get();
            if (!gm) return;
            // The picture keeps the asked size; what the screen could give goes at its lower left.
            auto tex = std::make_shared<fb::Texture>("levelEndSS", rect.width, rect.height);
            // Pixels the capture does not cover stay fully transparent.
            std::fill(tex->rgba.begin(), tex->rgba.end(), uint8_t(0));
            for (int y = 0; y < std::min(ch, rect.height); ++y)
                for (int x = 0; x < std::min(cw, rect.width); ++x) {
                    // The rows of the capture are cw pixels long, not rect.width, at 4 bytes a
                    // pixel. With cw 100 the pixel x 3, y 2 starts at byte 812.
                    const uint8_t* src = &rgba[(size_t(y) * cw + x) * 4];
                    // Shifts a shorter capture to the bottom. With 900 rows asked for and 880
                    // given, row 0 lands in row 20 and the top 20 rows stay clear.
                    uint8_t* dst = tex->pixel(x, rect.height - ch + y);
                    std::copy(src, src + 4, dst);
                }
            tex->touch();
            if (gm->levelEndSS) gm->levelEndSS->texture = tex;
        });
}

void GameManager::callSS() {
    startRoutine(GetScreenshot());
}

// Ends the job. It runs by a delayed call, either from OpenCompletePnl or after the rating panel
// closes, and it counts the level, so it must run once per job.
void GameManager::AfterEffectPnl() {
    if (Player) {
        engine().destroy(Player.get());
    }
    startsAnim();
    addNextLvlCountert();
    Open_Panel(LvlCompletePnl.get());
    playSound(Sound::Completion);
    auto& services = engine().services();
    // Sent before the count goes up, so it bears the same number as the Level_Start event of this
    // level.
    services.analytics().designEvent(services.app().productName() +
                                     ":Level Complete:" + std::to_string(RunState::completedLevels()));
    RunState::setCompletedLevels(RunState::completedLevels() + 1);
    CompletePanelAnim();
}

void GameManager::addNextLvlCountert() {
    if (RunState::holdJobCounter) return;
    // Goes from 0 up to 9 and then back to 1: 8 gives 9, and 9 gives 1. Job 0 thus comes only at
    // the very beginning of a run.
    RunState::jobCounter = RunState::jobCounter <= 8 ? RunState::jobCounter + 1 : 1;
}

void GameManager::startsAnim() {
    if (!stars) return;
    // Each star starts delayBetweenAnimations later than the one before; the first starts at once.
    for (int i = 0; i < stars->childCount(); ++i)
        tw::scale(*stars->child(i), 1.0f, 0.3f)
            .delay(float(i) * delayBetweenAnimations)
            .ease(Ease::InOutBounce);
}

// Starts a chain in which one tween's end begins the next: the banner stands after 1.5 s, the
// praise grows for 2 s, and the buttons follow at about 3.5 s.
void GameManager::CompletePanelAnim() {
    if (!LevelCompleteBanner) return;
    fb::Ref<GameManager> self(this);
    tw::scale(*LevelCompleteBanner, 1.0f, 0.5f).delay(1.0f).ease(Ease::InOutBounce).onComplete([self] {
        if (GameManager* gm = self.get()) gm->levelCompleteTextAnim(gm->LevelCompleteText.get());
    });
}

void GameManager::levelCompleteTextAnim(SceneObject* circle) {
    if (circle) {
        // 90 full turns at 20 degrees per second.
        constexpr float kTurns = 90.0f;
        constexpr float kDegreesPerSecond = 20.0f;
        // 90 turns are 32400 degrees, which take 1620 s at this speed. The 27 minutes make the
        // spin look endless without a loop.
        tw::localRotate(*circle, {0, 0, kTurns * 360.0f}, kTurns * 360.0f / kDegreesPerSecond,
                        fb::RotateMode::AddLocal)
            .ease(Ease::Linear);
    }
    // Outside the check, so the praise and the buttons still come when there is no circle to turn.
    levelCompleteAppreciationAnim();
}

void GameManager::circleRotate() {
    levelCompleteTextAnim(LevelCompleteText.get());
}

void GameManager::levelCompleteAppreciationAnim() {
    if (!appreciationText) return;
    appreciationText->text = appreciationTextValues[size_t(
        engine().services().random().range(0, int(appreciationTextValues.size())))];
    SceneObject& line = appreciationText->object();
    fb::Ref<GameManager> self(this);
    // The buttons hang on this completion; without it the player would get no way on from the
    // panel.
    tw::scale(line, 1.0f, 2.0f).ease(Ease::InOutBack).onComplete([self] {
        if (GameManager* gm = self.get()) gm->levelCompleteBtnAnim();
    });
    if (auto* rect = line.getComponent<fb::RectTransform>())
        tw::anchorPosY(*rect, 600.0f, 0.75f).ease(Ease::InOutBack);
}

void GameManager::levelCompleteBtnAnim() {
    // The praise makes room before the buttons grow.
    appreciationTextOff();
    if (!bottomBtns) return;
    for (int i = 0; i < bottomBtns->childCount(); ++i)
        tw::scale(*bottomBtns->child(i), 1.0f, 0.75f).ease(Ease::InOutBack);
}

void GameManager::appreciationTextOff() {
    if (appreciationText) appreciationText->object().setActive(false);
}

void GameManager::UpdateFillAmount(float newValue) {
    if (LevelCompleteBanner)
        if (auto* image = LevelCompleteBanner->getComponent<fb::Image>()) image->fillAmount = newValue;
}

void GameManager::openRateUsPanel() {
    if (!rateUspanel) return;
    rateUspanel->setActive(true);
    if (SceneObject* frame = rateUspanel->child(0)) {
        fb::Ref<GameManager> self(this);
        // The stars wait for the frame to reach full size, 1.5 s after the panel opens.
        tw::scale(*frame, 1.0f, 0.5f).delay(1.0f).ease(Ease::InOutBounce).onComplete([self] {
            if (GameManager* gm = self.get()) gm->startStarAnim();
        });
    }
}

void GameManager::startStarAnim() {
    if (SceneObject* frame = rateUspanel ? rateUspanel->child(0) : nullptr) starAnimation(frame->child(2));
}

void GameManager::starAnimation(SceneObject* starsParent) {
    if (!starsParent) return;
    // Each star takes 0.3 s and starts 0.3 s after the one before, so they pop one after another:
    // the third runs from 0.6 to 0.9 s.
    for (int i = 0; i < starsParent->childCount(); ++i)
        if (SceneObject* picture = starsParent->child(i)->child(0))
            tw::scale(*picture, 1.0f, 0.3f).delay(float(i) * 0.3f).ease(Ease::InOutBounce);
}

void GameManager::closeRateUsPanel() {
    if (rateUspanel) rateUspanel->setActive(false);
    // With the title showing there is no finished job to wind up, so the panel just closes.
    // Otherwise this resumes the completion that OpenCompletePnl put off.
    if (!TitlePanel || !TitlePanel->activeSelf())
        invoke(&GameManager::AfterEffectPnl, 0.1f, "AfterEffectPnl");
}

void GameManager::rateUs() {
    click();
    auto& services = engine().services();
    std::string host = engine().settings().getString("store.webHost", "https://play.google.com");
    // The path begins with a slash, so a host set in the settings must include its scheme and end
    // without a slash.
    services.urls().open(host + "/store/apps/details?id=" + services.app().applicationId());
    closeRateUsPanel();
    // Keeps OpenCompletePnl from asking again.
    RunState::rated = true;
}

void GameManager::share() {
    click();
    if (auto* sharing = ScreenshotShare::instance.get()) sharing->shareWithInvitation(icon, false);
}

// --- customisation

void GameManager::initialColorAssign() {
    SceneObject* first = colorPalette ? colorPalette->child(0) : nullptr;
    if (!first) return;
    selectedBtn = first;
    // temp holds the button chosen last. With both set to the first button, pressing that one
    // counts as a second press and opens the colour picker.
    temp = first;
    first->setLocalScale(Vec3(0.675f));
    tw::scale(*first, 0.675f, 0.5f).ease(Ease::OutQuad);
    if (auto* image = componentOf<fb::Image>(first->child(0))) initialColor = image->color;
    selectSprayColor(initialColor);
}

// Puts one colour on the spray particles, the second material of the paint object and the palette
// button. selectedBtn must be set before, or the colour goes to the wrong button.
void GameManager::selectSprayColor(fb::Color c) {
    if (paint) {
        if (auto* ps = componentOf<fb::ParticleSystem>(paint->child(1))) ps->startColor = c;
        if (auto* renderer = paint->getComponent<fb::MeshRenderer>())
            if (renderer->materialCount() > 1) renderer->material(1).color = c;
    }
    if (selectedBtn)
        if (auto* image = componentOf<fb::Image>(selectedBtn->child(0))) image->color = c;
}

void GameManager::AssignColor() {
    SceneObject* pressed = engine().ui().selected();
    if (!pressed || !pressed->parent()) return;
    fb::Color c;
    if (auto* image = pressed->getComponent<fb::Image>()) c = image->color;
    // The pressed object is the coloured image inside a palette button; its parent is the button
    // that is scaled and compared.
    selectedBtn = pressed->parent();
    int k = selectedBtn->siblingIndex();
    // originalColors runs parallel to the palette's children, so the button's place among its
    // siblings is the index.
    if (k >= 0 && size_t(k) < originalColors.size()) originalColor = originalColors[size_t(k)];
    if (colorPreviewOriginal) colorPreviewOriginal->color = originalColor;
    tw::scale(*selectedBtn, 0.675f, 0.25f).ease(Ease::OutQuad);
    // Another button than last time shrinks the old one from 0.675 to 0.555. The same button
    // pressed again opens the picker with its present colour.
    if (temp && temp != selectedBtn)
        tw::scale(*temp, 0.555f, 0.25f).ease(Ease::OutQuad);
    else if (temp == selectedBtn)
        ShowColorPicker(c);
    selectSprayColor(c);
    // Comes last, because the comparison above needs the button of the press before.
    temp = selectedBtn;
}

void GameManager::ShowColorPicker(fb::Color original) {
    panelOpen = true;
    if (colorPicker) colorPicker->setActive(true);
    if (auto* picker = colorPicker ? colorPicker->getComponentInChildren<fb::ColorPicker>(true) : nullptr) {
        fb::Ref<GameManager> self(this);
        // The first callback puts each reported colour on the spray; the second ends the choice
        // and may undo it.
        picker->open(
            original, "Color Select",
            [self](fb::Color c) {
                if (GameManager* gm = self.get()) gm->selectSprayColor(c);
            },
            [self](fb::Color c) {
                if (GameManager* gm = self.get()) gm->colorFinished(c);
            },
            false);
    }
}

void GameManager::colorFinished(fb::Color) {
    // selectSprayColor has already applied the picked colours, so a cancelled choice has to be put
    // back to the one noted in AssignColor.
    if (isCanceled) revertOriginalColor();
    panelOpen = false;
}

void GameManager::revertOriginalColor() {
    if (selectedBtn)
        if (auto* image = componentOf<fb::Image>(selectedBtn->child(0))) image->color = originalColor;
    selectSprayColor(originalColor);
}

void GameManager::closeColorPicker() {
    if (colorPicker) colorPicker->setActive(false);
}

void GameManager::ShiftToGliterColor(int i) {
    fb::Color tint{1.0f, 0.7f, 0.0f, 1.0f};
    // toolsAnimStart passes 0 without any press, so a fixed tint is used. For other indices the
    // tint comes from the parent of the pressed button.
    if (i != 0) {
        SceneObject* pressed = engine().ui().selected();
        if (pressed && pressed->parent())
            if (auto* image = pressed->parent()->getComponent<fb::Image>()) tint = image->color;
    }
    SelectColor = tint;
    if (paint) {
        if (auto* ps = componentOf<fb::ParticleSystem>(paint->child(1))) ps->startColor = tint;
        if (auto* renderer = paint->getComponent<fb::MeshRenderer>())
            if (renderer->materialCount() > 1) renderer->material(1).color = tint;
    }
    // The brush is known only once toolsAnimStart has run for index 2; before that only the tint
    // changes.
    if (auto* brush = paintSphere.get()) {
        fb::TextureRef texture =
            i >= 0 && size_t(i) < originalTexture.size() ? originalTexture[size_t(i)] : nullptr;
        brush->setReplaceWithTexture(fb::Color{1, 1, 1, 1}, texture, fb::Vec4(10, 10, 10, 10));
    }
}

void GameManager::PaintingDone() {
    // The check keeps settingPanelAnim from flipping isHidden on a panel that is already closed.
    if (panelDown(settingPanel.get())) settingPanelAnim(0.0f);
    bool colourOpen = selectColorPanel && selectColorPanel->activeSelf();
    bool stickersOpen = stickerPanel && stickerPanel->activeSelf();
    // One button serves two steps. While the palette is open it leads on to the stickers; while
    // the stickers are open it ends the job. In the 0.25 s between them neither panel is open, and
    // a press does neither.
    if (colourOpen && !stickersOpen) {
        if (paint) setColliderEnabled(paint.get(), false);
        stopSound(Sound::Spray);
        selectColorPanel->setActive(false);
        invoke(&GameManager::OpenPanel, 0.25f, "OpenPanel");
    } else if (stickersOpen && !colourOpen) {
        toolsAnimEnd();
        // Set while the tool is still flying back, so that its completion finds the job done and
        // starts no further tool.
        customizationDone = true;
        stickerPanel->setActive(false);
        if (PaintDoneBtn) PaintDoneBtn->setActive(false);
        if (sprayLevelPanel) sprayLevelPanel->setActive(true);
        if (ScreenProtector* protector = ScreenProtector::current.get()) protector->finishJob();
    }
}

void GameManager::OpenPanel() {
    if (stickerPanel) stickerPanel->setActive(true);
    if (laserBtn) tw::scale(*laserBtn, Vec3(1.2f), 0.5f).from().ease(Ease::Linear).loops(-1, LoopType::Yoyo);
}

void GameManager::SelectSticker() {
    SceneObject* pressed = engine().ui().selected();
    // Sends the spray tool back and lets the next one in the row follow by itself.
    toolsAnimEnd();
    int n = pressed ? decimalName(pressed->name()) : -1;
    StickerHolder* laser = StickerHolder::instance.get();
    // Sprites above 6 get a dark backing at 75 percent opacity: button "9" changes it, button "4"
    // leaves it. A name that is no number gives -1 and passes neither this test nor the next.
    if (n > 6 && laser && laser->backing)
        if (auto* sprite = componentOf<fb::SpriteRenderer>(laser->backing->child(0)))
            sprite->color = fb::Color{0.1886792f, 0.1886792f, 0.1886792f, 0.75f};
    if (laser && laser->sticker && n >= 0) {
        // The sticker is drawn as text: a tag such as <sprite=9> stands for the picture with that
        // number.
        if (auto* text = laser->sticker->getComponent<fb::Text>())
            text->text = "<sprite=" + std::to_string(n) + ">";
        laser->sticker->setActive(true);
    }
    if (stickerPanel) stickerPanel->setActive(false);
    if (PaintDoneBtn) PaintDoneBtn->setActive(false);
}

void GameManager::showLaserGun() {
    if (!laserGun) return;
    laserGun->setActive(true);
    laserGun->setPosition(referencePoint);
}

void GameManager::WatchAdToUnLockSticker() {
    // Noted before the ad, since the answer comes later, when the selection may have changed.
    button = engine().ui().selected();
    watchRewarded(&GameManager::UncLockSticker);
}

void GameManager::UncLockSticker(bool isDone) {
    if (!isDone || !button) return;
    // The pressed object sits on the sticker button it unlocks, so its parent is made usable and
    // gives the number for the settings key: sticker 9 is stored under "stiker9".
    if (SceneObject* stickerButton = button->parent()) {
        if (auto* b = stickerButton->getComponent<fb::Button>()) b->interactable = true;
        int n = decimalName(stickerButton->name());
        if (n >= 0) engine().settings().setInt("stiker" + std::to_string(n), 0);
    }
    button->setActive(false);
}

void GameManager::WatchAdToUnLockGiltterColor() {
    button = engine().ui().selected();
    watchRewarded(&GameManager::UncLockGlitterColor);
}

void GameManager::UncLockGlitterColor(bool isDone) {
    if (!isDone || !button) return;
    if (SceneObject* holder = button->parent())
        if (auto* b = componentOf<fb::Button>(holder->child(0))) b->interactable = true;
    button->setActive(false);
}

// --- settings panel and small menus

void GameManager::applySoundSwitch(int value) {
    // The value is both the switch and the picture index: 0 is off and mutes, 1 is on. A value
    // without a picture leaves the old one standing.
    if (SoundBtn && value >= 0 && size_t(value) < sound.size())
        if (auto* image = SoundBtn->getComponent<fb::Image>()) image->sprite = sound[size_t(value)];
    if (auto* m = SoundPlayer::instance.get()) m->muteEffects(value == 0);
}

void GameManager::applyMusicSwitch(int value) {
    if (MusicBtn && value >= 0 && size_t(value) < music.size())
        if (auto* image = MusicBtn->getComponent<fb::Image>()) image->sprite = music[size_t(value)];
    if (auto* m = SoundPlayer::instance.get()) m->muteMusic(value == 0);
}

void GameManager::Setting() {
    auto& store = engine().settings();
    // With nothing stored yet, sound and music count as on.
    applySoundSwitch(store.getInt("Sound", 1));
    applyMusicSwitch(store.getInt("Music", 1));
}

void GameManager::soundFunction() {
    auto& store = engine().settings();
    // Turns 1 into 0 and 0 into 1; this holds only as long as no other value is stored under the
    // key.
    int value = 1 - store.getInt("Sound", 1);
    store.setInt("Sound", value);
    store.save();
    applySoundSwitch(value);
}

void GameManager::musicFunction() {
    auto& store = engine().settings();
    int value = 1 - store.getInt("Music", 1);
    store.setInt("Music", value);
    store.save();
    applyMusicSwitch(value);
}

void GameManager::settingsBtnFunc() {
    settingPanelAnim(isHidden ? 1.0f : 0.0f);
}

void GameManager::toggleHidden() {
    isHidden = !isHidden;
}

void GameManager::settingPanelAnim(float scale) {
    if (!settingPanel) return;
    fb::Ref<GameManager> self(this);
    // isHidden flips at the end of the tween whatever the target scale was. Call this only for a
    // real change: folding a closed panel would mark it as shown, and the next press of the button
    // would go the wrong way.
    tw::scaleY(*settingPanel, scale, 0.5f).ease(Ease::OutQuad).onComplete([self] {
        if (GameManager* gm = self.get()) gm->toggleHidden();
    });
}

void GameManager::settingsMenu() {
    isHidden = !isHidden;
}

void GameManager::openSettingPanel() {
    RunState::settingsPopupOpen = true;
    click();
    Open_Panel(settingPanel.get());
}

void GameManager::closePanel(SceneObject* panel) {
    RunState::settingsPopupOpen = false;
    SceneObject* frame = panel ? panel->child(0) : nullptr;
    if (!frame) {
        // Without a frame there is no tween whose end could close the panel, so it is closed
        // directly.
        disablingSettingsPanel();
        return;
    }
    tween::scaleTo(*frame, Vec3(0.7f),
                   tween::Args{.time = 0.3f, .ease = Ease::InBack}.onComplete(
                       this, &GameManager::disablingSettingsPanel, "disablingSettingsPanel"));
}

void GameManager::disablingSettingsPanel() {
    if (settingPanel) settingPanel->setActive(false);
}

void GameManager::showToast(const std::string& text, float time) {
    if (!Toast) return;
    if (auto* label = componentOf<fb::Text>(Toast->child(0))) label->text = text;
    Toast->setActive(true);
    invoke(&GameManager::HideToast, time, "HideToast");
}

void GameManager::HideToast() {
    if (Toast) Toast->setActive(false);
}

void GameManager::likeus() {
    auto& store = engine().settings();
    // The studio's page: the page id for the social app's own link, the web address otherwise.
    std::string pageId = store.getString("social.pageId", "100000000000000");
    std::string webPage = store.getString("social.webPage", "https://www.facebook.com/fixbench");
    auto& urls = engine().services().urls();
    // The fb scheme is handled by the installed app; without it the link would lead nowhere.
    if (checkPackageAppIsPresent("com.facebook.katana"))
        urls.open("fb://page/" + pageId);
    else
        urls.open(webPage);
}

bool GameManager::checkPackageAppIsPresent(const std::string& package) {
    for (const std::string& installed : engine().services().packages().installed())
        if (installed == package) return true;
    return false;
}

}  // namespace fixbench
