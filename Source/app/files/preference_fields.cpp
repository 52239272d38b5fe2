#include "app/files/preference_fields.h"

#include <cstddef>

static_assert(offsetof(PreferenceRecord, byte654) == kShowTooltipsOffset);
static_assert(offsetof(PreferenceRecord, quick_clone_options) == kQuickCloneOptionsOffset);
static_assert(offsetof(PreferenceRecord, open_windows_maximised) == kOpenWindowsMaximisedOffset);
static_assert(offsetof(PreferenceRecord, byte704) == kEnhancedGhostCursorOffset);

uint8_t& show_tooltips_byte() { return preference_record().byte654; }
uint8_t& open_windows_maximised() { return preference_record().open_windows_maximised; }
uint8_t& quick_clone_options() { return preference_record().quick_clone_options; }
uint8_t& enhanced_ghost_cursor_switch() { return preference_record().byte704; }
