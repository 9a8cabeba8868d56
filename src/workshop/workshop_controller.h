#pragma once
// The main scene's level controller. It lives on the main camera's object, one per scene load (the
// scene is rebuilt for every level), beside the components that own the level's other concerns:
// the title screen, the tool sequence, the job ticket, completion, customisation and the settings
// menu (each in its own file). The controller owns what they share: the start of the run and of
// each main scene, the choice of phone and job, the job set-ups, the placing of the phone, and the
// ways a level is left (restart, next, skip, home), each of which reloads the scene.
//
// It is also the one place the mechanics of a level (screws, parts, tools, the protector) call
// into: the phone, whether the ticket is still open, the next tool, the end of the job.
//
// Order at a main-scene start: the controller wakes first (it is the first component of the first
// root), makes the run-long objects on the first start of a run and applies the saved switches;
// before the first frame it fills the phone queue, drops the logo, resets the level counters and
// either starts the next level at once (after the first completed level of a run) or leaves the
// title screen up.

#include <deque>
#include <functional>
#include <optional>
#include <vector>

#include "game/contract.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/core/scene.h"

namespace fb {
class PaintableSurface;
class SceneObject;
class RectTransform;
}  // namespace fb

namespace fixbench {

class TitleScreen;
class ToolSequence;
class JobTicket;
class LevelCompletion;
class PhoneCustomisation;
class SettingsMenu;

class WorkshopController : public fb::Component {
  public:
    static fb::Ref<WorkshopController> current;
    // The run's queue of phone templates, each once in random order; survives scene loads.
    static std::deque<fb::TemplateRef> phoneQueue;
    // A tester's shortcut (the command line's --job and --phone): the next workshop level starts
    // at once with this job and this phone. Each is used once.
    static std::optional<Job> requestedJob;
    static int requestedPhone;  // -1: none

    // What the scene builder fills in.
    struct SceneRefs {
        std::vector<fb::TemplateRef> phoneTemplates;  // template n is named "n"
        fb::TemplateRef passcodePhone;
        fb::TemplateRef adsObject;                 // made once per run, kept across loads
        fb::TemplateRef soundPlayer;               // made once per run; keeps itself across loads
        fb::Ref<fb::SceneObject> phonePoses;       // children by index (contract.h `poses`)
        fb::Ref<fb::SceneObject> protectorCanvas;  // placed on the phone by the protector job
        fb::Ref<fb::SceneObject> homeButton;
        fb::Ref<fb::RectTransform> skipTab;  // anchored x 0 on screen, -350 parked
        // The repair bench beside the phone.
        fb::Ref<fb::SceneObject> tray;
        fb::Ref<fb::SceneObject> coverZoneLeft;
        fb::Ref<fb::SceneObject> coverZoneRight;
        fb::Ref<fb::SceneObject> bin;
    };
    SceneRefs refs;
    // Phones above 4 have bottom cover screws only when this is set (1 to 4 always have them).
    bool bottomScrews = false;

    // --- the level being played
    fb::Ref<fb::SceneObject> phone;  // the instantiated phone template
    int repairComponent = 0;         // phone child 1..4 of a repair, 0 for the other jobs
    int cosmeticLayer = 0;           // the cover's job layer: 0 spray, 1 cleaning, 2 protector
    int phoneNameIndex = 0;          // the job ticket's model name
    int phoneNumber = 0;             // the phone template's number
    bool apple = false;              // phone numbers 10 to 14
    bool ticketOpen = false;         // while set the level's objects ignore the pointer
    int scrubbedLayers = 0;          // the cleaning job's dirt layers taken off so far (0, 1, 2)

    // The job as the player sees it.
    Job job() const;

    void awake() override;
    void start() override;
    // Prepares the cover's paint surface a slice a frame while the spray can's turn is ahead.
    void update() override;
    void onDestroy() override;

    // The other concerns of the level, on this same object (null in a scene that lacks one).
    TitleScreen* title() const;
    ToolSequence* tools() const;
    JobTicket* ticket() const;
    LevelCompletion* completion() const;
    PhoneCustomisation* customisation() const;
    SettingsMenu* settings() const;

    // --- starting a level
    // Chooses phone and job, sets the job up, places the phone and opens the ticket.
    void play();
    // The phone and job of the new level: a repeat of the last one, the passcode level, or the
    // next job of the cycle on the next phone of the queue.
    void chooseLevel();
    void setUpSpray();
    void setUpCleaning();
    void setUpProtector();
    void setUpRepair();
    // Phone to phone pose `pose` at once; camera to camera pose `cameraPose` over 1 s.
    void placePhone(int pose, int cameraPose);

    // --- leaving a level (every way reloads the main scene)
    void restartLevel();
    void nextLevel();
    void watchAdToSkip();
    void skipLevel(bool rewarded);
    void goHome();
    void reloadScene();
    // The skip tab slides to anchored x `x` over 3 s after 2 s.
    void slideSkipTab(float x);
    void hideSkipTabNow(float parkedX);
    // The rewarded-ad sequence shared by skip and the unlocks: a rewarded video, else a rewarded
    // interstitial, else the "Ad not Available !" toast. `onClosed` gets whether the reward was
    // earned; it is not called when no ad could be shown.
    void watchRewarded(std::function<void(bool rewarded)> onClosed);

    // --- what the level's mechanics ask of the level
    void callTool(int rackPlace);
    void toolDone();
    void showBin();
    bool customisationDone() const;
    // The laser fixed the sticker: no more tools come.
    void finishCustomisation();
    // Hides the settings drop-down and its button for the end of a repair.
    void hideSettingsControls();
    // The end of a job: the phone turns to its end pose and the deliver panel opens.
    void repairFinished();
    void cosmeticJobFinished();

  private:
    // Texels of preparation a frame: well under a tenth of a millisecond, and the whole of a
    // phone's cover in about three seconds, long before the can's turn.
    static constexpr long kPaintPreparedPerFrame = 4000;

    void fillPhoneQueue();
    // The spray and protector jobs call the spray can, which enables the cover's paint surface.
    void preparePaintAhead();
    fb::Ref<fb::PaintableSurface> paintAhead_;  // being prepared; null once ready
    void armFirstCoverScrew();
};

}  // namespace fixbench
