/*
 * Defines how the sound object and the ads object are built, each as a template held in a
 * function-local static. The sound builder walks a constant table, makes one child with an audio
 * source per row and stores its pointer in the player's slot for that sound. Only then does it
 * adjust the background music, which it finds through the same slot. The ads object needs just one
 * component.
 */
#include "content/persistent_templates.h"

#include "content/assets/asset_kit.h"
#include "game/sound_player.h"
#include "platform/audio/audio.h"
#include "platform/core/engine.h"
#include "promo/ad_lifecycle.h"

namespace content {

namespace {

using fixbench::Sound;

// A row ties a player slot to the kit clip it plays; `name` only names the child object. Rows may
// share a clip, as the two music rows do, but a repeated `sound` would overwrite the earlier row's
// slot.
struct Cue {
    fixbench::Sound sound;
    const char* name;
    const char* clip;
    float volume;
};

// One source per sound of the player, in its declaration order. Sounds that the game plays,
// tests and stops by hand while a tool works (laser, spray, heat gun, cloth) loop until stopped.
constexpr Cue kCues[] = {
    {Sound::Music, "Background", "music", 0.35f},
    {Sound::Click, "Click", "click", 0.8f},
    {Sound::ComponentAttach, "Component Attach", "snap", 0.9f},
    {Sound::ComponentRemove, "Component Remove", "thud", 0.9f},
    {Sound::Cover, "Cover", "slide", 0.9f},
    {Sound::Screw, "Screw", "ratchet", 0.8f},
    {Sound::ProtectorLay, "Protector Add", "whoosh", 0.8f},
    {Sound::ProtectorPeel, "Protector Remove", "peel", 0.8f},
    {Sound::Laser, "Laser", "laser", 0.55f},
    {Sound::Spray, "Spray", "spray", 0.6f},
    {Sound::Star, "Star", "star_pop", 0.8f},
    {Sound::AdhesiveSheet, "Adhesive Sticker", "peel", 0.8f},
    {Sound::HeatGun, "Heat Gun", "heat_gun", 0.55f},
    {Sound::ClothWipe, "Cloth Clean", "scrub", 0.6f},
    {Sound::Completion, "Completion", "fanfare", 0.9f},
    {Sound::KeyDial, "Number Dial", "keypad", 0.8f},
    {Sound::CountdownTick, "Time Counter", "tick", 0.7f},
    {Sound::EmojiPop, "Emoji Show", "sparkle", 0.8f},
    {Sound::MusicAlt, "Background New", "music", 0.35f},
    {Sound::ItemAttach, "Item Attach", "snap", 0.9f},
    {Sound::ItemDrop, "Item Drop", "metal_drop", 0.8f},
    {Sound::ItemPick, "Item Pick", "pick", 0.8f},
    {Sound::DevicePick, "Mobile Pick", "pick", 0.8f},
    {Sound::DeviceDrop, "Mobile Drop", "thud", 0.8f},
    {Sound::ScrewIntoDevice, "Screw Attach In Mobile", "screw_ting", 0.8f},
    {Sound::ScrewdriverOnScrew, "Screwdriver Attach Screw", "metal_tap", 0.8f},
    {Sound::ScrewdriverDrop, "Screwdriver Drop", "metal_drop", 0.8f},
    {Sound::ScrewdriverPick, "Screwdriver Pick", "pick", 0.8f},
    {Sound::ScrewIntoBowl, "Screw Drop In Plate", "screw_ting", 0.8f},
    {Sound::ScrewTurn, "Screw Open And Close", "ratchet", 0.8f},
    {Sound::ScrewPick, "Screw Pick", "pick", 0.8f},
    {Sound::LevelComplete, "Level Complete", "fanfare", 0.9f},
};

}  // namespace

// The first call makes the template and later calls return the same one, so the reference stays
// valid. The kit is looked up inside the builder, when an object is built, not when the template
// is made.
const fb::TemplateRef& musicTemplate() {
    static const fb::TemplateRef tmpl =
        fb::makeTemplate("Music Manager", [](fb::Engine& e, fb::SceneObject& root) {
            const AssetKit& kit = AssetKit::get();
            // The sources first, then the player that points at them: the player keeps the object alive
            // across loads when it wakes, and the music starts as its source wakes.
            auto& player = root.addComponent<fixbench::SoundPlayer>();
            // The player must already exist here, as each pass writes into it. It holds plain
            // pointers to sources on its own children.
            for (const Cue& cue : kCues) {
                fb::SceneObject& o = e.createObject(cue.name, &root);
                auto& source = o.addComponent<fb::AudioSource>();
                source.clip = kit.clip(cue.clip);
                source.volume = cue.volume;
                // Looping goes by clip, not by sound, so rows that share a clip get the same
                // setting here.
                source.loop = kit.loops(cue.clip);
                player.source(cue.sound) = &source;
            }
            // This relies on the Music row in the table having filled the slot; without that row
            // the pointer would not be set by the loop. The other music row is not told to play on
            // waking.
            fb::AudioSource& music = *player.source(Sound::Music);
            music.loop = true;
            music.playOnAwake = true;
        });
    return tmpl;
}

const fb::TemplateRef& adsTemplate() {
    static const fb::TemplateRef tmpl = fb::makeTemplate(
        "Ads", [](fb::Engine&, fb::SceneObject& root) { root.addComponent<fixbench::AdLifecycle>(); });
    return tmpl;
}

}  // namespace content
