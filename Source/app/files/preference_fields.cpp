#include "app/files/preference_fields.h"

#include <cstddef>

namespace {

uint8_t& byte_at(int offset) { return reinterpret_cast<uint8_t*>(&preference_record())[offset]; }

}  // namespace

static_assert(offsetof(PreferenceRecord, byte654) == kShowTooltipsOffset);
static_assert(offsetof(PreferenceRecord, unused71) == kOpenWindowsMaximisedOffset);
static_assert(offsetof(PreferenceRecord, byte704) == kEnhancedGhostCursorOffset);
static_assert(offsetof(PreferenceRecord, byte705) == kCreateBackupOffset);

uint8_t& show_tooltips_byte() { return preference_record().byte654; }
uint8_t& open_windows_maximised() { return byte_at(kOpenWindowsMaximisedOffset); }
uint8_t& quick_clone_options() { return byte_at(kQuickCloneOptionsOffset); }
uint8_t& enhanced_ghost_cursor_switch() { return preference_record().byte704; }
uint8_t& create_backup_on_save() { return preference_record().byte705; }
