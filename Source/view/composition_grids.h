// The two composition grids a canvas can show over its image: the layout grid (evenly spaced
// lines over a shifted and turned rectangle) and the divine-proportion (golden) grid (a golden
// rectangle with its subdivisions, spiral and axes). Both are drawn into the bands of a redraw
// through the line procedure they are given.
#pragma once

#include "view/OverlayContext.h"

// Each draws nothing while its canvas record is hidden. The line procedure gets 16.16 document
// points, the element's colour and the grid's opacity as a 16.16 fraction.
void draw_layout_grid(EditAreaView& area, OverlayContext& context, OverlayLineProc line);
void draw_golden_grid(EditAreaView& area, OverlayContext& context, OverlayLineProc line);

// After a grid's record changed: the front document's view is drawn again, with the grid when
// it is shown and without it otherwise (flag 1 draw, 0 erase).
void draw_layout_grid_overlay(bool draw);
void draw_divine_proportion_overlay(bool draw);
