#pragma once
// The main scene's controller. It lives on the main camera's object, one per scene load (the scene
// is rebuilt for every level), and reaches the run state through RunState and the settings
// store. It owns the level flow: start-up and title screen, the choice of phone and job, the job
// set-ups, the tool sequence, the job ticket, delivery and completion, the settings panel and the
// ways a level is left (restart, next, skip, home), each of which reloads the scene.
//
// Fields marked "scene" are filled by the scene builder; the others are run state of this level.
// Buttons are bound in the scene to the public operations; the code never calls a button handler.

#include <deque>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/core/scene.h"
#include "platform/render/assets.h"

namespace fb {
class SceneObject;
class RectTransform;
class Text;
class Image;
class RawImage;
class ParticleSystem;
class PaintBrush;
}  // namespace fb

namespace fixbench {

class GameManager : public fb::Component {
  public:
    static fb::Ref<GameManager> current;
    // The run's phone-template queue; survives scene loads.
    static std::deque<fb::TemplateRef> phoneTemplateQueue;
    // A tester's shortcut (the command line's job and phone): the next workshop level starts at
    // once with this job slot (a playCount value) and this phone number. Each is used once; -1 is
    // none.
    static int requestedJob;
    static int requestedPhone;

    // --- level choice and set-up (scene)
    std::vector<fb::TemplateRef> phoneTemplates;
    std::vector<fb::TemplateRef> codePhoneTemplates;
    fb::TemplateRef Ads;
    fb::TemplateRef musicTemplate;
    fb::Ref<fb::SceneObject> PlayerPositions;
    fb::Ref<fb::SceneObject> ProtectHandlerCanvas;
    fb::Ref<fb::SceneObject> playBtn;
    fb::Ref<fb::SceneObject> TitlePanel;
    fb::Ref<fb::SceneObject> titleObjects;
    fb::Ref<fb::RectTransform> Logo;
    fb::Ref<fb::SceneObject> loadingBar;
    fb::Ref<fb::SceneObject> SettinBtn;
    fb::Ref<fb::SceneObject> BackBtn;
    fb::Ref<fb::SceneObject> settingPanel;
    fb::Ref<fb::SceneObject> mobilePnl;
    fb::Ref<fb::SceneObject> LvlCompletePnl;
    fb::Ref<fb::SceneObject> sprayLevelPanel;
    fb::Ref<fb::RectTransform> skiplevelBtn;
    bool ButtomScrew = false;
    int toolsIndex = 0;

    // --- level choice and set-up (run state)
    fb::Ref<fb::SceneObject> Player;
    fb::Ref<fb::SceneObject> selectColorPanel;
    int component = 0;
    int comp0Child = 0;
    int currentMobile = 0;
    int currentMobileIndex = 0;
    bool IsIphone = false;
    bool useGliterColor = false;
    bool isReportOpen = false;
    bool isHidden = true;

    // --- tool sequence (scene)
    fb::Ref<fb::SceneObject> tools;
    fb::Ref<fb::ParticleSystem> emoji;
    std::vector<fb::TextureRef> emojiTexture;
    fb::Ref<fb::SceneObject> tray;
    fb::Ref<fb::SceneObject> Lcolider;
    fb::Ref<fb::SceneObject> RColider;
    fb::Ref<fb::SceneObject> binCollider;
    fb::Ref<fb::SceneObject> PaintDoneBtn;
    // --- tool sequence (run state)
    fb::Ref<fb::SceneObject> _go;
    fb::Vec3 _originalPosition{0, 0, 0};
    fb::Ref<fb::PaintBrush> paintSphere;
    bool customizationDone = false;

    // --- job ticket
    fb::Ref<fb::SceneObject> reportGenerator;
    std::vector<std::string> phoneNames;
    std::vector<std::string> firstNames;
    std::vector<std::string> lastNames;

    // --- completion (scene)
    fb::Ref<fb::SceneObject> DirectionLight;
    fb::Ref<fb::SceneObject> backgroundPnl;
    fb::Ref<fb::SceneObject> particles;
    fb::Ref<fb::SceneObject> stars;
    fb::Ref<fb::SceneObject> LevelCompleteBanner;
    fb::Ref<fb::SceneObject> LevelCompleteText;
    fb::Ref<fb::Text> appreciationText;
    fb::Ref<fb::SceneObject> bottomBtns;
    fb::Ref<fb::RawImage> levelEndSS;
    fb::Ref<fb::SceneObject> rateUspanel;
    fb::TextureRef icon;
    float delayBetweenAnimations = 0.3f;
    std::vector<std::string> appreciationTextValues;

