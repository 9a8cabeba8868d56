/*
 * At start, asks the engine to keep both objects, skipping one that is unset.
 */
#include "workshop/keep_across_loads.h"

#include "platform/core/engine.h"

namespace fixbench {

void KeepAcrossLoads::start() {
    if (adsObject) engine().dontDestroyOnLoad(*adsObject);
    if (soundPlayer) engine().dontDestroyOnLoad(*soundPlayer);
}

}  // namespace fixbench
