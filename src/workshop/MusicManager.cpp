/*
 * Plays one audio source per cue and mutes them in two groups. Callers reach the live instance
 * through the static `musicManager`, which `awake` sets and `onDestroy` clears. The cues hold no
 * state of their own: each hands its source to one helper, and the switches only write the
 * sources' mute flags, so a cue needs no check of its own for muting.
 */
#include "workshop/MusicManager.h"

#include "platform/core/engine.h"

namespace fixbench {

fb::Ref<MusicManager> MusicManager::musicManager;

namespace {
// An unset source makes the cue do nothing, so a template may leave sources empty.
void playFromStart(const fb::Ref<fb::AudioSource>& source) {
    if (source) source->play();
}
}  // namespace

// The latest instance to wake takes over the static reference; an earlier one is not destroyed
// here.
void MusicManager::awake() {
    engine().dontDestroyOnLoad(object());
    musicManager = this;
}

// Clears the reference only if it still points here. Otherwise the end of an older instance would
// cut callers off from the newer one that replaced it.
void MusicManager::onDestroy() {
    if (musicManager.get() == this) musicManager.reset();
}

void MusicManager::BackgroundSound() {
    playFromStart(backgroundSource);
}
void MusicManager::click() {
    playFromStart(clickSource);
}
void MusicManager::componentAdd() {
    playFromStart(ComponentAttach);
}
void MusicManager::componentRemove() {
    playFromStart(ComponentRemove);
}
void MusicManager::cover() {
    playFromStart(Cover);
}
void MusicManager::screw() {
    playFromStart(Screw);
}
void MusicManager::protectorADD() {
    playFromStart(protectorAdd);
}
void MusicManager::protectorREMOVE() {
    playFromStart(protectorRemove);
}
void MusicManager::Laser() {
    playFromStart(laser);
}
void MusicManager::Spray() {
    playFromStart(spray);
}
void MusicManager::Star_Sound() {
    playFromStart(StarSound);
}
void MusicManager::adhesiveStickerSound() {
    playFromStart(adhesiveSticker);
}
void MusicManager::heatGunSound() {
    playFromStart(heatGun);
}
void MusicManager::clothCleanSound() {
    playFromStart(clothClean);
}
void MusicManager::DialNumSound() {
    playFromStart(NumberDial);
}
void MusicManager::TimeCountSound() {
    playFromStart(TimeCounter);
}
void MusicManager::EmojiShowSound() {
    playFromStart(EmojiShow);
}
void MusicManager::ItemAttachSound() {
    playFromStart(ItemAttach);
}
void MusicManager::ItemDropSound() {
    playFromStart(ItemDrop);
}
void MusicManager::ItemPickSound() {
    playFromStart(ItemPick);
}
void MusicManager::MobilePickSound() {
    playFromStart(MobilePick);
}
void MusicManager::MobileDropSound() {
    playFromStart(MobileDrop);
}
void MusicManager::ScrewAttchInMobileSound() {
    playFromStart(ScrewAttchInMobile);
}
void MusicManager::ScrewDriverAttachdScrewSound() {
    playFromStart(ScrewDriverAttachdScrew);
}
void MusicManager::ScrewDriverDropSound() {
    playFromStart(ScrewDriverDrop);
}
void MusicManager::ScrewDriverPickSound() {
    playFromStart(ScrewDriverPick);
}
void MusicManager::ScrewDropInPlateSound() {
    playFromStart(ScrewDropInPlate);
}
void MusicManager::ScrewOpenandCloseSound() {
    playFromStart(ScrewOpenandClose);
}
void MusicManager::ScrewPickSound() {
    playFromStart(ScrewPick);
}
void MusicManager::LevelCompleteSound() {
    playFromStart(LevelComplete);
}
void MusicManager::NewBgMusic() {
    playFromStart(ItemAttach);
}

void MusicManager::Music(bool value) {
    if (backgroundSource) backgroundSource->mute = value;
}

// Walks pointers to the member references, so the list must name each source the switch governs. A
// new effect source stays audible with the switch off until it is added here.
void MusicManager::Sound(bool value) {
    for (auto* source :
         {&clickSource, &ComponentAttach, &ComponentRemove, &Cover, &Screw, &protectorAdd, &protectorRemove,
          &laser, &spray, &StarSound, &adhesiveSticker, &heatGun, &clothClean, &completionSound})
        if (*source) (*source)->mute = value;
}

}  // namespace fixbench
