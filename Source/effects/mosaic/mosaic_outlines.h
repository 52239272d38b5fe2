// Tile outlines drawn over a document view while the mosaic is edited: the grout outlines of
// every tile with the inverting pen, one tile's outline in red (selected) or the grout colour,
// and the selected tiles' outlines after each redraw of the view.
#pragma once

class BrslEditArea;
struct MosaicTile;

void draw_grout_outlines(BrslEditArea* view);
void draw_tile_outline(BrslEditArea* view, const MosaicTile* tile, bool selected);
void draw_selected_tile_outlines(BrslEditArea* view);
