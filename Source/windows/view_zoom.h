// The zoom of a document view and the program's zoom-level index that follows the front
// document. Every zoom change passes through set_view_zoom. Interface thread only.
#pragma once

#include <cstdint>

class BrslEditArea;

constexpr int16_t kZoomLevelCount = 17;
// The palette control that shows the zoom-level index.
constexpr int16_t kZoomFactorControl = 348;
// The index while no document is open.
constexpr int16_t kNoDocumentZoomLevel = 11;

// Level 0 to 16 as 16.16: 1/20, 1/10, 1/4, 1/3, 1/2, 2/3, 3/4, 1, 3/2, 2, 4, 5, 6, 8, 10, 12, 16.
int32_t zoom_level(int16_t index);

int16_t zoom_level_index();
// Stores the index as it is (no range check, no zoom change).
void set_zoom_level_index(int16_t index);
// The level the front document shows; the index keeps its value when the zoom matches none.
void update_zoom_level_index();

// Sets the view's zoom (16.16; values just above 50 percent snap to it) and, with a centre (two
// whole document pixels, x first), the document point shown at the view's centre; then the
// view, the zoom-level index, the title and the menus follow. Nothing without an edit area.
void set_view_zoom(int32_t zoom, BrslEditArea* area, bool redraw, const int32_t* centre);
