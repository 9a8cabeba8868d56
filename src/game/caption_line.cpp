/*
 * Maps sounds to short texts and shows them for a limited time. A call to `cue` looks up the text,
 * and `show` writes it to the label, switches the children on and schedules `hide`. Creation ends
 * in `hide` too, so the line starts out dark.
 */
#include "game/caption_line.h"

#include "game/comfort.h"
#include "platform/core/scene_object.h"
#include "platform/ui/ui.h"

namespace fixbench {

fb::Ref<CaptionLine> CaptionLine::instance;

void CaptionLine::awake() {
    instance = this;
    hide();
}

const char* CaptionLine::captionFor(Sound sound) {
    switch (sound) {
        case Sound::ComponentAttach:
        case Sound::ItemAttach:
            return "[part snaps in]";
        case Sound::ComponentRemove:
            return "[part comes loose]";
        case Sound::Cover:
            return "[cover clicks]";
        case Sound::Screw:
        case Sound::ScrewTurn:
            return "[screw ratchets]";
        case Sound::ScrewIntoBowl:
            return "[screw drops in the bowl]";
        case Sound::ScrewIntoDevice:
            return "[screw seats]";
        case Sound::ProtectorLay:
            return "[protector smooths on]";
        case Sound::ProtectorPeel:
            return "[protector peels]";
        case Sound::Laser:
            return "[laser buzzes]";
        case Sound::Spray:
            return "[spray hisses]";
        case Sound::HeatGun:
            return "[hot air blows]";
        case Sound::ClothWipe:
            return "[cloth wipes]";
        case Sound::Star:
            return "[star chimes]";
        case Sound::Completion:
        case Sound::LevelComplete:
            return "[fanfare]";
        case Sound::KeyDial:
            return "[key beeps]";
        case Sound::CountdownTick:
            return "[countdown ticks]";
        case Sound::AdhesiveSheet:
            return "[sheet sticks]";
        default:
            return nullptr;
    }
}

// With no caption line in the scene, or a sound without text, nothing changes: a caption already
// showing runs out its own time.
void CaptionLine::cue(Sound sound) {
    if (!Comfort::captions) return;
    const char* text = captionFor(sound);
    if (CaptionLine* line = instance.get(); line && text) line->show(text);
}

void CaptionLine::show(const char* text) {
    // The label sits among the children that `hide` switched off, so the search has to include
    // inactive objects.
    if (auto* label = object().getComponentInChildren<fb::Text>(true)) label->text = text;
    for (int i = 0; i < object().childCount(); ++i) object().child(i)->setActive(true);
    // Drops the hide left from an earlier caption. With captions at 0 s and 1 s, the old one would
    // blank the second at 1.6 s; now it stays until 2.6 s.
    cancelInvoke(&CaptionLine::hide);
    invoke(&CaptionLine::hide, kShowSeconds, "hide");
}

void CaptionLine::hide() {
    for (int i = 0; i < object().childCount(); ++i) object().child(i)->setActive(false);
}

}  // namespace fixbench
