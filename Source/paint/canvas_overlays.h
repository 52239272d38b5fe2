// The overlays drawn into each finished band of a document redraw: the grid paper or the
// perspective grid, then the layout grid and the divine-proportion grid, all as anti-aliased
// lines in band coordinates.
#pragma once

#include <cstdint>

#include "document/compositing/redraw.h"
#include "document/tree/FixedPoint.h"
#include "paint/GridOverlaySettings.h"
#include "paint/line_drawing.h"
#include "ShortRect.h"

struct OverlayContext {
  EditAreaView* area = nullptr;
  uint32_t* buffer = nullptr;
  ShortRect band;
  ScanBitmap bitmap;
  IntRect clip;
  LineTarget target;
};

using OverlayLineProc = void (*)(OverlayContext& context, FixedPoint p0, FixedPoint p1,
                                 uint32_t colour, int32_t strength);

struct OverlayServices {
  GridPaperSettings* grid = nullptr;
  PerspectiveGridSettings* perspective = nullptr;
  // The layout grid and divine-proportion grid, drawn by the grid code with the given line proc;
  // each only when the canvas has it on.
  void (*draw_layout_grid_into_band)(EditAreaView& area, OverlayContext& context,
                                     OverlayLineProc line) = nullptr;
  void (*draw_divine_proportion_into_band)(EditAreaView& area, OverlayContext& context,
                                           OverlayLineProc line) = nullptr;
};
OverlayServices& overlay_services();

void draw_canvas_overlays(EditAreaView& area, uint32_t* buffer, const ShortRect& band);
void draw_grid_paper(EditAreaView& area, OverlayContext& context, const ShortRect& clip);
void draw_perspective_grid(EditAreaView& area, OverlayContext& context);
void draw_grid_line(OverlayContext& context, FixedPoint p0, FixedPoint p1, uint32_t colour,
                    int32_t strength);
void draw_perspective_grid_line(OverlayContext& context, FixedPoint p0, FixedPoint p1,
                                uint32_t colour, int32_t strength);
