// Laying mosaic tiles along strokes: the stroke is walked by distance, alternating tile lengths
// and grout gaps, each with its own random variation; between two cuts across the stroke a
// quadrilateral becomes a tile, cut back by the grout outlines of the tiles already there.
// Strokes come from the pen, from the selection's outline (once or as concentric rings) and from
// the four hidden edge tiles that keep tiles off the canvas border. Interface thread only.
#pragma once

#include <cstdint>

#include "document/tree/ListNode.h"
#include "effects/mosaic/TileParameters.h"
#include "effects/mosaic/mosaic_model.h"
#include "QZLongPoint.h"
#include "ShortRect.h"

class BrslEditArea;
class canvas;
struct UndoRecord;
struct MosaicTile;
struct TbxWindowRecord;

TileParameters& tile_parameters();
// The parameters in the order of a tile style.
TileStyleValues style_values_of(const TileParameters& p);
// A style's values back into the parameters (the sixth value is the length randomness, the
// seventh the width randomness).
void set_tile_parameters_from_style(const TileStyle& style);

// The dialog's two laying options.
struct MosaicOptions {
  bool respect_edge = false;  // the four edge tiles keep tiles off the border
  bool pointed_start = false; // the first tile of a pen stroke starts with no width
};
MosaicOptions& mosaic_options();

// A new-tile list node: the tiles of one stroke, for its record and its undo step.
struct NewTileNode {
  ListNode link;
  MosaicTile* tile = nullptr;
};
// Empties a new-tile list (the tiles stay where they are).
void clear_new_tile_list(ListHead* list);
bool append_new_tile(ListHead* list, MosaicTile* tile);
// The new tiles of the stroke being laid.
ListHead& stroke_new_tiles();

// Starts a stroke at the 16.16 point; first_tile marks the start of a pen stroke (pointed start).
void begin_tile_stroke(LongPoint at, bool first_tile);
void add_tile_stroke_point(canvas* c, LongPoint at, int32_t pressure);
// Cuts are unit vectors (16.16), widths 16.16 pixels. True when a tile went into the canvas.
bool lay_tile(canvas* c, LongPoint start, LongPoint start_cut, int32_t start_width, LongPoint end, LongPoint end_cut,
              int32_t end_width, bool record);
// The pending redraw, then the lay_tiles record and an undo step of the stroke's tiles. When some
// rows of the stroke could not be painted the stroke is taken back with the memory message,
// unrecorded, and false comes back.
bool end_tile_stroke(canvas* c);

// Every laid tile of the list moved into an undo step of removed tiles (kind 25) and unlinked. The
// edge tiles stay, so that an operation taken back has them as they were; once it stands it takes
// them away with remove_edge_tiles. The step, or null when there was no laid tile or the step
// could not begin.
UndoRecord* move_all_tiles_to_undo(canvas* c);

void add_edge_tiles();
// Frees the edge tiles. An edge tile is no tile of the picture: no undo or redo brings a strip
// back, and a tile that a step puts back after one goes back after what lay before the strips.
void remove_edge_tiles();
// Forgets the edge tiles without touching them (freed with their canvas, or a new dialog on
// another canvas).
void forget_edge_tiles();
bool is_edge_tile(const MosaicTile* tile);
bool edge_tiles_laid();
// Whether the edge tiles stand in that tile list (a canvas's, or one about to be freed).
bool edge_tiles_lie_in(const ListHead& tiles);
// The first tile holding the point that is not an edge tile.
MosaicTile* find_laid_tile_at_point(canvas* c, LongPoint point);

void fill_selection_with_tiles(canvas* c);
void fill_selection_concentric(canvas* c);

// Lays tiles along the pen from the press until the button comes up.
void track_tile_stroke(BrslEditArea* view, TbxWindowRecord* window, int32_t window_h, int32_t window_v, uint32_t ticks);

// The colour varied as the brush varies its colour, when it does.
uint32_t jitter_tile_color(uint32_t colour);
// Tiles laid since the count was last shown; the mosaic dialog shows the count when open.
void show_tile_count();
