// Start-up of the classic palette windows: every 'J3PA' resource of the program's own resource
// file is read once into a palette record with a hidden window at the place the layout record
// gives; the areas that show a palette later take the record read here.
#pragma once

#include <cstdint>

class palette_obj;
class PaletteRecordReader;
struct PaletteRecord;

// The alert of a palette read from a file other than the program's own.
constexpr const char* kForeignPaletteText = "Custom palettes are dead";
// The Property Bar's pages: the bar is this size, its objects in one row from the left.
constexpr int16_t kPropertyBarPageWidth = 900;
constexpr int16_t kPropertyBarPageHeight = 36;
constexpr int16_t kPropertyBarItemGap = 6;
// An object that the next one touches: no gap follows it in the Property Bar's row.
constexpr uint32_t kPaletteObjNoGapAfter = 0x4000;

// Reads every 'J3PA' of the file into the open-palette list and the window table, each with its
// hidden window; false when the file holds none. The selected resource file is left as found and
// automatic resource loading is on again afterwards.
bool prepare_palette_windows(int16_t file);
// The index-th (from 1) 'J3PA' of the file, linked into the open-palette list and the window
// table with its hidden window; null (after its alert) when it cannot be read, or when the file
// is not the program's own.
PaletteRecord* read_palette_resource(int16_t file, int16_t index);
// The object of the record at the cursor (the cursor moves past it); null, with the cursor
// failed and alert 11 shown, for a kind the reader refuses or a record it cannot make.
palette_obj* read_palette_object(PaletteRecordReader& reader, PaletteRecord* palette);
// Every page of the Property Bar 900 by 36, its objects sized to their contents and set side by
// side from the left, centred in the bar's height.
void arrange_property_bar();

// The palette of resource id that the start-up read and no area has taken yet (it is taken now),
// else null.
PaletteRecord* take_prepared_palette(int16_t resource_id);
// The same palette left where it is (null when none is waiting).
PaletteRecord* prepared_palette(int16_t resource_id);
// A palette that goes is no longer one to take.
void forget_prepared_palette(PaletteRecord* palette);
// The palettes no area took are disposed of (the end of a run).
void release_prepared_palettes();
