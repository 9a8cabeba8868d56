#include "content/disassembly_placeholder.h"

#include <string>

#include "content/assets/asset_kit.h"
#include "content/part_hints.h"
#include "content/scene_kit.h"
#include "game/contract.h"
#include "game/run_state.h"
#include "game/sound_player.h"
#include "platform/render/camera.h"
#include "platform/services/services.h"
#include "platform/ui/ui.h"

namespace content {

using fb::Color;
using fixbench::kGuidedLevels;
using fixbench::RunState;
namespace events = fixbench::events;
namespace scenes = fixbench::scenes;

void DisassemblyPlaceholder::awake() {
    auto& services = engine().services();
    services.analytics().designEvent(
        events::levelStart(services.app().productName(), RunState::completedLevels()));
}

void DisassemblyPlaceholder::OnClickNextLvlBtn() {
    // The flag is never cleared here, so one component can count at most one completion.
    if (done_) return;
    done_ = true;
    fb::Engine& e = engine();
    fixbench::playSound(fixbench::Sound::Click);
    auto& services = e.services();
    const int level = RunState::completedLevels();
    // Sent with the count from before the raise, so it pairs with the number the start event
    // reported.
    services.analytics().designEvent(events::levelComplete(services.app().productName(), level));
    // Saved before either load, because building this scene again reads the count for its lesson
    // number.
    RunState::setCompletedLevels(level + 1);
    // With three guided levels, a count of 1 becomes 2 and replays this scene, while a count of 2
    // becomes 3 and goes to the main scene without an interstitial.
    if (level + 1 >= kGuidedLevels) {
        e.loadScene(scenes::kMain);
        return;
    }
    services.ads().showInterstitial();
    e.loadScene(scenes::kDisassembly);
}

void buildDisassemblyPlaceholder(fb::Engine& e) {
    const auto& sp = AssetKit::get().sprites();
    fb::SceneObject& cameraObject = node(e, "Main Camera", nullptr, {0, 1, -3});
    cameraObject.setTag("MainCamera");
    auto& camera = cameraObject.addComponent<fb::Camera>();
    camera.fieldOfView = 45;
    camera.backgroundColor = Color::rgb8(150, 206, 255);

    fb::SceneObject& canvas = e.createObject("UI");
    canvas.addComponent<fb::Canvas>();
    canvas.addComponent<fb::RectTransform>();
    fb::Image& burst = picture(e, "Sunburst", canvas, Anchor::at(0.5f, 0.6f), {0, 0}, {1700, 1700},
                               sp.sunburst, Color(1, 1, 1, 0.5f));
    // At 8 degrees per second a full turn takes 45 seconds.
    burst.object().addComponent<Spin>().degreesPerSecond = 8;

    fb::Image& card = panel(e, "Card", canvas, Anchor::at(0.5f, 0.55f), {0, 0}, {880, 980}, ink::paper, 60);
    fb::SceneObject& body = card.object();
    fb::Image& badge = panel(e, "Badge", body, Anchor::at(0.5f, 1), {0, 0}, {220, 220}, ink::sun, 110);
    picture(e, "Icon", badge.object(), Anchor::at(0.5f, 0.5f), {0, 0}, {140, 140}, sp.iconSettings);
    badge.object().addComponent<Bob>().amplitude = {0, 10, 0};
    const int level = RunState::completedLevels() + 1;
    // The count starts at zero but lessons are numbered from one; a negative count, such as -1,
    // still shows as lesson 1.
    label(e, "Step", body, Anchor::at(0.5f, 1), {0, -190}, {800, 70},
          "Lesson " + std::to_string(level < 1 ? 1 : level) + " of " + std::to_string(kGuidedLevels),
          {50, ink::skyDeep, true});
    label(e, "Title", body, Anchor::at(0.5f, 1), {0, -300}, {800, 120}, "Take it apart!",
          {92, ink::text, true});
    label(e, "Message", body, Anchor::at(0.5f, 0.5f), {0, 10}, {760, 300},
          "The guided disassembly lessons come here: unscrew, lift the parts out, swap the broken one and "
          "put it all back together.",
          {48, ink::softText});
    auto& level1 = body.addComponent<DisassemblyPlaceholder>();
    ButtonStyle style;
    style.radius = 70;
    style.caption = {76, Color::white(), true};
    fb::Button& next = button(e, "Next", body, Anchor::at(0.5f, 0), {0, 170}, {480, 170}, "NEXT", style);
    // The listener keeps a Ref, not the raw pointer, and tests it at each press, so a press that
    // finds no component does nothing.
    fb::Ref<DisassemblyPlaceholder> ref(&level1);
    next.addListener([ref] {
        if (DisassemblyPlaceholder* p = ref.get()) p->OnClickNextLvlBtn();
    });
}

}  // namespace content
