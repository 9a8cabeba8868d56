/*
 * Takes the phone through the end of a job: the settings panel folds, a random wallpaper goes on,
 * the phone tweens into pose child 1 while the camera moves, and a tween's completion starts the
 * endless spin. awake gathers what this needs: the GameManager from the main camera's object, the
 * poses from that manager and the screen from the phone's own children, so the camera must exist
 * before the phone is created.
 */
#include "workshop/AnimationsHandler.h"

#include "platform/core/engine.h"
#include "platform/render/camera.h"
#include "platform/render/render_model.h"
#include "platform/services/services.h"
#include "platform/tween/by_name.h"
#include "platform/tween/fluent.h"
#include "game/camera_mover.h"
#include "workshop/GameManager.h"

namespace fixbench {

namespace tw = fb::tw;
namespace tween = fb::tween;
using fb::Ease;

fb::Ref<AnimationsHandler> AnimationsHandler::instance;

void AnimationsHandler::awake() {
    instance = this;
    if (fb::Camera* camera = fb::Camera::main()) GM = camera->object().getComponent<GameManager>();
    if (GM) MobilePositions = GM->PlayerPositions;
    screen = object().child(5);
}

void AnimationsHandler::onDestroy() {
    // A newer phone may already have taken `instance`; only this phone's own entry is cleared.
    if (instance.get() == this) instance.reset();
}

void AnimationsHandler::collapseSettingsPanel() {
    // Only a fully open panel is folded: settingPanelAnim flips the manager's hidden flag at its
    // end, so folding a closed panel would mark it as shown.
    if (GM && GM->settingPanel && GM->settingPanel->localScale().y == 1.0f) GM->settingPanelAnim(0.0f);
}

void AnimationsHandler::screwLevelEndAnimation() {
    collapseSettingsPanel();
    if (!screenWallpapers.empty()) changeWallpaper();
    fb::SceneObject* pose = MobilePositions ? MobilePositions->child(1) : nullptr;
    if (pose) {
        fb::Ref<AnimationsHandler> self(this);
        tw::rotateQuaternion(object(), pose->rotation(), 2.0f).ease(Ease::InCubic);
        tw::localMove(object(), pose->localPosition(), 1.5f).ease(Ease::InCubic).onComplete([self] {
            if (AnimationsHandler* h = self.get()) h->levelCompletePhoneAnim();
        });
    }
    if (auto* cams = CameraMover::instance.get())
        cams->moveTo(fb::Vec3{0.65f, 1.01f, -1.45f}, fb::Vec3{0, 180, 0.074f});
}

void AnimationsHandler::protectorLevelEndAnimation() {
    collapseSettingsPanel();
    if (!screenWallpapers.empty()) changeWallpaper();
    fb::SceneObject* pose = MobilePositions ? MobilePositions->child(1) : nullptr;
    if (pose) {
        fb::Ref<AnimationsHandler> self(this);
        tw::localMove(object(), pose->localPosition(), 2.0f).ease(Ease::InCubic);
        tw::rotateQuaternion(object(), pose->rotation(), 2.0f).ease(Ease::InCubic).onComplete([self] {
            if (AnimationsHandler* h = self.get()) h->levelCompletePhoneAnim();
        });
    }
    if (auto* cams = CameraMover::instance.get()) cams->moveToPose(3);
}

void AnimationsHandler::levelCompletePhoneAnim() {
    tween::rotateBy(
        object(), {0, 360, 0},
        tween::Args{.time = 3.0f, .ease = Ease::Linear, .loop = tween::Loop::Loop, .isLocal = true});
}

void AnimationsHandler::changeWallpaper() {
    if (!screen || screenWallpapers.empty()) return;
    auto* renderer = screen->getComponent<fb::MeshRenderer>();
    if (!renderer || renderer->materialCount() == 0) return;
    // The index stays inside the list because range leaves out its upper bound and the list was
    // checked not to be empty.
    int i = engine().services().random().range(0, int(screenWallpapers.size()));
    renderer->material(0).mainTexture = screenWallpapers[size_t(i)];
}

}  // namespace fixbench
