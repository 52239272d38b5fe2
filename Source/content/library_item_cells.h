// The cells of the pattern and nozzle selectors: one per top-level item of a library item file,
// with the item's 30 by 30 thumbnail, its name, where its record lies and which file holds it.
#pragma once

#include <cstdint>

#include "content/item_library_file.h"
#include "palettes/CDropDownListControl.h"

class picture;

struct LibraryItemCell : CDropDownListControl::CellInfo {
  ItemRef reference;
  ItemLibraryFile* library = nullptr;  // not owned
};

// Appends a cell for each top-level item of the file that has its 32 by 32 thumbnail (the
// thumbnail's one-pixel border left out); nothing for a null or empty file.
void add_library_cells(CDropDownListControl& selector, ItemLibraryFile* file);
class PortfolioFolder;
// The selector's cells read again from the folder's two libraries (the second's first), the
// folder's current slot kept; the first cell is selected when the selection is outside them.
void fill_library_selector(CDropDownListControl& selector, PortfolioFolder& folder);
// The selected cell, or null when none is selected.
LibraryItemCell* selected_library_cell(CDropDownListControl* selector);
// The cell at the index, or null.
LibraryItemCell* library_cell_at(CDropDownListControl* selector, int32_t index);
// The stamp of the item record at where in the file as the file holds it now (content/
// library_entry_stamp.h); 0 when it cannot be read.
uint64_t library_item_stamp(ItemLibraryFile* file, ItemRef where);

// A copy of the item's picture resampled to the size (each side kept within 1 to 8191), with
// the item's name, flags and layer settings. Null when it cannot be made (the caller keeps the
// picture it has).
picture* scaled_library_picture(picture* source, int16_t height, int16_t width);
// The colour plane of from resampled (averaging) into that of to, row by row.
void resample_picture_into(picture* from, picture* to);
// round(value x scale) for a 16.16 scale.
int32_t scale_16_16(int32_t value, int32_t scale);
