#include "workshop/settings_catcher.h"

#include "workshop/settings_menu.h"
#include "workshop/workshop_controller.h"

namespace fixbench {

void SettingsCatcher::onUiPointerDown(const fb::UiPointerEvent&) {
    WorkshopController* level = WorkshopController::current.get();
    if (SettingsMenu* menu = level ? level->settings() : nullptr) menu->collapseIfDown();
}

}  // namespace fixbench
