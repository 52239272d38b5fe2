// The overlays drawn into each finished band of a document redraw: the document grid (grid paper
// or the perspective grid) as the current grid settings give it, then the canvas's layout grid
// and divine-proportion grid, all as anti-aliased lines in band coordinates.
#pragma once

#include <cstdint>

#include "view/OverlayContext.h"

void draw_canvas_overlays(EditAreaView& area, uint32_t* buffer, const ShortRect& band);
// clip: the band's document rectangle within the canvas.
void draw_grid_paper(EditAreaView& area, OverlayContext& context, const ShortRect& clip);
void draw_perspective_grid(EditAreaView& area, OverlayContext& context);
void draw_grid_line(OverlayContext& context, FixedPoint p0, FixedPoint p1, uint32_t colour, int32_t strength);
void draw_perspective_grid_line(OverlayContext& context, FixedPoint p0, FixedPoint p1, uint32_t colour,
                                int32_t strength);
