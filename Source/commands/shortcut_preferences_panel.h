// The shortcut panel of the Preferences dialog: the texts of the function keys, four per key,
// chosen key by key from the key pop-up.
#pragma once

#include <cstdint>

#include "palettes/function_key_texts.h"

constexpr int16_t kShortcutPanelTemplate = 228;
constexpr int16_t kFunctionKeyMenu = 229;

// Answers the next panel, or OK (9) or Cancel (10).
int16_t run_shortcut_preferences_panel(ShortcutPreferences& record);
