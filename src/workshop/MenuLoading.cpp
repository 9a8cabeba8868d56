/*
 * At start, asks the engine to keep both objects, skipping one that is unset.
 */
#include "workshop/MenuLoading.h"

#include "platform/core/engine.h"

namespace fixbench {

void MenuLoading::start() {
    if (Ads) engine().dontDestroyOnLoad(*Ads);
    if (MusicManager) engine().dontDestroyOnLoad(*MusicManager);
}

}  // namespace fixbench
