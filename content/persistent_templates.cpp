#include "content/persistent_templates.h"

#include "content/assets/asset_kit.h"
#include "platform/audio/audio.h"
#include "platform/core/engine.h"
#include "services/AdManager.h"
#include "workshop/MusicManager.h"

namespace content {

namespace {

struct Cue {
    fb::Ref<fb::AudioSource> fixbench::MusicManager::*field;
    const char* name;
    const char* clip;
    float volume;
};

// One source per sound of the player, in its declaration order. Sounds that the game plays,
// tests and stops by hand while a tool works (laser, spray, heat gun, cloth) loop until stopped.
constexpr Cue kCues[] = {
    {&fixbench::MusicManager::backgroundSource, "Background", "music", 0.35f},
    {&fixbench::MusicManager::clickSource, "Click", "click", 0.8f},
    {&fixbench::MusicManager::ComponentAttach, "Component Attach", "snap", 0.9f},
    {&fixbench::MusicManager::ComponentRemove, "Component Remove", "thud", 0.9f},
    {&fixbench::MusicManager::Cover, "Cover", "slide", 0.9f},
    {&fixbench::MusicManager::Screw, "Screw", "ratchet", 0.8f},
    {&fixbench::MusicManager::protectorAdd, "Protector Add", "whoosh", 0.8f},
    {&fixbench::MusicManager::protectorRemove, "Protector Remove", "peel", 0.8f},
    {&fixbench::MusicManager::laser, "Laser", "laser", 0.55f},
    {&fixbench::MusicManager::spray, "Spray", "spray", 0.6f},
    {&fixbench::MusicManager::StarSound, "Star", "star_pop", 0.8f},
    {&fixbench::MusicManager::adhesiveSticker, "Adhesive Sticker", "peel", 0.8f},
    {&fixbench::MusicManager::heatGun, "Heat Gun", "heat_gun", 0.55f},
    {&fixbench::MusicManager::clothClean, "Cloth Clean", "scrub", 0.6f},
    {&fixbench::MusicManager::completionSound, "Completion", "fanfare", 0.9f},
    {&fixbench::MusicManager::NumberDial, "Number Dial", "keypad", 0.8f},
    {&fixbench::MusicManager::TimeCounter, "Time Counter", "tick", 0.7f},
    {&fixbench::MusicManager::EmojiShow, "Emoji Show", "sparkle", 0.8f},
    {&fixbench::MusicManager::BgNew, "Background New", "music", 0.35f},
    {&fixbench::MusicManager::ItemAttach, "Item Attach", "snap", 0.9f},
    {&fixbench::MusicManager::ItemDrop, "Item Drop", "metal_drop", 0.8f},
    {&fixbench::MusicManager::ItemPick, "Item Pick", "pick", 0.8f},
    {&fixbench::MusicManager::MobilePick, "Mobile Pick", "pick", 0.8f},
    {&fixbench::MusicManager::MobileDrop, "Mobile Drop", "thud", 0.8f},
    {&fixbench::MusicManager::ScrewAttchInMobile, "Screw Attach In Mobile", "screw_ting", 0.8f},
    {&fixbench::MusicManager::ScrewDriverAttachdScrew, "Screwdriver Attach Screw", "metal_tap", 0.8f},
    {&fixbench::MusicManager::ScrewDriverDrop, "Screwdriver Drop", "metal_drop", 0.8f},
    {&fixbench::MusicManager::ScrewDriverPick, "Screwdriver Pick", "pick", 0.8f},
    {&fixbench::MusicManager::ScrewDropInPlate, "Screw Drop In Plate", "screw_ting", 0.8f},
    {&fixbench::MusicManager::ScrewOpenandClose, "Screw Open And Close", "ratchet", 0.8f},
    {&fixbench::MusicManager::ScrewPick, "Screw Pick", "pick", 0.8f},
    {&fixbench::MusicManager::LevelComplete, "Level Complete", "fanfare", 0.9f},
};

}  // namespace

const fb::TemplateRef& musicTemplate() {
    static const fb::TemplateRef tmpl =
        fb::makeTemplate("Music Manager", [](fb::Engine& e, fb::SceneObject& root) {
            const AssetKit& kit = AssetKit::get();
            // The sources first, then the player that points at them: the player keeps the object alive
            // across loads when it wakes, and the music starts as its source wakes.
            auto& player = root.addComponent<fixbench::MusicManager>();
            for (const Cue& cue : kCues) {
                fb::SceneObject& o = e.createObject(cue.name, &root);
                auto& source = o.addComponent<fb::AudioSource>();
                source.clip = kit.clip(cue.clip);
                source.volume = cue.volume;
                source.loop = kit.loops(cue.clip);
                player.*cue.field = &source;
            }
            fb::AudioSource& music = *player.backgroundSource;
            music.loop = true;
            music.playOnAwake = true;
        });
    return tmpl;
}

const fb::TemplateRef& adsTemplate() {
    static const fb::TemplateRef tmpl = fb::makeTemplate(
        "Ads", [](fb::Engine&, fb::SceneObject& root) { root.addComponent<fixbench::AdManager>(); });
    return tmpl;
}

}  // namespace content
