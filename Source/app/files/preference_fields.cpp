/*
 * Reads and changes single fields of the in-memory preference record through preference_record().
 * Values that a stored record may hold out of range are corrected on reading and the record itself
 * stays as it is; changes reach the file when the whole record is next saved.
 */
#include "app/files/preference_fields.h"

#include <cstddef>

int16_t background_session_days() { return preference_record().session_days > 0 ? preference_record().session_days : 1; }

double brush_size_step() {
  const double step = preference_record().value656;
  return step > 0.0 ? step : 1.0;
}

void set_brush_size_step_preference(double step) { preference_record().value656 = static_cast<float>(step); }

double tracing_paper_opacity_preference() {
  const double opacity = preference_record().value700;
  // A stored 1.5 reads as 1.0 and -0.2 as 0.0.
  return opacity < 0.0 ? 0.0 : (opacity > 1.0 ? 1.0 : opacity);
}

void set_tracing_paper_opacity_preference(double opacity) { preference_record().value700 = static_cast<float>(opacity); }

uint8_t colour_display_mode_bits() { return preference_record().level & 0x60; }

bool no_idle_tile_writeback() { return (preference_record().level & 0x02) != 0; }

// A new record has level 9 (0x08 + 0x01), so this is true and the two readers above give 0 and
// false.
bool averaged_zoomed_out_display() { return (preference_record().level & kAveragedZoomedOutBit) != 0; }

static_assert(offsetof(PreferenceRecord, byte654) == kShowTooltipsOffset);
static_assert(offsetof(PreferenceRecord, quick_clone_options) == kQuickCloneOptionsOffset);
static_assert(offsetof(PreferenceRecord, open_windows_maximised) == kOpenWindowsMaximisedOffset);
// The ghost settings are a nested struct, so its offset and the field's are added: 660 + 1 = 661.
static_assert(offsetof(PreferenceRecord, brush_ghost) + offsetof(BrushGhostPreferences, enhanced) == kEnhancedGhostCursorOffset);

uint8_t& show_tooltips_byte() { return preference_record().byte654; }
uint8_t& open_windows_maximised() { return preference_record().open_windows_maximised; }
uint8_t& quick_clone_options() { return preference_record().quick_clone_options; }
uint8_t& enhanced_ghost_cursor_switch() { return preference_record().brush_ghost.enhanced; }
