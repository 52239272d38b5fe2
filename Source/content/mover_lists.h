// The thumbnail cell lists of the library mover: a grid of 40 x 40 cells that hold only the
// items' names, everything drawn coming from draw_library_cell. Side 1 lists through list
// definition 1005, side 2 through 1006. Interface thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "tbx_basics.h"
#include "tbx_list.h"

struct ItemLibraryFile;
struct ScriptLibrary;

constexpr int16_t kMoverCellSize = 40;
constexpr int16_t kLeftMoverListDefinition = 1005;
constexpr int16_t kRightMoverListDefinition = 1006;

// Columns and visible rows of a list over the rectangle: (width + 1) / 40 and (height + 1) / 40;
// at least one column.
struct MoverListGeometry {
  int16_t columns;
  int16_t visible_rows;
};
MoverListGeometry mover_list_geometry(const ShortRect& rect);
// The data bounds' rows for the item count: the visible rows, or more when the items need them.
int16_t mover_list_rows(const MoverListGeometry& geometry, int32_t items);

// The list of the side over the rectangle with rows for the item count, its cells filled in row
// order with the names (the builders' common end); an erased, invalidated rectangle for a side
// without a library. Null for a side other than 1 or 2 or when the list cannot be made.
TbxListHandle make_mover_list(TbxWindowRecord* window, const std::vector<std::vector<unsigned char>>& names,
                              int32_t item_count, bool has_library, const ShortRect& rect, int16_t side,
                              TbxListDefProc cell_procedure);

// The resources of the item type in the library file as a list over the rectangle in the
// window, in resource-index order; the old list is freed first. An empty list over an erased,
// invalidated rectangle without a library (-1); null for a side other than 1 or 2, without
// memory, or when the list definition of the side is missing.
TbxListHandle build_resource_list(TbxWindowRecord* window, TbxListHandle old_list, int16_t library,
                                  const ShortRect& rect, uint32_t item_type, int16_t kind, int16_t side,
                                  TbxListDefProc cell_procedure);

// One cell of a library: grey with a black frame and the item's 30 x 30 thumbnail when the cell
// has a name, white when it has none; the light-grey pattern where the thumbnail cannot be had; a
// red frame when selected; the name below unless hidden. Resource kinds read the thumbnail from
// the resource file, data-file kinds from the script library's entry or from the item libraries
// (the first, then the second). The current resource file is the same afterwards.
void draw_library_cell(TbxWindowRecord* window, uint32_t item_type, int16_t library, int16_t kind, bool data_file,
                       ItemLibraryFile* first, ItemLibraryFile* second, ScriptLibrary* scripts,
                       const unsigned char* name, int16_t name_length, const ShortRect& cell, bool selected,
                       bool hide_name);

// The thumbnails of the data-file kinds as small pixmaps the caller frees: a script entry's
// 64 x 64, an item's 32 x 32 from the first library, else the second. Null when the entry or
// item has none, or without memory.
TbxHandle script_entry_thumbnail(ScriptLibrary* scripts, const unsigned char* name);
TbxHandle library_item_thumbnail_pixmap(ItemLibraryFile* first, ItemLibraryFile* second, const unsigned char* name);
// The thumbnail of the script whose first chunk has the id, from the current resource file.
TbxHandle script_resource_thumbnail(int16_t id);

// Empties both list-definition slots; the next list of a side installs its definition again.
void free_library_list_defs();

// The entries of the script library, as build_resource_list lists resources; the script the
// player has open from this library is left out. library is -1 for a side without a library.
TbxListHandle build_script_entry_list(TbxWindowRecord* window, TbxListHandle old_list, int16_t library,
                                      ScriptLibrary* scripts, const ShortRect& rect, int16_t side,
                                      TbxListDefProc cell_procedure);
// The top-level items of the item library and of its second file when given, the first file's
// first. The rows are counted from the files' item counts.
TbxListHandle build_floater_list(TbxWindowRecord* window, TbxListHandle old_list, int16_t library,
                                 ItemLibraryFile* first, ItemLibraryFile* second, const ShortRect& rect, int16_t side,
                                 TbxListDefProc cell_procedure);
// One of the item libraries the contents manager keeps open for its palettes (the image
// portfolio's, the pattern and nozzle libraries): the mover closes only the others it opened.
bool is_palette_library(const ItemLibraryFile* library);
