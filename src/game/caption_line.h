#pragma once
// The caption line: with captions on, a short text for each significant sound as it plays, also
// while the sound switch has muted it. One per scene, on a label near the bottom of its canvas,
// reached as `CaptionLine::instance`.

#include "game/sound_player.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace fixbench {

class CaptionLine : public fb::Component {
  public:
    static fb::Ref<CaptionLine> instance;
    static constexpr float kShowSeconds = 1.6f;

    void awake() override;

    // What the caption line says for `sound`, or nothing for a sound too slight to caption.
    static const char* captionFor(Sound sound);
    // `sound` has just played: its caption shows, when captions are on.
    static void cue(Sound sound);

  private:
    void show(const char* text);
    void hide();
};

}  // namespace fixbench
