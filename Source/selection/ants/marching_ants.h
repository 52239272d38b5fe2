// The marching ants: the traced outline of the current canvas's mask selection drawn into its
// document window as a white line with black dashes that move a pixel along every drawing.
// Two one-bit bitmaps serve every window: the outline drawn once at the window's scale, and a
// band of 40 rows through which the dashes are put on screen. Interface thread only.
#pragma once

#include <cstdint>

#include "ShortRect.h"
#include "TbxBitMap.h"

class BrslEditArea;

constexpr int16_t kMarqueeBandRows = 40;
// Drawings closer together than this (ticks) are skipped.
constexpr uint32_t kMarqueeStepTicks = 4;
constexpr uint8_t kMarqueePhases = 8;

struct MarqueeBitmaps {
  TbxBitMap outline;           // bounds: the drawing area in window coordinates
  int32_t outline_size = 0;    // bytes; 0 when none
  TbxBitMap band;              // bounds: rows 0 to 40, columns 0 to the area's width
  int32_t band_size = 0;
  TbxBitMap rising;            // the outline's pixels on edges that climb to the right
  int32_t rising_size = 0;     // bytes; 0 when none (those edges then take the rows' dashes)
  uint8_t phase = 0;           // 0 to 7
  uint32_t last_drawing = 0;   // ticks; 0 before the first
};
MarqueeBitmaps& marquee_bitmaps();

// The dash mask of a window row at the phase: four pixels on, four off, one pixel further on
// from row to row.
uint32_t marquee_dash_mask(int32_t row, uint8_t phase);

// Draws the ants of the edit area's canvas, at most once every 4 ticks; the phase moves on
// afterwards when asked, except in a drawing that had to rebuild the outline bitmap.
void draw_marching_ants(BrslEditArea* area, bool advance);
// (Re)builds both bitmaps for the drawing area (window coordinates) and draws the canvas's
// outline into the outline bitmap; false when memory for either bitmap is short.
bool prepare_marquee_bitmaps(BrslEditArea* area, const ShortRect& drawing_area);
// Frees both bitmaps (the program's end, and tests).
void free_marquee_bitmaps();
