#pragma once
// The one sound player of the run: one audio source per sound, a cue per sound, and the two
// switches. It lives on an object made once per run from a template and kept across scene loads,
// so both scenes play through the same instance (`musicManager`).

#include "platform/audio/audio.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace fixbench {

class MusicManager : public fb::Component {
  public:
    static fb::Ref<MusicManager> musicManager;

    // In declaration order; the comment says what the sound switch does to it.
    fb::Ref<fb::AudioSource> backgroundSource;  // music switch
    fb::Ref<fb::AudioSource> clickSource;       // muted by the sound switch
    fb::Ref<fb::AudioSource> ComponentAttach;   // muted
    fb::Ref<fb::AudioSource> ComponentRemove;   // muted
    fb::Ref<fb::AudioSource> Cover;             // muted
    fb::Ref<fb::AudioSource> Screw;             // muted
    fb::Ref<fb::AudioSource> protectorAdd;      // muted
    fb::Ref<fb::AudioSource> protectorRemove;   // muted
    fb::Ref<fb::AudioSource> laser;             // muted
    fb::Ref<fb::AudioSource> spray;             // muted
    fb::Ref<fb::AudioSource> StarSound;         // muted
    fb::Ref<fb::AudioSource> adhesiveSticker;   // muted
    fb::Ref<fb::AudioSource> heatGun;           // muted
    fb::Ref<fb::AudioSource> clothClean;        // muted
    fb::Ref<fb::AudioSource> completionSound;   // muted
    fb::Ref<fb::AudioSource> NumberDial;
    fb::Ref<fb::AudioSource> TimeCounter;
    fb::Ref<fb::AudioSource> EmojiShow;
    fb::Ref<fb::AudioSource> BgNew;
    fb::Ref<fb::AudioSource> ItemAttach;
    fb::Ref<fb::AudioSource> ItemDrop;
    fb::Ref<fb::AudioSource> ItemPick;
    fb::Ref<fb::AudioSource> MobilePick;
    fb::Ref<fb::AudioSource> MobileDrop;
    fb::Ref<fb::AudioSource> ScrewAttchInMobile;
    fb::Ref<fb::AudioSource> ScrewDriverAttachdScrew;
    fb::Ref<fb::AudioSource> ScrewDriverDrop;
    fb::Ref<fb::AudioSource> ScrewDriverPick;
    fb::Ref<fb::AudioSource> ScrewDropInPlate;
    fb::Ref<fb::AudioSource> ScrewOpenandClose;
    fb::Ref<fb::AudioSource> ScrewPick;
    fb::Ref<fb::AudioSource> LevelComplete;

    void awake() override;
    void onDestroy() override;

    void BackgroundSound();
    void click();
    void componentAdd();
    void componentRemove();
    void cover();
    void screw();
    void protectorADD();
    void protectorREMOVE();
    void Laser();
    void Spray();
    void Star_Sound();
    void adhesiveStickerSound();
    void heatGunSound();
    void clothCleanSound();
    void DialNumSound();
    void TimeCountSound();
    void EmojiShowSound();
    void ItemAttachSound();
    void ItemDropSound();
    void ItemPickSound();
    void MobilePickSound();
    void MobileDropSound();
    void ScrewAttchInMobileSound();
    void ScrewDriverAttachdScrewSound();
    void ScrewDriverDropSound();
    void ScrewDriverPickSound();
    void ScrewDropInPlateSound();
    void ScrewOpenandCloseSound();
    void ScrewPickSound();
    void LevelCompleteSound();
    void NewBgMusic();

    // `value` true mutes. Music: the background source only. Sound: exactly the fourteen effect
    // sources marked above; the others are never muted.
    void Music(bool value);
    void Sound(bool value);
};

}  // namespace fixbench
