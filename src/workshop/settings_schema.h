#pragma once
// The game's saved keys as the settings store checks them when it loads: each key's kind and, for
// an int, its range. The readers (RunState, SettingsMenu, DisassemblyState, DisassemblyManager,
// the links, the house ads) keep their own defaults, which a key that cannot be used falls back to.

#include "platform/store/settings_schema.h"

namespace fixbench {

fb::SettingsSchema settingsSchema();

}  // namespace fixbench
