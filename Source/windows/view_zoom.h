// The zoom of a document view and the program's zoom-level index that follows the front
// document. Every zoom change passes through set_view_zoom. Interface thread only.
#pragma once

#include <cstdint>

#include "ShortRect.h"

class BrslEditArea;
struct LegacyPopup;

constexpr int16_t kZoomLevelCount = 17;
// The palette control that shows the zoom-level index.
constexpr int16_t kZoomFactorControl = 348;
// The index while no document is open (the 500 percent level).
constexpr int16_t kNoDocumentZoomLevel = 11;
constexpr int16_t kActualPixelsLevel = 7;

// Level 0 to 16 as 16.16: 1/20, 1/10, 1/4, 1/3, 1/2, 2/3, 3/4, 1, 3/2, 2, 4, 5, 6, 8, 10, 12, 16.
int32_t zoom_level(int16_t index);

int16_t zoom_level_index();
// Stores the index as it is (no range check, no zoom change).
void set_zoom_level_index(int16_t index);
// The level the front document shows; the index keeps its value when the zoom matches none,
// and is 11 without a front document.
void update_zoom_level_index();
// Zooms the front view to the level of the index (100 percent outside 0..16); nothing when it
// is there exactly.
void zoom_to_level_index();
// The "Zoom Factor" pop-up shows the index (its items count from 1).
void sync_zoom_level_popup(LegacyPopup* popup);
// Makes sync_zoom_level_popup the set-up procedure of the "Zoom Factor" pop-ups.
void register_zoom_level_popup();

// Sets the view's zoom and, with a centre (two whole document pixels, x first), the document
// point at the view's centre; a view with a scale slider takes the zoom through the slider's
// logarithm, and a zoom just above one half snaps to it. Nothing without an edit area.
void set_view_zoom(int32_t zoom, BrslEditArea* area, bool redraw, const int32_t* centre);
// Window > Zoom To Fit (allow_enlarge) and the new window's fit.
void zoom_to_fit(bool allow_enlarge);
// The canvas's size after the front view's rotation, rounded up to whole pixels; 0 without a
// document.
void rotated_canvas_extent(int32_t* out_width, int32_t* out_height);
// The zoom at which the current edit area's rotated image fills the room it has in a window of
// the given content rectangle: less the scroll bars and the rulers when they show. 0 for an
// empty image.
float fit_scale(BrslEditArea* area, const ShortRect& content);
// Ends typing in the front document window's scale slider, which applies a typed zoom.
void end_scale_slider_entry();

// The zoom commands: one level in, one level out (both redrawn) and 100 percent.
void zoom_in_command();
void zoom_out_command();
void zoom_to_actual_pixels_command();
