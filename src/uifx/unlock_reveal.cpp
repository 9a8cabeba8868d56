#include "uifx/unlock_reveal.h"

#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/render/camera.h"
#include "platform/tween/fluent.h"
#include "platform/ui/ui.h"

namespace fixbench {

using fb::Ease;
using fb::Vec3;
namespace tw = fb::tw;

void UnlockReveal::awake() {
    camera_ = fb::Camera::main();
    if (panel) panel->setLocalScale(Vec3(0.0f));
    if (picture) picture->fillAmount = 0.0f;
    if (auto* dimming = object().getComponent<fb::Image>()) dimming->color.a = 0.0f;
}

void UnlockReveal::onEnable() {
    if (fb::expect(panel, "the unlock panel")) tw::scale(*panel, 1.0f, 0.3f);
    auto* dimming = object().getComponent<fb::Image>();
    if (!fb::expect(dimming, "the reveal overlay's dimming image")) return;
    // The picture fills in only once the screen is dimmed.
    tw::fade(*dimming, 0.5f, 1.0f).onComplete([picture = picture] {
        if (picture) tw::fillAmount(*picture, 1.0f, 0.5f);
    });
}

void UnlockReveal::flyToItem() {
    if (!fb::expect(picture, "the unlocked item's picture") || !fb::expect(item, "the unlocked item") ||
        !fb::expect(panel, "the unlock panel") || !fb::expect(camera_, "the main camera"))
        return;
    panel->setActive(false);
    fb::SceneObject& flier = picture->object();
    // A screen-space canvas keeps its elements' world positions in screen pixels, so the flight
    // runs in screen space: x and y the item's pixel, z its depth before the camera.
    const Vec3 start = flier.position();
    const Vec3 end = camera_->worldToScreenPoint(item->position());
    const Vec3 middle = (start + end) * 0.5f + Vec3(0.0f, arcLift, 0.0f);
    // The path begins where the picture is when the flight starts.
    tw::path(flier, {middle, end}, flightSeconds, fb::PathType::CatmullRom, 10)
        .ease(Ease::InOutQuad)
        .onComplete([self = fb::Ref<UnlockReveal>(this)] {
            if (self) self->settleIntoItem();
        });
}

void UnlockReveal::settleIntoItem() {
    if (!fb::expect(picture, "the unlocked item's picture") || !fb::expect(item, "the unlocked item")) return;
    if (auto* dimming = object().getComponent<fb::Image>()) tw::fade(*dimming, 0.0f, 0.5f);
    fb::SceneObject& flier = picture->object();
    tw::rotate(flier, item->eulerAngles(), turnSeconds, fb::RotateMode::Shortest).ease(Ease::InOutQuad);
    tw::scale(flier, endScale, turnSeconds);
    tw::fade(*picture, 0.0f, fadeSeconds).onComplete([self = fb::Ref<UnlockReveal>(this)] {
        if (self) self->finish();
    });
}

void UnlockReveal::finish() {
    if (picture) picture->object().setActive(false);
    if (item) item->setActive(true);
    object().setActive(false);
    // Once only, also when the flight was asked for twice.
    if (revealed_) return;
    revealed_ = true;
    if (onRevealed) onRevealed();
}

}  // namespace fixbench
