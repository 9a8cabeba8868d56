#include "disassembly/tutorial_guide.h"

#include "disassembly/disassembly_state.h"
#include "disassembly/tutorial_highlight.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/physics/collider.h"
#include "platform/tween/fluent.h"
#include "platform/ui/ui.h"

namespace fixbench {

namespace tw = fb::tw;
using Highlight = fb::Ref<TutorialHighlight> TutorialGuide::SceneRefs::*;

fb::Ref<TutorialGuide> TutorialGuide::instance;

namespace {

// What each step shows: its instruction, the highlight it ends and the one it starts.
struct StepPlan {
    const char* hint;
    Highlight stopped;
    Highlight started;
};
constexpr StepPlan kPlans[TutorialGuide::kStepCount] = {
    {TutorialGuide::kTapDevice, nullptr, &TutorialGuide::SceneRefs::device},
    {TutorialGuide::kRemoveBackCover, &TutorialGuide::SceneRefs::device,
     &TutorialGuide::SceneRefs::backCover},
    {TutorialGuide::kRemoveDamagedPart, &TutorialGuide::SceneRefs::backCover,
     &TutorialGuide::SceneRefs::damagedPart},
    {TutorialGuide::kPlaceNewPart, &TutorialGuide::SceneRefs::damagedPart,
     &TutorialGuide::SceneRefs::newPart},
    {TutorialGuide::kAttachBackCover, &TutorialGuide::SceneRefs::newPart,
     &TutorialGuide::SceneRefs::newBackCover},
};
constexpr int kPlaceNewPartStep = 3;
constexpr int kAttachBackCoverStep = 4;

// The collider the highlighted object carries (the content's are boxes).
fb::Collider* colliderOf(const fb::Ref<TutorialHighlight>& highlight) {
    return highlight ? highlight->object().getComponent<fb::Collider>() : nullptr;
}

void switchCollider(fb::Collider* collider, bool on) {
    if (fb::expect(collider, "the collider of a tutorial object")) collider->setEnabled(on);
}

}  // namespace

void TutorialGuide::start() {
    instance = this;
    DisassemblyState::setTutorialStep(0);
    selectStep();
    // With the tutorial off nothing would switch them on again (our rule, see the header).
    if (DisassemblyState::tutorialOn) {
        switchCollider(colliderOf(refs.newBackCover), false);
        switchCollider(colliderOf(refs.newPart), false);
    }
}

void TutorialGuide::onDestroy() {
    if (instance.get() == this) instance.reset();
}

void TutorialGuide::selectStep() {
    if (!DisassemblyState::tutorialOn) return;
    const int step = DisassemblyState::tutorialStep();
    if (step < 0 || step >= kStepCount) {
        if (refs.newBackCover) refs.newBackCover->stop();
        return;
    }
    const StepPlan& plan = kPlans[step];
    showHint(plan.hint);
    if (plan.stopped && refs.*plan.stopped) (refs.*plan.stopped)->stop();
    if (step == kPlaceNewPartStep) {
        switchCollider(colliderOf(refs.newPart), true);
        switchCollider(colliderOf(refs.damagedPart), false);
    } else if (step == kAttachBackCoverStep) {
        switchCollider(refs.newPartInside.get(), false);
        switchCollider(colliderOf(refs.newBackCover), true);
    }
    if (fb::expect(refs.*plan.started, "the highlight of a tutorial step")) (refs.*plan.started)->play();
}

void TutorialGuide::showHint(const char* text) {
    // Room for the longest hint, taken once: a hint shown in play then takes no storage.
    constexpr size_t kHintRoom = 96;
    currentText.reserve(kHintRoom);
    currentText = text;
    if (!fb::expect(refs.banner, "the tutorial's hint banner") ||
        !fb::expect(refs.bannerText, "the tutorial's hint text"))
        return;
    refs.bannerText->text.reserve(kHintRoom);
    fb::RectTransform& banner = *refs.banner;
    banner.object().setActive(true);
    // The sequence dies with this guide (its link), so the callbacks may use it; the banner and its
    // text may go first, and are read through their handles when the callbacks run. Each callback
    // holds no more than a pointer's pair, which the callback keeps without storage of its own.
    tw::sequence()
        .appendInterval(0.6f)
        .appendCallback([this, text] {
            if (refs.bannerText) refs.bannerText->text = text;
        })
        .append(tw::anchorPosX(banner, kBannerShown, 0.3f))
        .appendInterval(1.2f)
        .append(tw::anchorPosX(banner, kBannerGone, 0.3f))
        .appendCallback([this] {
            if (refs.banner) {
                refs.banner->object().setActive(false);
                refs.banner->anchoredPosition.x = kBannerRest;
            }
            if (refs.bannerText) refs.bannerText->text.clear();
        })
        .link(*this);
}

}  // namespace fixbench
