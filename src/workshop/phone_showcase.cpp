/*
 * Plays the phone's closing show: the settings roll up, the screen may get a random wallpaper, and
 * the phone moves to its end pose and spins while the camera goes to its own view. The two
 * end-of-job methods share these steps and differ in timing and camera target. Both lean on the
 * references gathered in awake.
 */
#include "workshop/phone_showcase.h"

#include "game/camera_mover.h"
#include "game/comfort.h"
#include "game/contract.h"
#include "platform/core/engine.h"
#include "platform/render/render_model.h"
#include "platform/services/services.h"
#include "platform/tween/by_name.h"
#include "platform/tween/fluent.h"
#include "workshop/settings_menu.h"
#include "workshop/workshop_controller.h"

namespace fixbench {

namespace tw = fb::tw;
namespace tween = fb::tween;
using fb::Ease;

fb::Ref<PhoneShowcase> PhoneShowcase::instance;

namespace {
// The repair's end view: in front of the standing phone, a hair off level.
constexpr fb::Vec3 kRepairEndCamera{0.65f, 1.01f, -1.45f};
constexpr fb::Vec3 kRepairEndCameraEuler{0, 180, 0.074f};

void collapseSettings() {
    WorkshopController* level = WorkshopController::current.get();
    if (SettingsMenu* menu = level ? level->settings() : nullptr) menu->collapseIfDown();
}
}  // namespace

void PhoneShowcase::awake() {
    instance = this;
    // Read once, so the level controller must be current before this component awakes. While
    // phonePoses is null the end methods skip the move and the spin, but the camera still goes.
    if (WorkshopController* level = WorkshopController::current.get()) phonePoses = level->refs.phonePoses;
    screen = object().child(phone::kScreen);
}

void PhoneShowcase::onDestroy() {
    // A newer phone may already have taken over `instance`, and destroying the older one must not
    // clear it.
    if (instance.get() == this) instance.reset();
}

void PhoneShowcase::endOfRepair() {
    collapseSettings();
    if (!screenWallpapers.empty()) changeWallpaper();
    if (fb::SceneObject* pose = phonePoses ? phonePoses->child(poses::kPhoneEnd) : nullptr) {
        fb::Ref<PhoneShowcase> self(this);
        tw::rotateQuaternion(object(), pose->rotation(), 2.0f).ease(Ease::InCubic);
        tw::localMove(object(), pose->localPosition(), 1.5f).ease(Ease::InCubic).onComplete([self] {
            if (PhoneShowcase* s = self.get()) s->spin();
        });
    }
    if (auto* camera = CameraMover::instance.get()) camera->moveTo(kRepairEndCamera, kRepairEndCameraEuler);
}

void PhoneShowcase::endOfCosmeticJob() {
    collapseSettings();
    if (!screenWallpapers.empty()) changeWallpaper();
    if (fb::SceneObject* pose = phonePoses ? phonePoses->child(poses::kPhoneEnd) : nullptr) {
        fb::Ref<PhoneShowcase> self(this);
        tw::localMove(object(), pose->localPosition(), 2.0f).ease(Ease::InCubic);
        // The spin waits for the turn to finish, because it adds to the rotation the phone has
        // reached.
        tw::rotateQuaternion(object(), pose->rotation(), 2.0f).ease(Ease::InCubic).onComplete([self] {
            if (PhoneShowcase* s = self.get()) s->spin();
        });
    }
    if (auto* camera = CameraMover::instance.get()) camera->moveToPose(poses::kCameraFront);
}

void PhoneShowcase::spin() {
    if (Comfort::reducedMotion) return;
    // 360 degrees in 3 s is 120 degrees a second; linear easing keeps that speed where one loop
    // joins the next.
    tween::rotateBy(
        object(), {0, 360, 0},
        tween::Args{.time = 3.0f, .ease = Ease::Linear, .loop = tween::Loop::Loop, .isLocal = true});
}

void PhoneShowcase::changeWallpaper() {
    if (!screen || screenWallpapers.empty()) return;
    auto* renderer = screen->getComponent<fb::MeshRenderer>();
    if (!renderer || renderer->materialCount() == 0) return;
    // The upper bound has to be exclusive: with 4 wallpapers the call is range(0, 4) and only 0 to
    // 3 are valid indexes.
    const int i = engine().services().random().range(0, int(screenWallpapers.size()));
    renderer->material(0).mainTexture = screenWallpapers[size_t(i)];
}

}  // namespace fixbench
