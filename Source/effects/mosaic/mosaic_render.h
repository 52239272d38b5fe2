// Turning a canvas's mosaic records into pixels: the grout colour between the tiles and each tile
// blended in by its coverage, which the tile rasteriser writes into the canvas's coverage plane
// one tile at a time. Also what the mosaic's editing shares about tiles: their grout outlines,
// the grout fill and the coverage of all tiles as a mask channel. Interface thread only.
#pragma once

#include <cstdint>

#include "document/tree/ListNode.h"
#include "QZLongRect.h"
#include "ShortRect.h"

class canvas;
struct MosaicTile;
struct TileOutline;

// Repaints a 16.16 rectangle of the canvas from its tiles over the grout colour (the paper
// colour); the selection byte of every pixel stays. With progress a bar is shown and the area
// is updated; without it the area is also redrawn.
void render_mosaic_rect(canvas* c, const LongRect& rect, bool show_progress);
// The whole canvas, as the grout colour's change and the re-render action need it.
void render_whole_mosaic(canvas* c, bool show_progress);
// One tile rasterised and blended into the current canvas inside the clip (pixels, right and
// bottom exclusive); the coverage plane is left uncovered again.
void render_mosaic_tile(MosaicTile* tile, const ShortRect& clip);
// The tile already rasterised over tile_rect blended into the canvas inside the clip, then the
// coverage plane uncovered over the whole tile_rect. False when a row could not be had.
bool blend_rasterised_tile(canvas* c, const MosaicTile& tile, const ShortRect& tile_rect, const ShortRect& clip);
// A new mask channel holding the coverage of every tile; message 591 when it cannot be made. When
// some of its rows could not be had the channel goes again with the memory message. False then.
bool render_tiles_into_mask(canvas* c);
// The current canvas made ready for a new mosaic: the coverage plane, every pixel's colour the
// grout colour (selection bytes kept), and the init_mosaic record. False without memory.
bool start_mosaic_fill();
// Every pixel of the canvas's colour plane becomes the grout colour: its colour bytes only, or
// the whole value (a script's reset).
bool fill_canvas_with_grout(canvas* c, bool keep_top_bytes);
// Grout outlines far out of proportion with their tiles are grown anew from the tiles.
void repair_grout_outlines();
// The outline grown by the grout (16.16) on a copy, oriented 1 with its bounds; the outline is
// left oriented 1. Null without memory.
TileOutline* make_grout_outline(TileOutline* outline, int32_t grout);
// Frees every tile of a tile list with its outlines, and every style of a style list; both heads
// are left empty.
void free_mosaic_lists(ListHead* tiles, ListHead* styles);
// Whether the 16.16 rectangles meet; touching counts.
bool long_rects_meet(const LongRect& a, const LongRect& b);
void unite_long_rect(const LongRect& a, LongRect* into);
