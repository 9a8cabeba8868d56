#include "workshop/settings_catcher.h"

#include "game/run_state.h"
#include "workshop/settings_menu.h"
#include "workshop/workshop_controller.h"

namespace fixbench {

void SettingsCatcher::onUiPointerDown(const fb::UiPointerEvent&) {
    WorkshopController* level = WorkshopController::current.get();
    SettingsMenu* menu = level ? level->settings() : nullptr;
    if (!menu) return;
    // Open as a pop-up, a press beside it closes the pop-up; otherwise it rolls the drop-down up.
    if (RunState::settingsPopupOpen && menu->refs.panel && menu->refs.panel->activeInHierarchy())
        menu->closePopup(menu->refs.panel.get());
    else
        menu->collapseIfDown();
}

}  // namespace fixbench
