/*
 * Enabling the panel plays one tween sequence that starts from the collapsed state set by awake;
 * disabling it collapses the panel again, so the next enabling starts from the same state. The
 * device, its final turn and its original material are looked up when the panel is enabled, and
 * the sequence does without them if they are missing.
 */
#include "disassembly/completion_panel_intro.h"

#include "disassembly/disassembly_level.h"
#include "disassembly/disassembly_manager.h"
#include "game/comfort.h"
#include "game/sound_player.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/render/render_model.h"

namespace fixbench {

using fb::Vec3;
namespace tw = fb::tw;

namespace {
constexpr float kStepSeconds = 0.5f;
// Where the finished device comes to rest, under the turntable, and its pulse of Next.
const Vec3 kShowPosition{0, -0.99f, -1.5f};
constexpr float kPulseFrom = 0.9f;
constexpr float kPulseSeconds = 1.0f;
}  // namespace

void CompletionPanelIntro::awake() {
    collapse();
}

void CompletionPanelIntro::collapse() {
    // The halves lose their height alone, as the sequence unfolds them along y; Next shrinks on
    // all axes.
    for (auto* half : {top.get(), bottom.get()})
        if (half) half->setLocalScale({1, 0, 1});
    if (nextButton) nextButton->setLocalScale(Vec3(0));
}

void CompletionPanelIntro::onEnable() {
    if (!fb::expect(top && bottom && nextButton, "the completion panel's halves and Next")) return;
    DisassemblyManager* manager = DisassemblyManager::instance.get();
    fb::SceneObject* device = manager ? manager->device.get() : nullptr;
    const DisassemblyLevel* level = DisassemblyLevel::current.get();
    const Vec3 finalEuler = level ? level->finalEuler : Vec3(0);
    fb::MaterialRef original = level ? level->originalMaterial : nullptr;

    shownDevice_ = device;
    originalMaterial_ = std::move(original);
    // The steps run in turn, half a second each: the halves unfold together until 0.5 s, the
    // device moves until 1.0 s and turns until 1.5 s, and Next is full size at 2.0 s. Without a
    // device its two steps drop out and Next is ready at 1.0 s.
    sequence_ = tw::sequence()
                    .append(tw::scaleY(*top, 1.0f, kStepSeconds))
                    .join(tw::scaleY(*bottom, 1.0f, kStepSeconds))
                    .appendCallback([] { playSound(Sound::LevelComplete); });
    if (device)
        sequence_ = sequence_.append(tw::localMove(*device, kShowPosition, kStepSeconds))
                        .append(tw::localRotate(*device, finalEuler, kStepSeconds));
    sequence_ = sequence_.append(tw::scale(*nextButton, 1.0f, kStepSeconds)).appendCallback([this] {
        // The references are read when this call runs, not when the sequence is built. If the
        // device, its renderer or the material is missing, the look stays as it is.
        if (fb::SceneObject* d = shownDevice_.get())
            if (auto* renderer = d->getComponent<fb::MeshRenderer>(); renderer && originalMaterial_)
                renderer->setSharedMaterial(originalMaterial_);
        // The pulse swings between 0.9 and full size without end, a second each way. With reduced
        // motion it is left out and Next rests at full size.
        if (fb::SceneObject* n = nextButton.get(); n && !Comfort::reducedMotion)
            tw::scale(*n, kPulseFrom, kPulseSeconds).from().loops(-1, fb::LoopType::Yoyo);
    });
    sequence_.link(*this);
}

void CompletionPanelIntro::onDisable() {
    collapse();
    sequence_.kill();
}

}  // namespace fixbench
