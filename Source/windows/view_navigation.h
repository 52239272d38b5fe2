// Moving the view of a document: scrolling by window pixels, zooming in or out to the next zoom
// level about a point, fitting the image to the window, turning the view with the pointer, and
// showing the rotation angle.
#pragma once

#include <cstdint>

#include "tools/DocMousePoint.h"

class BrslEditArea;

constexpr int16_t kCanvasRotationAngleControl = 96;
constexpr int16_t kRotateCursor = 140;
// The largest zoom the zoom steps go to (16.16).
constexpr int32_t kLargestViewZoom = 16 << 16;
// A turn within this angle of a whole turn snaps to 0 (radians).
constexpr double kRotationSnap = 0.09424778;

// Scrolls by whole window pixels (the image moves by -dh, -dv), keeping the view's centre on
// the image; nothing when both are 0.
void scroll_view_by(BrslEditArea* area, int16_t dv, int16_t dh);
// After a scroll: the tool hides its feedback in the front view, and the view is repainted.
void refresh_view_after_scroll(BrslEditArea* area);
// The next zoom level in (or out), never beyond 16.0, keeping the pointer's document point where
// it is in the window.
void zoom_view_at_point(Vantyr::Brisal::Tools::DocMousePoint& point, bool zoom_in);
// The front view's zoom made so that the whole image fits its window.
void zoom_to_fit_window(bool redraw);
// The view turns while the button is held: the angle follows the pointer's direction from the
// view's centre (Shift snaps to quarter turns).
void rotate_view_drag(Vantyr::Brisal::Tools::DocMousePoint& point);
// The front view's rotation angle (0 to 2 pi, 16.16) in control 96; 0 without a view.
void show_rotation_angle(bool redraw);
