/*
 * Brings the rack's tools to the phone by index and sends each one back when its work is done.
 * startAt or callNext sets the turn and calls that place; call prepares what the tool works on,
 * remembers the tool and its home, and tweens it in. toolDone sends that same tool home, and the
 * end of the last tween calls the next place. The chain has no end marker: it stops where call
 * returns early or the rack has no such child. The cloth is the branching point, where the
 * protector job gets its new protector and the spray job its colour choice.
 */
#include "workshop/tool_sequence.h"

#include "game/contract.h"
#include "game/object_tools.h"
#include "game/run_state.h"
#include "game/sound_player.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/paint/paint.h"
#include "platform/render/render_model.h"
#include "platform/services/services.h"
#include "platform/tween/fluent.h"
#include "repair/hand_tool.h"
#include "repair/placement_hint.h"
#include "repair/screen_protector.h"
#include "repair/scrub_surface.h"
#include "workshop/phone_customisation.h"
#include "workshop/workshop_controller.h"

namespace fixbench {

using fb::Ease;
using fb::SceneObject;
using fb::Vec3;
namespace tw = fb::tw;

namespace {
constexpr float kLaserShift = 0.03f;  // a laser stops this much further along x
constexpr float kToolRise = 0.05f;    // tools arrive this far above the presentation point
// The second leg waits out the first, so a tool arrives after 0.75 + 0.75 = 1.5 s.
constexpr float kLegSeconds = 0.75f;  // sideways, then forward and up together
constexpr float kBackSeconds = 0.4f;
}  // namespace

void ToolSequence::startAt(int place) {
    turn = place;
    call(place);
}

// Does not touch `turn`: a caller from outside that names a place directly must set the turn
// itself, as the repair set-up does, because toolDone and callNext go by it.
void ToolSequence::call(int place) {
    WorkshopController* level = WorkshopController::current.get();
    SceneObject* rack = refs.rack.get();
    if (!fb::expect(rack, "the tool rack") || !level || !fb::expect(level->phone, "the level's phone"))
        return;
    SceneObject* cover = level->phone->child(phone::kCover);
    PhoneCustomisation* paint = level->customisation();
    if (place == rack::kSprayPaint) {
        // The surface stays off until the can's turn; the controller prepares its data in the
        // frames before.
        if (auto* surface = componentOf<fb::PaintableSurface>(cover)) surface->setEnabled(true);
        if (paint) {
            paint->brush =
                componentOf<fb::PaintBrush>(childOf(rack->child(rack::kSprayPaint), rack::kCanSpray));
            if (paint->glitter) paint->chooseGlitter(0);
        }
    } else if (place == rack::kCloth) {
        if (auto* fade =
                componentOf<fb::GradualFade>(childOf(rack->child(rack::kCleaningSpray), rack::kNozzle)))
            fade->setEnabled(false);
    } else {
        ScreenProtector* protector = ScreenProtector::current.get();
        // Ends the chain for every place but the spray paint and the cloth, which are handled
        // above. calledTool keeps its old value here, since nothing new is brought in.
        if ((paint && paint->done) || (protector && protector->screenCleaned)) return;
        if (place == rack::kSponge || place == rack::kScrubBrush) {
            if (auto* scrub = componentOf<ScrubSurface>(rack->child(place))) scrub->setEnabled(true);
        } else if (place == rack::kCoverStep) {
            setActive(level->refs.tray.get(), true);
            setActive(level->refs.coverZoneLeft.get(), true);
            setActive(level->refs.coverZoneRight.get(), true);
            if (auto* hint = PlacementHint::instance.get()) {
                hint->show();
                hint->swingOverCover();
            }
            setBoxEnabled(cover, true);
            // The cover step brings no tool, so it leaves before calledTool and toolHome are
            // written.
            return;
        }
    }
    SceneObject* tool = rack->child(place);
    if (!tool) return;
    calledTool = tool;
    // Read before the tweens below start, because toolDone sends the tool back to exactly this
    // point.
    toolHome = tool->position();
    if (auto* hand = tool->getComponent<HandTool>()) {
        hand->setEnabled(true);
        hand->cover = cover;
    }
    SceneObject* presentation = lastChildOf(rack);
    if (!fb::expect(presentation, "the rack's presentation point")) return;
    Vec3 p = presentation->position();
    const float dx = tool->compareTag(tags::kLaserGun) ? kLaserShift : 0.0f;
    // Sideways first, then forward and up together; toolDone runs the same path in reverse.
    tw::moveX(*tool, p.x + dx, kLegSeconds).ease(Ease::OutQuad);
    tw::moveZ(*tool, p.z, kLegSeconds).delay(kLegSeconds).ease(Ease::OutQuad);
    tw::moveY(*tool, p.y + kToolRise, kLegSeconds).delay(kLegSeconds).ease(Ease::OutQuad);
}

void ToolSequence::start() {
    // Cleared first because toolDone runs this again when the texture count has changed; the list
    // would otherwise grow past one sprite per texture.
    emojiSprites_.clear();
    for (const fb::TextureRef& picture : refs.emojiTextures)
        emojiSprites_.push_back(fb::spriteFromTexture(picture));
}

void ToolSequence::toolDone() {
    if (refs.emoji && !refs.emojiTextures.empty()) {
        // The upper bound is exclusive, so with 4 textures the pick is 0 to 3.
        const size_t pick = size_t(engine().services().random().range(0, int(refs.emojiTextures.size())));
        // Textures given after the start get their sprites here.
        if (emojiSprites_.size() != refs.emojiTextures.size()) start();
        refs.emoji->sprite = emojiSprites_[pick];
        refs.emoji->play();
    }
    playSound(Sound::EmojiPop);

    SceneObject* tool = calledTool.get();
    if (!fb::expect(tool, "a called tool to send back")) return;
    // The tween may end after this component is gone, so the callback holds a reference and checks
    // it instead of using `this`.
    fb::Ref<ToolSequence> self(this);
    tw::moveZ(*tool, toolHome.z, kBackSeconds).ease(Ease::OutQuad);
    tw::moveY(*tool, toolHome.y, kBackSeconds).ease(Ease::OutQuad);
    // The sideways leg starts after 0.4 s and takes 0.4 s, so the next place is called 0.8 s after
    // the tool was done.
    tw::moveX(*tool, toolHome.x, kBackSeconds).delay(kBackSeconds).ease(Ease::OutQuad).onComplete([self] {
        if (ToolSequence* s = self.get()) s->callNext();
    });

    // The second cleaning tool of the spray and protector jobs leads to what comes after cleaning.
    if (turn != rack::kCloth) return;
    WorkshopController* level = WorkshopController::current.get();
    if (RunState::protectorJob) {
        if (ScreenProtector* protector = ScreenProtector::current.get()) {
            protector->bringNewProtector();
            // From now on call returns early for the places after the spray paint, so the
            // protector job's chain ends there.
            protector->screenCleaned = true;
        }
        // Place 2 is still called next and enables the cover's paint surface, but the can itself
        // stays out of sight.
        setActive(childOf(refs.rack.get(), rack::kSprayPaint), false);
    } else if (PhoneCustomisation* paint = level ? level->customisation() : nullptr) {
        paint->showColourChoice();
    }
}

void ToolSequence::callNext() {
    turn += 1;
    call(turn);
}

void ToolSequence::putAway() {
    cancelInvoke(&ToolSequence::callNext);
    setActive(refs.rack.get(), false);
}

}  // namespace fixbench
