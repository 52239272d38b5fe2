// The composition grids' colour swatches: the palette areas of the golden grid's grid, spiral and
// axis colours and of the layout grid's vertical and horizontal colours. Each area has one
// colour selector for the run, made on first use and bound each time to the colour field of the
// current record (the front document may have changed). A picked colour shows at once; it marks
// no document changed and leaves the preset pop-up as it is.
#pragma once

#include <cstdint>

class CGridColorSelector;
class quickdraw_rect_object;
struct TbxEventRecord;

// Opens the colour list over the area; 0 without an area, a window or an event.
int32_t grid_colour_swatch_click(quickdraw_rect_object* area, const TbxEventRecord* event);
// Draws the swatch in the area's enabled or disabled look; 0 without an area or a window.
int32_t grid_colour_swatch_draw(quickdraw_rect_object* area);
// The selector of a swatch control, made when missing and bound to its colour field; null for
// another control.
CGridColorSelector* grid_colour_selector(int16_t control);

// The shutdown list's steps: the selectors of that grid go.
void free_golden_color_selectors();
void free_layout_color_selectors();

// Registers the swatch procedures of the five areas (once, at start-up).
void init_grid_colour_swatches();
