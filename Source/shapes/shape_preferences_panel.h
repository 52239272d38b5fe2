// The Shapes page of the Preferences dialog: which new pen and quick-curve paths are filled and
// stroked, large point markers, the three colours of outlines, selected points and handles while
// editing, and the pick distance of shape hit tests; and the working copy of those preferences
// that the Preferences dialog takes before its pages run and stores after OK.
#pragma once

#include <cstdint>

#include "app/files/preferences.h"
#include "tbx_dialog.h"

constexpr int16_t kShapesPreferencesDialog = 309;

// The stored shape preferences into the caller's record; nothing for a null record.
void copy_default_shape_attributes(ShapePreferenceRecord* record);
// The record becomes the shape preferences and is stored with the settings; nothing for null.
void save_default_shape_attributes(const ShapePreferenceRecord* record);
// Edits the record in place: 9 after OK, 10 after Cancel (also without the dialog or a record),
// or the page chosen in the page pop-up. The pick distance and its flag are taken from the page
// whenever it ends with a valid distance.
int16_t run_shapes_preferences_page(ShapePreferenceRecord* record);
// The drawing of the page's three colour swatches (items 7 to 9), the one with the colour focus
// ringed.
void draw_prefs_color_swatch(TbxDialogPtr dialog, int16_t item);
