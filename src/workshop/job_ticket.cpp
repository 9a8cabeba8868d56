/*
 * Fills in the job ticket from the level on the bench and runs its opening and closing. `fill`
 * only writes the labels and `open` only shows the panel, so the text is current only if `fill`
 * ran for this level. Closing has two steps: `close` shrinks the card, and the end of that tween
 * calls `closed`, which hands control back to the level.
 */
#include "workshop/job_ticket.h"

#include <array>
#include <string>

#include "game/contract.h"
#include "game/object_tools.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/services/services.h"
#include "platform/tween/fluent.h"
#include "platform/ui/ui.h"
#include "workshop/title_screen.h"
#include "workshop/workshop_controller.h"

namespace fixbench {

using fb::Ease;
using fb::SceneObject;
namespace tw = fb::tw;

namespace {

constexpr int kCard = 0;
constexpr int kFields = 6;
enum Field { kMake, kModel, kJob, kCustomer, kDate };

// A repair component in range wins over the cosmetic layer. A phone child named "Battery" would
// give "Battery Replacement". Outside the range, a layer that is neither spray nor cleaning counts
// as a protector job.
std::string jobText(const WorkshopController& level) {
    const int k = level.repairComponent;
    if (k >= phone::kFirstComponent && k <= phone::kLastComponent) {
        SceneObject* part = level.phone ? level.phone->child(k) : nullptr;
        return (part ? part->name() : std::string()) + " Replacement";
    }
    switch (level.cosmeticLayer) {
        case phone::kSprayLayer:
            return "Needs Color";
        case phone::kCleaningLayer:
            return "Clean Mobile";
        default:
            return "Needs a new Protector";
    }
}

// The sign is tested before the cast, as -1 would become a huge index. 0 gives "Vela 3", 14 gives
// "Lark Fern", and 15 gives an empty string.
const char* modelName(int phoneNumber) {
    return phoneNumber >= 0 && size_t(phoneNumber) < JobTicket::kModelNames.size()
               ? JobTicket::kModelNames[size_t(phoneNumber)]
               : "";
}

}  // namespace

void JobTicket::fill() {
    WorkshopController* level = WorkshopController::current.get();
    SceneObject* fields = childOf(childOf(refs.panel.get(), kCard), kFields);
    if (!level || !level->phone || !fb::expect(fields, "the job ticket's fields")) return;
    auto field = [&](int i) { return componentOf<fb::Text>(fields->child(i)); };
    auto& rng = engine().services().random();

    if (auto* t = field(kMake)) t->text = level->apple ? "ApplePhone" : "AndroidPhone";
    if (auto* t = field(kModel)) t->text = modelName(level->phoneNumber);
    if (auto* t = field(kJob)) t->text = jobText(*level);
    if (auto* t = field(kCustomer)) {
        // First and last names are drawn separately, so ten of each make 100 possible customers,
        // and a refill may change the name.
        const char* first = JobTicket::kFirstNames[size_t(rng.range(0, int(JobTicket::kFirstNames.size())))];
        const char* last = JobTicket::kLastNames[size_t(rng.range(0, int(JobTicket::kLastNames.size())))];
        t->text = std::string(first) + " " + last;
    }
    if (auto* t = field(kDate)) t->text = engine().services().clock().format("M/d/yyyy");
}

void JobTicket::open() {
    if (!fb::expect(refs.panel, "the job ticket")) return;
    refs.panel->setActive(true);
    tw::scale(*refs.panel, 1.0f, 0.25f).delay(0.2f).ease(Ease::InOutBounce);
}

void JobTicket::close() {
    SceneObject* card = childOf(refs.panel.get(), kCard);
    if (!fb::expect(card, "the job ticket's card")) return;
    // The tween may outlive this component, so the callback holds a reference and checks it
    // instead of capturing `this`.
    fb::Ref<JobTicket> self(this);
    tw::scale(*card, 0.0f, 0.25f).ease(Ease::InOutCubic).onComplete([self] {
        if (JobTicket* t = self.get()) t->closed();
    });
}

// The panel is hidden even when no level is current. `ticketOpen` is cleared only here, after the
// shrink, not at the button press.
void JobTicket::closed() {
    setActive(refs.panel.get(), false);
    if (WorkshopController* level = WorkshopController::current.get()) {
        level->ticketOpen = false;
        level->slideSkipTab(0.0f);
        TitleScreen::showHud(level);
    }
}

}  // namespace fixbench
