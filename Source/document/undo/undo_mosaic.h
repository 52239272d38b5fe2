// What the mosaic commands keep for undo: the tiles laid or erased with the place each stood in
// the canvas's tile list, and the colours of recoloured tiles. Applying exchanges these with the
// canvas and redraws the union of the tiles' rectangles.
#pragma once

#include <cstdint>

#include "document/tree/ListNode.h"
#include "document/tree/MosaicTile.h"
#include "document/undo/undo_record.h"

struct UndoMosaicTileEntry {
  ListNode link;
  MosaicTile* tile = nullptr;
  ListNode* after = nullptr;  // the node the tile stood after (a tile's or the list head)
};

struct UndoMosaicColourEntry {
  ListNode link;
  MosaicTile* tile = nullptr;
  uint32_t colour = 0;
};

// The lay and erase commands note each tile once it stands in the canvas's list (laid) or
// before they take it out (erased); the colour command notes a tile before recolouring it.
// False when the entry cannot be had.
bool note_mosaic_tile(UndoRecord* record, MosaicTile* tile);
// A laid tile goes in at the front of the entries with no predecessor noted (undoing notes it).
bool note_mosaic_tile_at_front(UndoRecord* record, MosaicTile* tile);
bool note_mosaic_colour(UndoRecord* record, MosaicTile* tile);

// Kinds 24, 25, 26 and 28.
void undo_mosaic_lay_tiles_step(UndoRecord* record);
void undo_mosaic_erase_tiles_step(UndoRecord* record);
void undo_mosaic_color_tiles_step(UndoRecord* record);
void undo_mosaic_grout_color_step(UndoRecord* record);
