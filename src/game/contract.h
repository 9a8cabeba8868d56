#pragma once
// The contract between the game's code, its content and its stored files: scene names and indices,
// the phone template's child layout, the tool rack, the phone and camera poses, tags, settings keys,
// analytics texts and the job cycle.
//
// Everything quoted here is read or written by something outside the code that uses it (the content
// builders, the settings file of an earlier run, the event journal), so the texts stay byte for byte
// and each is written once, here. The content builds what these indices say, and the content tests
// check it.

#include <optional>
#include <string>
#include <string_view>

namespace fixbench {

// --- scenes
namespace scenes {
inline constexpr int kMain = 0;
inline constexpr const char* kMainName = "MainScene";
inline constexpr int kDisassembly = 1;
inline constexpr const char* kDisassemblyName = "Disassembly";
}  // namespace scenes

// Disassembly levels a new player plays before the workshop opens.
inline constexpr int kGuidedLevels = 3;

// --- the phone templates: children of a phone's root, by index
namespace phone {
inline constexpr int kCover = 0;  // body and back cover; its children are the job layers below
inline constexpr int kFirstComponent = 1;
inline constexpr int kLastComponent = 4;
inline constexpr int kScreen = 5;
inline constexpr int kFrame = 6;
inline constexpr int kBoard = 7;
inline constexpr int kCoverScrews = 8;  // the two bottom cover screws, children 0 and 1
inline constexpr int kChip = 9;
inline constexpr int kButtons = 10;
inline constexpr int kInstallTriggers = 11;  // child k for component k
inline constexpr int kAdhesive = 12;
inline constexpr int kNewParts = 13;       // child k the new component k, waiting on the tray
inline constexpr int kInstallPlaces = 14;  // child k for component k; the last child the adhesive target
inline constexpr int kCoverPlaces = 15;  // child 0 the cover's final place; the last where the sheet is laid
inline constexpr int kChildCount = 16;

// Children of the cover: one layer per cosmetic job. The spray layer's child 0 is the sticker.
inline constexpr int kSprayLayer = 0;
inline constexpr int kCleaningLayer = 1;
inline constexpr int kProtectorLayer = 2;
inline constexpr int kSticker = 0;

// The sticker's child 0 is its backing sheet.
inline constexpr int kStickerBacking = 0;

// A component held by screws has its four screws as children 0 to 3, the cover screw holder its two
// as children 0 and 1. A screw's child 0 is the glow under its head, child 1 its swipe hint, child
// 2 its shaft (drawn only while the screw is not seated).
inline constexpr int kScrewsPerComponent = 4;
inline constexpr int kFirstScrew = 0;
inline constexpr int kSecondCoverScrew = 1;
inline constexpr int kScrewGlow = 0;
inline constexpr int kScrewHint = 1;
inline constexpr int kScrewShaft = 2;

// The adhesive sheet's child 0 is its backing. The cover places' child 0 is the cover's final place.
inline constexpr int kAdhesiveBacking = 0;
inline constexpr int kCoverFinalPlace = 0;

// A binned component keeps this local scale; the parts are built at it.
inline constexpr float kPartScale = 80.0f;

// Templates are named by their number: "0" to "14". Numbers 10 to 14 are the Apple models; 1 to 4
// always have bottom cover screws; 5 and above spray with glitter.
inline constexpr int kModelCount = 15;
inline constexpr int kFirstApple = 10;
inline constexpr int kLastApple = 14;
inline constexpr int kLastWithBottomScrews = 4;
inline constexpr int kFirstGlitter = 5;
inline bool isApple(int number) {
    return number >= kFirstApple && number <= kLastApple;
}
}  // namespace phone

// --- the tool rack: its children by index; the last child is the presentation point
namespace rack {
inline constexpr int kCleaningSpray = 0;  // its child 0, the nozzle, fades the cleaning mist
inline constexpr int kCloth = 1;
inline constexpr int kSprayPaint = 2;  // its child 1 sprays the paint and carries the brush
inline constexpr int kLaser = 3;
inline constexpr int kScrewdriver = 4;
inline constexpr int kCoverStep = 5;  // no tool: the step that lets the back cover come off
inline constexpr int kTweezers = 6;
inline constexpr int kSuctionCup = 7;
inline constexpr int kSponge = 8;
inline constexpr int kScrubBrush = 9;
inline constexpr int kHeatGun = 10;
inline constexpr int kToolCount = 11;
}  // namespace rack

// The spray can's child 1 sprays the paint and carries the brush; the cleaning spray's child 0 is
// its nozzle.
namespace rack {
inline constexpr int kCanSpray = 1;
inline constexpr int kNozzle = 0;
}  // namespace rack

// --- the screen UI's layout that the code reaches by index
namespace ui {
// A pop-up panel's child 0 is its frame, which pops in.
inline constexpr int kFrame = 0;
// A label holder's (toast, button) child 0 carries its text.
inline constexpr int kText = 0;
// A progress bar's (the loading bar, the tools' bar) child 0 is its fill, child 1 its percentage.
inline constexpr int kFill = 0;
inline constexpr int kPercent = 1;
// The job ticket: card, and the card's five fields.
inline constexpr int kTicketCard = 0;
inline constexpr int kTicketFields = 6;
// The rate-us frame's stars; each star's child 0 is its picture.
inline constexpr int kRateStars = 2;
inline constexpr int kStarPicture = 0;
// A colour swatch holder's child 0 is its colour; a glitter holder's child 0 its button.
inline constexpr int kSwatchFace = 0;
// A screw box place's child 0 is the lid over it.
inline constexpr int kPlaceLid = 0;
// The completion buttons' child 0 is Next.
inline constexpr int kNextButton = 0;
}  // namespace ui

// --- poses: children of the phone-pose and camera-pose holders, by index
namespace poses {
inline constexpr int kPhoneRest = 0;
inline constexpr int kPhoneEnd = 1;  // standing, screen to the camera, for the deliver panel
inline constexpr int kPhoneBackUp = 2;
inline constexpr int kPhoneScreenUp = 3;
inline constexpr int kPhoneScreenUpAlt = 4;
inline constexpr int kPhoneBackUpAlt = 5;
inline constexpr int kPhoneCount = 6;

inline constexpr int kCameraBottomScrews = 0;
inline constexpr int kCameraOverview = 1;
inline constexpr int kCameraSpare = 2;
inline constexpr int kCameraFront = 3;
inline constexpr int kCameraWork = 4;
inline constexpr int kCameraCount = 5;
}  // namespace poses

// --- tags the content carries
namespace tags {
inline constexpr const char* kCover = "Cover";
inline constexpr const char* kCoverLeft = "CoverLeft";
inline constexpr const char* kCoverRight = "CoverRight";
inline constexpr const char* kBin = "Collider";
inline constexpr const char* kInstallTrigger = "NewPos";
inline constexpr const char* kAdhesiveTarget = "GlueCollider";
inline constexpr const char* kCoverPlace = "CoverCollider";
inline constexpr const char* kSticker = "Sticker";
inline constexpr const char* kSprayBottle = "SprayBottle";
inline constexpr const char* kCloth = "Cloth";
inline constexpr const char* kHeatGun = "HeatGun";
inline constexpr const char* kLaserGun = "LaserGun";
// The disassembly scene's device on the rotator, and the layer its ray casts look at.
inline constexpr const char* kRotatable = "Player";
inline constexpr const char* kRotateLayer = "rotate";
}  // namespace tags

// --- settings keys: the game's saved progress and switches
namespace keys {
inline constexpr const char* kSound = "Sound";  // 1 on, 0 off
inline constexpr const char* kMusic = "Music";  // 1 on, 0 off
inline constexpr const char* kCompletedLevels = "CurrentLvlNo";
inline constexpr const char* kCurrentComponent = "CurrentComponent";
inline constexpr const char* kCurrentMobile = "CurrentMobile";
// Cleared at every main-scene start; "stiker" followed by a sticker number records its unlock.
inline constexpr const char* kSticker = "stiker";
std::string stickerUnlocked(int sticker);
// The disassembly scene's.
inline constexpr const char* kGuidedLevel = "level";
inline constexpr const char* kTutorialStep = "TutIndex";
inline constexpr const char* kGuidedLevelIndex = "LevelIndex";

// Player comfort switches of our own: 1 on, 0 off (default off).
inline constexpr const char* kCaptions = "comfort.captions";
inline constexpr const char* kReducedMotion = "comfort.reducedMotion";
// Settings of our own, for links that must not be built into the code.
inline constexpr const char* kStoreWebHost = "store.webHost";
inline constexpr const char* kDefaultStoreWebHost = "https://play.google.com";
inline constexpr const char* kSocialPageId = "social.pageId";
inline constexpr const char* kDefaultSocialPageId = "100000000000000";
inline constexpr const char* kSocialWebPage = "social.webPage";
inline constexpr const char* kDefaultSocialWebPage = "https://www.facebook.com/fixbench";
}  // namespace keys

// --- analytics design events: "<product>:Level_Start:<n>" and "<product>:Level Complete:<n>"
namespace events {
std::string levelStart(std::string_view product, int level);
std::string levelComplete(std::string_view product, int level);
}  // namespace events

// --- texts the player sees that other code matches on, or that leave the game
namespace texts {
inline constexpr const char* kAdNotAvailable = "Ad not Available !";
// The share sheet's text, followed by the store link and a line end.
inline constexpr const char* kShareInvitation = "Explore and release your Inner artist as did I\n";
}  // namespace texts

// --- files in the data folder
namespace files {
inline constexpr const char* kScreenshot = "screenshot.png";
}

// --- other apps the game looks for
namespace packages {
inline constexpr const char* kSocialApp = "com.facebook.katana";
}

// --- the jobs and the cycle that deals them out
//
// The job of a new workshop level follows from the run's job counter: 0 spray (once per run),
// then 1..9 over and over: cleaning, repair, passcode, spray, protector, cleaning, spray,
// protector, repair.
enum class Job { Spray, Cleaning, Repair, Passcode, Protector };

inline constexpr int kJobCount = 5;
const char* jobName(Job job);  // "spray", "cleaning", "repair", "passcode", "protector"
std::optional<Job> jobNamed(std::string_view name);
// The job the counter value deals (values outside 0..9 count as repair slots).
Job jobAt(int jobCounter);
// The counter after a completed level: 1 after 9, never 0 again in a run.
int nextJobCounter(int jobCounter);
// The first counter value that deals `job` (the tester's shortcut starts there).
int firstCounterOf(Job job);
// The cover's job layer of a cosmetic job (spray, cleaning, protector); -1 for the others.
int cosmeticLayerOf(Job job);

}  // namespace fixbench
