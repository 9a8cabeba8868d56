/*
 * Shows or hides the screwdriver by a single settings key; start() settles the state for the
 * level, and the other methods read or write that key.
 */
#include "disassembly/screwdriver_unlock.h"

#include "disassembly/disassembly_level.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/store/settings_store.h"

namespace fixbench {

fb::Ref<ScrewdriverUnlock> ScrewdriverUnlock::instance;

void ScrewdriverUnlock::start() {
    instance = this;
    if (!fb::expect(screwdriver.get(), "the screwdriver")) return;
    // Hidden first, because showIfUnlocked() can only show.
    screwdriver->setActive(false);
    const DisassemblyLevel* level = DisassemblyLevel::current.get();
    if (!unlocked() && level && !level->screwHoles.empty() && !level->opensUnlockPanel) {
        fb::logWarning(
            "the screwdriver's unlock was not saved; this level needs it, so it counts as unlocked");
        recordUnlock();
    }
    showIfUnlocked();
}

bool ScrewdriverUnlock::unlocked() const {
    // Only the key's presence counts, not its value. A missing screwdriver reads as locked, which
    // also keeps showIfUnlocked() from dereferencing an empty reference.
    return screwdriver && engine().settings().hasKey(screwdriver->name());
}

void ScrewdriverUnlock::showIfUnlocked() {
    if (unlocked()) screwdriver->setActive(true);
}

void ScrewdriverUnlock::recordUnlock() {
    if (!fb::expect(screwdriver.get(), "the screwdriver")) return;
    auto& store = engine().settings();
    store.setInt(screwdriver->name(), 1);
    store.save();
}

}  // namespace fixbench
