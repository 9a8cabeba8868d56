/*
 * Both switches start off, and `load` overwrites them from the store, where a missing key reads as
 * 0, thus off.
 */
#include "game/comfort.h"

#include "game/contract.h"
#include "platform/store/settings_store.h"

namespace fixbench {

bool Comfort::captions = false;
bool Comfort::reducedMotion = false;

void Comfort::load(fb::SettingsStore& store) {
    captions = store.getInt(keys::kCaptions, 0) != 0;
    reducedMotion = store.getInt(keys::kReducedMotion, 0) != 0;
}

void Comfort::resetForNewRun() {
    captions = false;
    reducedMotion = false;
}

}  // namespace fixbench