    // --- customisation (scene)
    fb::Ref<fb::SceneObject> paint;
    fb::Ref<fb::SceneObject> stickerPanel;
    fb::Ref<fb::SceneObject> laserBtn;
    fb::Ref<fb::SceneObject> laserGun;
    fb::Vec3 referencePoint{0, 0, 0};
    fb::Ref<fb::SceneObject> colorPalette;
    std::vector<fb::Color> originalColors;
    fb::Ref<fb::Image> colorPreviewOriginal;
    std::vector<fb::TextureRef> originalTexture;
    fb::Ref<fb::SceneObject> colorPicker;
    // --- customisation (run state)
    fb::Ref<fb::SceneObject> selectedBtn;
    fb::Ref<fb::SceneObject> temp;
    fb::Color originalColor;
    fb::Color initialColor;
    fb::Color SelectColor;
    fb::Ref<fb::SceneObject> button;
    bool panelOpen = false;
    bool isCanceled = false;

    // --- settings panel and small menus (scene)
    fb::Ref<fb::SceneObject> SoundBtn;
    fb::Ref<fb::SceneObject> MusicBtn;
    std::vector<fb::SpriteRef> sound;  // 0 off, 1 on
    std::vector<fb::SpriteRef> music;  // 0 off, 1 on
    fb::Ref<fb::SceneObject> Toast;

    // --- engine callbacks
    void awake() override;
    void start() override;
    void onDestroy() override;

    // --- start-up, level choice, leaving a level
    void playBtnFunc();
    void play();
    void LevelGenerate();
    void sprayLvl();
    void SoapLvl();
    void ProtectorLvl();
    void RepairLvl();
    void PlayerPosition(int Child, int cameraIndex);
    void hideLoadingBar();
    void hideTitlePanel(float newValue);
    void showColorPanel();
    void closingTitlePanel();
    void logoAnim();
    void loading();
    void updateLoadingAmount(float newValue);
    void LoadScene();
    void ReStartLevel();
    void NextLvl();
    void WatchAdToSkipLevel();
    void SkipLevel(bool isDone);
    void skiplevelbtnAnim(float value);
    void Back();

    // --- tool sequence
    void toolsAnimStart(int index);
    void toolsAnimEnd();
    void binColliderHandler();

    // --- job ticket
    void reportGeneration();
    void reportStartAnim();
    void reportEndAnim();
    void closeReportPanel();

    // --- delivery and completion
    void openMobilePnl();
    void scaleUp(fb::SceneObject* a, float dly = 0);
    void Open_Panel(fb::SceneObject* Panel);
    void DeliverMobileBtn();
    void OpenCompletePnl();
    fb::Routine GetScreenshot();
    void callSS();
    void AfterEffectPnl();
    void addNextLvlCountert();
    void startsAnim();
    void CompletePanelAnim();
    void levelCompleteTextAnim(fb::SceneObject* circle);
    void circleRotate();
    void levelCompleteAppreciationAnim();
    void levelCompleteBtnAnim();
    void appreciationTextOff();
    void UpdateFillAmount(float newValue);
    void openRateUsPanel();
    void startStarAnim();
    void starAnimation(fb::SceneObject* starsParent);
    void closeRateUsPanel();
    void rateUs();
    void share();

    // --- customisation
    void initialColorAssign();
    void selectSprayColor(fb::Color c);
    void AssignColor();
    void ShowColorPicker(fb::Color original);
    void colorFinished(fb::Color finishedColor);
    void revertOriginalColor();
    void closeColorPicker();
    void ShiftToGliterColor(int i);
    void PaintingDone();
    void OpenPanel();
    void SelectSticker();
    void showLaserGun();
    void WatchAdToUnLockSticker();
    void UncLockSticker(bool isDone);
    void WatchAdToUnLockGiltterColor();
    void UncLockGlitterColor(bool isDone);

    // --- settings panel, switches, toast, links
    void Setting();
    void soundFunction();
    void musicFunction();
    void settingsBtnFunc();
    void settingPanelAnim(float scale);
    void settingsMenu();
    void openSettingPanel();
    void closePanel(fb::SceneObject* panel);
    void disablingSettingsPanel();
    void showToast(const std::string& text, float time);
    void HideToast();
    void likeus();
    bool checkPackageAppIsPresent(const std::string& package);

    // The rewarded-ad sequence shared by skip and the unlocks: video, else rewarded interstitial,
    // else the toast.
    void watchRewarded(void (GameManager::*callback)(bool));

  private:
    void toggleHidden();
    void fillTextTables();
    void fillQueue();
    void applySoundSwitch(int value);
    void applyMusicSwitch(int value);
    void armCoverScrew(fb::SceneObject* screwObject);
};

}  // namespace fixbench
