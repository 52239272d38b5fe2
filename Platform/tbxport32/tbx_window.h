// The Window Manager: window records over the Win32 layer's windows. Each window has a back
// buffer (its frame and content, 32-bit pixels) that its port draws into; the layer presents it
// through the native window when a redraw ends, when the layer waits while the window is the
// current port, and whenever the native window asks to be painted.
#pragma once

#include <cstdint>

#include "TbxWindowRecord.h"
#include "tbx_basics.h"

// tbx_new_window's "behind" argument that puts the new window in front of all others.
inline TbxWindowRecord* const kTbxInFront = reinterpret_cast<TbxWindowRecord*>(intptr_t(-1));

// Parts of tbx_window_at_point.
constexpr int16_t kTbxInNothing = 0;
constexpr int16_t kTbxInMenuBar = 1;
constexpr int16_t kTbxInSysWindow = 2;
constexpr int16_t kTbxInContent = 3;
constexpr int16_t kTbxInDrag = 4;
constexpr int16_t kTbxInGrow = 5;
constexpr int16_t kTbxInGoAway = 6;
constexpr int16_t kTbxInZoomIn = 7;
constexpr int16_t kTbxInZoomOut = 8;

// Selectors of tbx_window_screen_rect.
constexpr int16_t kTbxStructureRect = 32;
constexpr int16_t kTbxContentRect = 33;

// The drag result that means "not moved" (classic v << 16 | h packing).
constexpr int32_t kTbxDragAborted = static_cast<int32_t>(0x80008000u);

void tbx_init_windows();

// bounds: the content in global coordinates. Null when the native window cannot be made.
TbxWindowRecord* tbx_new_window(const ShortRect* bounds, const unsigned char* title, bool visible,
                                int16_t definition, TbxWindowRecord* behind, bool close_box,
                                int32_t reference);
void tbx_dispose_window(TbxWindowRecord* window);
void tbx_show_window(TbxWindowRecord* window);
void tbx_hide_window(TbxWindowRecord* window);
// Shows or hides without changing the layering or the highlight.
void tbx_show_hide_window(TbxWindowRecord* window, bool show);
// Brings the window to the front, highlights it and posts deactivate / activate events.
void tbx_select_window(TbxWindowRecord* window);
void tbx_activate_window(TbxWindowRecord* window, bool active);
void tbx_hilite_window(TbxWindowRecord* window, bool hilite);
void tbx_highlight_window(TbxWindowRecord* window, bool hilite);
// Moves the content's top-left to the global point (h, v).
void tbx_move_window(TbxWindowRecord* window, int16_t h, int16_t v, bool bring_to_front);
// Moves the frame's top-left to the global point (h, v).
void tbx_move_window_frame(TbxWindowRecord* window, int16_t h, int16_t v);
void tbx_size_window(TbxWindowRecord* window, int16_t width, int16_t height, bool update);
// Follows the mouse while the button is held; the frame stays within the limit rectangle.
// With a moving-window procedure installed, every proposed frame goes through it first.
void tbx_drag_window(TbxWindowRecord* window, ShortPoint start, const ShortRect* limit);
// Called with start set (frame null) when a window drag begins and again when it ends, and in
// between for every step with the frame the drag proposes (global) and the pointer; the
// procedure may move the frame.
using TbxMovingWindowProc = void (*)(ShortRect* frame, ShortPoint pointer, bool start);
void tbx_set_moving_window_proc(TbxMovingWindowProc proc);
// Drags an outline of the region; the offset of its new position (v << 16 | h), or
// kTbxDragAborted when released outside the slop rectangle.
int32_t tbx_drag_gray_region(TbxRgnHandle region, ShortPoint start, const ShortRect* limit,
                             const ShortRect* slop, int16_t axis, void (*action)());
bool tbx_track_close_box(TbxWindowRecord* window, ShortPoint start);
bool tbx_track_zoom_box(TbxWindowRecord* window, ShortPoint start, int16_t part);

int16_t tbx_window_at_point(ShortPoint global, TbxWindowRecord** out);
TbxWindowRecord* tbx_front_window();
void tbx_window_screen_rect(TbxWindowRecord* window, int16_t which, ShortRect* out);
void tbx_get_window_title(TbxWindowRecord* window, unsigned char* out);
void tbx_set_window_title(TbxWindowRecord* window, const unsigned char* title);
HWND tbx_get_native_window(TbxWindowRecord* window);
// The port's own device context over its pixel map (window back buffer or offscreen map), in
// the port's local coordinates and clipped like its drawing; null for a port without a 32-bit
// map. It stays the port's: ReleaseDC leaves it alive and closing the port frees it.
HDC tbx_get_port_dc(TbxCGrafPort* port);
void tbx_set_window_object(TbxWindowRecord* window, void* object);
void* tbx_window_object(TbxWindowRecord* window);

// Limits drawing to the invalid area until the matching end, which clears the update region
// and presents the window.
void tbx_begin_window_redraw(TbxWindowRecord* window);
void tbx_end_window_redraw(TbxWindowRecord* window);
// What was drawn into the window's back buffer goes on screen now (drawing reaches the screen by
// itself only for the current port's window, when the program next waits for input).
void tbx_present_window(TbxWindowRecord* window);
// The rectangle (local to the current port's window) waits for the next update event.
void tbx_request_redraw_rect(const ShortRect* rect);
void tbx_invalidate_region(TbxRgnHandle region);
void tbx_validate_rect(const ShortRect* rect);

int16_t tbx_menu_bar_height();
// The layer's screens (monitor rectangles, the first the main one); the desktop region follows.
void tbx_set_screen_rects(const ShortRect* rects, int16_t count);
void tbx_windows_changed(int32_t flag);

// Inside the layer.
namespace tbx {
TbxWindowRecord* window_of_native(HWND hwnd);
TbxWindowRecord* window_of_port(const TbxCGrafPort* port);
// Front to back; the first is the front window.
TbxWindowRecord* first_window();
// A document window's port draws into its window's pixels on screen (MDI programs): before
// drawing, the port follows the window's place, size and visible region.
void refresh_live_port(const TbxCGrafPort* port);
// Whether the window's port draws straight into its native window's pixels (refresh_live_port)
// rather than into a back buffer that is presented whole.
bool draws_live(const TbxWindowRecord* window);
// Presents the back buffer through the native window at once.
void present_window(TbxWindowRecord* window);
// Presents the current port's window, which may have been drawn into since the layer last
// looked; unless forced at most once per tick, so that polling loops stay cheap. Pixels are
// drawn through a view of a port or map, so a window presented since the last view was handed
// out (and not marked drawn) is left as it is.
void present_current_window(bool force);
// A view of a port's or map's pixels was handed out: whoever holds it may draw.
void note_pixels_viewed();
// The window holding the port has been or is about to be drawn into: the next present of a
// polling loop shows it.
void note_port_drawn(const TbxCGrafPort* port);
// Presents every window that something was drawn into since its last present.
void present_drawn_windows();
// Draws the frame into the back buffer.
void draw_frame(TbxWindowRecord* window);
// The menu bar in global coordinates (empty when there is none).
ShortRect menu_bar_rect();
// The program became active or inactive: the look a palette shown on its own takes.
void note_program_active(bool active);
// The program became active or inactive: the front document takes the activation or gives it
// up (a palette in front never holds it), and the shown palettes take the program's look.
void program_activated(bool active);
}  // namespace tbx
