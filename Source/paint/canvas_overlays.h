// The table through which the redraw's overlays once reached the grid settings and the
// composition grids. Nothing reads or fills it any more: the overlays are the view area's
// (view/canvas_overlays.h) and read the grid settings themselves.
#pragma once

#include "paint/GridOverlaySettings.h"
#include "view/OverlayContext.h"

struct OverlayServices {
  GridPaperSettings* grid = nullptr;
  PerspectiveGridSettings* perspective = nullptr;
  void (*draw_layout_grid_into_band)(EditAreaView& area, OverlayContext& context,
                                     OverlayLineProc line) = nullptr;
  void (*draw_divine_proportion_into_band)(EditAreaView& area, OverlayContext& context,
                                           OverlayLineProc line) = nullptr;
};
OverlayServices& overlay_services();
