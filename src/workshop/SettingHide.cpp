/*
 * Calls the current GameManager's `settingPanelAnim(0)` on a press, but only while the panel's y
 * scale is exactly 1.
 */
#include "workshop/SettingHide.h"

#include "platform/core/scene_object.h"
#include "workshop/GameManager.h"

namespace fixbench {

void SettingHide::onUiPointerDown(const fb::UiPointerEvent&) {
    GameManager* gm = GameManager::current.get();
    if (gm && gm->settingPanel && gm->settingPanel->localScale().y == 1.0f) gm->settingPanelAnim(0.0f);
}

}  // namespace fixbench
