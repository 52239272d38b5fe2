/*
 * Turns a wanted screen rectangle into a content size and a content position, the two things the
 * window calls take. The frame's thickness is measured from the window's present rectangles.
 */
#include "tbx_prim_window.h"

#include "tbx_rect.h"
#include "tbx_window.h"

void tbx_set_window_screen_rect(TbxWindowRecord* window, int16_t which, const ShortRect* rect) {
  if (!window || !rect || tbx_rect_is_empty(rect)) return;
  ShortRect content, outer;
  tbx_window_screen_rect(window, kTbxContentRect, &content);
  tbx_window_screen_rect(window, kTbxStructureRect, &outer);
  // The frame keeps its thickness on every side; only the content changes size.
  const bool whole = which == kTbxStructureRect;
  // With a frame 4 wide at the left and right, a whole-window rectangle from 0 to 200 gives a
  // content width of 192 placed at 4. For other kinds the insets are zero.
  const int16_t in_left = whole ? static_cast<int16_t>(content.left - outer.left) : 0;
  const int16_t in_top = whole ? static_cast<int16_t>(content.top - outer.top) : 0;
  const int16_t in_right = whole ? static_cast<int16_t>(outer.right - content.right) : 0;
  const int16_t in_bottom = whole ? static_cast<int16_t>(outer.bottom - content.bottom) : 0;
  const int16_t width = static_cast<int16_t>(rect->right - rect->left - in_left - in_right);
  const int16_t height = static_cast<int16_t>(rect->bottom - rect->top - in_top - in_bottom);
  // A rectangle too small to hold the frame leaves the window untouched.
  if (width <= 0 || height <= 0) return;
  tbx_size_window(window, width, height, true);
  tbx_move_window(window, static_cast<int16_t>(rect->left + in_left),
                  static_cast<int16_t>(rect->top + in_top), false);
}
