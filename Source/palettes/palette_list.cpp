/*
 * Keeps the one list of open palette records and offers the window services built around it:
 * finding a palette, making its window, raising it and snapping its rectangle to a monitor edge.
 * Searches by id walk the list, while the functions that deal with window handlers walk the ring
 * of handler records that starts at background_record(). The two are joined only through the
 * window pointer that a palette and its handler record share, so a palette without a window has no
 * handler to find.
 */
#include "palettes/palette_list.h"

#include "app/frame/main_window_handlers.h"
#include "app/graphics/screen_geometry.h"
#include "palettes/palette_layout_record.h"
#include "palettes/palette_tables.h"
#include "tbx_rect.h"
#include "tbx_window.h"
#include "TbxWindowRecord.h"

// The reference is to the live vector, so adding or removing a palette while looping over it
// invalidates the loop's iterators.
std::vector<PaletteRecord*>& palette_list() {
  static std::vector<PaletteRecord*> list;
  return list;
}

void init_palette_list() {
  palette_list().clear();
  palette_window_table().clear();
}

PaletteRecord* find_palette_by_id(int16_t id) {
  for (PaletteRecord* p : palette_list())
    if (p->id == id) return p;
  return nullptr;
}

void set_floating_windows_active(bool active) {
  WindowHandlerRecord* head = background_record();
  if (!head) return;
  // The head itself is never tested: the walk starts after it and ends on coming back to it, or at
  // a null link.
  for (WindowHandlerRecord* r = head->next; r && r != head; r = r->next)
    if (window_has_flag(r, kWindowKindFloating) && r->window && r->window->visible) tbx_hilite_window(r->window, active);
}

bool palette_window_visible(const PaletteRecord* palette) {
  return palette && palette->window && palette->window->visible;
}

WindowHandlerRecord* handler_record_of_palette(const PaletteRecord* palette) {
  WindowHandlerRecord* head = background_record();
  if (!palette || !palette->window || !head) return nullptr;
  for (WindowHandlerRecord* r = head->next; r && r != head; r = r->next)
    if (r->window == palette->window) return r;
  return nullptr;
}

TbxWindowRecord* new_palette_window(const ShortRect& bounds, bool visible, bool bar) {
  // A bar has no title bar: the bar frame's grip at its left is where it is dragged.
  TbxWindowRecord* window = tbx_new_window(&bounds, reinterpret_cast<const unsigned char*>(""), visible,
                                           bar ? kTbxPaletteBarProc : kTbxPaletteFrameProc, kTbxInFront, true, 0);
  if (!window) return nullptr;
  tbx_activate_window(window, true);
  tbx_size_window(window, static_cast<int16_t>(bounds.right - bounds.left), static_cast<int16_t>(bounds.bottom - bounds.top), false);
  tbx_move_window(window, bounds.left, bounds.top, false);
  return window;
}

TbxWindowRecord* new_plain_window(const ShortRect* bounds) {
  if (!bounds) return nullptr;
  TbxWindowRecord* window = tbx_new_window(bounds, reinterpret_cast<const unsigned char*>(""), false, kTbxShadowBoxProc,
                                           kTbxInFront, false, 0);
  if (window) tbx_show_hide_window(window, true);
  return window;
}

void bring_window_to_front(TbxWindowRecord* window) {
  if (!window) return;
  tbx_select_window(window);
  // A window without a handler record is still selected; only the reordering of the records is
  // skipped.
  if (WindowHandlerRecord* record = get_window_handlers(window)) move_record_to_second_place(record);
}

void snap_rect_to_monitor(int16_t edges, ShortRect& rect, const TbxWindowRecord* window) {
  if (edges == 0) return;
  // The border lies outside the content: content flush with the monitor's edge would leave the
  // frame a pixel past it, and a layout saved with the frame flush would move out a pixel at
  // every restore.
  ShortRect content{}, frame{};
  // Without a window both rectangles stay zero, so the corrections below vanish and the content
  // itself lands on the monitor's edge.
  if (window) {
    tbx_window_screen_rect(const_cast<TbxWindowRecord*>(window), kTbxContentRect, &content);
    tbx_window_screen_rect(const_cast<TbxWindowRecord*>(window), kTbxStructureRect, &frame);
  }
  // Turns a content edge into the frame edge by adding the window's present border on that side.
  // With the window's frame at left 100, its content at 104 and rect.left 300, the outer edge is
  // 296; on a monitor starting at 0 the rectangle moves by -296 to left 4, which puts the frame at
  // 0.
  const auto outer = [&](int16_t edge, int16_t frame_edge, int16_t content_edge) {
    return static_cast<int16_t>(edge + frame_edge - content_edge);
  };
  // The monitor is picked once, from the rectangle as it came in, so the moves below cannot change
  // which monitor the later edges refer to.
  const ShortRect monitor = monitor_for_rect(get_screen_geometry(), rect);
  if (edges & kLayoutLeftEdge)
    tbx_offset_rect(&rect, static_cast<int16_t>(monitor.left - outer(rect.left, frame.left, content.left)), 0);
  if (edges & kLayoutRightEdge)
    tbx_offset_rect(&rect, static_cast<int16_t>(monitor.right - outer(rect.right, frame.right, content.right)), 0);
  if (edges & kLayoutTopEdge)
    tbx_offset_rect(&rect, 0, static_cast<int16_t>(monitor.top - outer(rect.top, frame.top, content.top)));
  if (edges & kLayoutBottomEdge)
    tbx_offset_rect(&rect, 0, static_cast<int16_t>(monitor.bottom - outer(rect.bottom, frame.bottom, content.bottom)));
}
