// The custom palettes' organizer (the Window menu's "Organizer..."): the custom palettes in a
// list, in card-number order, to rename (one at a time), delete, export to a file and import
// from one.
#pragma once

#include <cstdint>

struct TbxWindowRecord;

constexpr int16_t kPaletteOrganizerDialog = 159;
// The file type of exported custom palettes.
constexpr uint32_t kCustomPalettesFileType = 0x50414C46;  // 'PALF'

void run_palette_organizer();
// (Re)builds the dialog's list of palettes.
void fill_organizer_list(TbxWindowRecord* dialog);
