/*
 * Runs one scrubbing tool from the press to its return. The start step binds the tool to a dirt
 * layer, a press switches that layer's erasing on, and each drag moves the tool and reads the
 * erased fraction. An early release or a finished layer leads to goBack(), whose turn ends in
 * backAtRest(). Only a finished layer gets past that point, to the fade of the remains and then
 * remainsGone(), which moves the level on. The tools are linked through the level controller's
 * `scrubbedLayers`, raised once per finished layer.
 */
#include "repair/scrub_surface.h"

#include <cmath>
#include <string>

#include "game/contract.h"
#include "game/object_tools.h"
#include "game/run_state.h"
#include "game/sound_player.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/input/input.h"
#include "platform/paint/paint.h"
#include "platform/physics/ray.h"
#include "platform/render/camera.h"
#include "platform/render/render_model.h"
#include "platform/tween/by_name.h"
#include "platform/tween/fluent.h"
#include "platform/ui/ui.h"
#include "workshop/workshop_controller.h"

namespace fixbench {

namespace tw = fb::tw;
namespace tween = fb::tween;
using fb::Ease;
using fb::SceneObject;
using fb::Vec3;

namespace {

constexpr Vec3 kFirstToolHeld{2, 90, -68};
constexpr float kRaise = 0.05f;       // the held tool rides this far above its dirt layer
constexpr float kRestRaise = 0.025f;  // and rests this far above its rest point
constexpr int kScrubbed = 0;          // a layer's child 0 carries the surface

WorkshopController* level() {
    return WorkshopController::current.get();
}

}  // namespace

// Without a level controller the tool counts as the first layer's, so pose and sound still have a
// defined choice.
bool ScrubSurface::firstLayer() const {
    WorkshopController* c = level();
    return !c || c->scrubbedLayers == 0;
}

void ScrubSurface::start() {
    // The pose at this moment is the one goBack() turns to, so the tool must be lying at rest when
    // it starts.
    restEuler = object().eulerAngles();
    if (SceneObject* bar = refs.progressBar.get()) {
        fill = componentOf<fb::Image>(bar->child(ui::kFill));
        percent = componentOf<fb::Text>(bar->child(ui::kPercent));
    }
    WorkshopController* c = level();
    SceneObject* cover = c && c->phone ? c->phone->child(phone::kCover) : nullptr;
    // The layer is chosen once, here: with a count of 0 the tool takes child 0, otherwise child 1.
    // The second tool must therefore start after the first layer has been counted, or it would
    // bind to the first layer too.
    layer = childOf(childOf(cover, phone::kCleaningLayer), firstLayer() ? 0 : 1);
    if (!fb::expect(layer, "the dirt layer to scrub")) return;
    surface = componentOf<fb::ScratchSurface>(layer->child(kScrubbed));
    remains = lastChildOf(layer.get());
    fb::expect(surface, "the dirt layer's scratch-off surface");
}

void ScrubSurface::onPointerDown() {
    // A tool whose layer is off takes no press: pressed again it would count its layer twice.
    if (RunState::settingsPopupOpen || done) return;
    if (firstLayer()) object().setEulerAngles(kFirstToolHeld);
    held = true;
    if (fb::ScratchSurface* s = surface.get()) s->inputEnabled = true;
    for (auto& b : refs.bubbles) setActive(b.get(), true);
    playSound(firstLayer() ? Sound::Spray : Sound::ClothWipe);
    setActive(refs.progressBar.get(), true);
}

void ScrubSurface::onPointerDrag() {
    if (!held) return;
    fb::ScratchSurface* s = surface.get();
    if (s) s->updateProgress();
    // The tool rides on the finger's ray a little above the layer, so that on the screen it is
    // where the finger is and the layer is scrubbed right under it.
    if (fb::Camera* cam = fb::Camera::main()) {
        const fb::Ray ray = cam->screenPointToRay(engine().input().pointerPosition());
        // The height comes from the layer and not from the tool, so repeated drags do not lift the
        // tool: a surface at y 1.00 keeps it at 1.05.
        const float height = (s ? s->object().position().y : object().position().y) + kRaise;
        if (ray.direction.y < -1e-4f)
            object().setPosition(ray.getPoint((height - ray.origin.y) / ray.direction.y));
    }
    progress = s ? s->erasedFraction() : 0.0f;
    // Whole percent, halves to the even neighbour, and no space before the sign.
    if (percent) percent->text = std::to_string(long(std::nearbyint(progress * 100.0f))) + "%";
    if (fill) fill->fillAmount = progress;
    if (progress >= kDone) {
        setActive(refs.progressBar.get(), false);
        done = true;
        if (WorkshopController* c = level()) c->scrubbedLayers += 1;
        // Cleared before the tool returns, so the release that follows finds nothing held and does
        // not send the tool back a second time.
        held = false;
        goBack();
    }
}

void ScrubSurface::onPointerUp() {
    if (!held) return;
    held = false;
    if (progress < kStays) goBack();
}

// Serves both an early release and a finished layer. The move and the turn run side by side for
// 0.4 s, and the next step hangs on the turn, so it is reached even without a rest point.
void ScrubSurface::goBack() {
    // Both sounds are stopped because a finished layer has already raised the count, and
    // firstLayer() would now answer for the next layer.
    stopSound(Sound::Spray);
    stopSound(Sound::ClothWipe);
    if (fb::ScratchSurface* s = surface.get()) s->inputEnabled = false;
    for (auto& b : refs.bubbles) setActive(b.get(), false);
    if (SceneObject* rest = refs.restPoint.get()) {
        const Vec3 p = rest->position();
        tw::move(object(), {p.x, p.y + kRestRaise, p.z}, 0.4f).ease(Ease::Linear);
    }
    fb::Ref<ScrubSurface> self(this);
    tw::rotate(object(), restEuler, 0.4f).ease(Ease::Linear).onComplete([self] {
        if (ScrubSurface* s = self.get()) s->backAtRest();
    });
}

// A tool let go early left with less than 0.9 and ends here, ready for another press. A finished
// layer left with at least 0.995 and goes on.
void ScrubSurface::backAtRest() {
    if (progress <= kHandBack) return;
    if (WorkshopController* c = level()) c->toolDone();
    // The colour is kept so that fadeRemains() changes the alpha alone; the fade takes one second.
    if (auto* sprite = componentOf<fb::SpriteRenderer>(remains.get())) remainsColour = sprite->color;
    tween::valueTo(*this, 1.0f, 0.0f,
                   tween::Args{.time = 1.0f}
                       .onUpdate(this, &ScrubSurface::fadeRemains, "fadeRemains")
                       .onComplete(this, &ScrubSurface::remainsGone, "remainsGone"));
}

void ScrubSurface::fadeRemains(float alpha) {
    fb::Color c = remainsColour;
    c.a = alpha;
    if (auto* sprite = componentOf<fb::SpriteRenderer>(remains.get())) sprite->color = c;
}

// Acts on the count already raised in onPointerDrag(): at 1 the second layer (child 1) is shown,
// above 1 both layers are hidden together and the job is reported finished.
void ScrubSurface::remainsGone() {
    WorkshopController* c = level();
    if (!c || !c->phone) return;
    SceneObject* layers = childOf(c->phone->child(phone::kCover), phone::kCleaningLayer);
    if (c->scrubbedLayers == 1) {
        setActive(childOf(layers, 1), true);
    } else if (c->scrubbedLayers > 1) {
        setActive(layers, false);
        c->cosmeticJobFinished();
    }
}

}  // namespace fixbench
