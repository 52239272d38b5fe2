/*
 * Tests and flips one byte of the shared preference record; a flip is saved at once.
 */
#include "palettes/palette_visibility.h"

#include "app/files/preferences.h"

bool palettes_shown() { return preference_record().palettes_shown != 0; }

void toggle_palette_visibility() {
  PreferenceRecord& record = preference_record();
  record.palettes_shown = record.palettes_shown ? 0 : 1;
  save_preference_records();
}
