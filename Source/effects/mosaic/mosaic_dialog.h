// Canvas > Make Mosaic: a dialog beside the document with the tile parameters, the four modes
// (apply, erase, recolour, select tiles), the grout colour and the mosaic's actions; while it is
// open, presses in the document go to the mosaic tool instead of the current tool.
#pragma once

#include <cstdint>

class BrslEditArea;
class canvas;

// h, v: where the dialog goes on the screen, or -1, -1 for its remembered place.
void mosaic_dialog(int16_t h, int16_t v);
// The document window's redraw draws the selected tiles' outlines while it is open.
bool mosaic_dialog_is_open();

void select_all_tiles(canvas* c);
void deselect_all_tiles(canvas* c);
void fill_selected_tiles(canvas* c);
void tint_selected_tiles(canvas* c);
void vary_selected_tiles(canvas* c);
