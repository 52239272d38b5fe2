// The classic palette windows: a 'J3PA' resource holds one palette as a stream of big-endian
// records (the palette header, its radio groups, its objects, then each page with its radio
// groups and objects), from which the palette record and its objects are made; the palette then
// gets a floating window whose update, click and pointer events go to its objects.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ShortPoint.h"
#include "ShortRect.h"
#include "tbx_basics.h"

struct PaletteRecord;
struct TbxEventRecord;
struct WindowHandlerRecord;

constexpr uint32_t kPaletteResourceType = fourcc("J3PA");
constexpr size_t kPaletteHeaderBytes = 146;
constexpr size_t kPaletteRadioGroupBytes = 154;
constexpr size_t kPalettePageRecordBytes = 120;

// The palette of a stream, without a window; null when a record cannot be read (its alert has
// been shown and whatever was made is gone).
PaletteRecord* read_palette_stream(const uint8_t* data, size_t size, int16_t resource_file);
// The palette of 'J3PA' id: the one the start-up read when no area took it yet (it has its
// hidden window), else read from the current resource chain without a window; null when there
// is none.
PaletteRecord* read_palette_resource(int16_t id);

// Gives the palette its hidden floating window where the last run left it (else with its
// content's top-left at the global point), in the palette list and the window table; false when
// it has a window already or none could be made.
bool attach_palette_window(PaletteRecord* palette, ShortPoint top_left);
// The palette's window, still hidden: made as attach_palette_window makes it, or, for a palette
// read at start-up, its hidden window moved to the point where the last run left no place; false
// when no window could be made.
bool place_palette_window(PaletteRecord* palette, ShortPoint top_left);
// The palette's window placed as place_palette_window places it, and shown.
bool open_palette_window(PaletteRecord* palette, ShortPoint top_left);
// The palette out of the list, its window closed, its objects and pages destroyed.
void dispose_palette(PaletteRecord* palette);
// Brings every palette window in front of the frame once the frame is shown.
void raise_palette_windows();
// The palette whose window it is, or null.
PaletteRecord* palette_of_window(const struct TbxWindowRecord* window);

// The events of palette windows, as the window's handler record hands them on; the click's
// point is local to the window.
void palette_window_update(WindowHandlerRecord* record, const TbxEventRecord* event);
void palette_window_click(WindowHandlerRecord* record, const TbxEventRecord* event);
// The close box: the palette is hidden (not disposed of) and forgets it was shown; a bar's
// Window-menu item loses its check mark and a top bar's room goes to the documents.
void palette_window_close(WindowHandlerRecord* record);
// The title bar dragged: the window follows the pointer; with Shift the palettes joined to it
// move with it, otherwise the top bars dock or float after it.
void palette_window_drag(WindowHandlerRecord* record, const TbxEventRecord* event);
// The pointer resting over a palette window (local point): the hovered object follows it and
// the cursor is the one the object under it asks for, else the arrow.
void palette_window_idle(WindowHandlerRecord* record, const TbxEventRecord* event);
// The pointer over a palette: the object under it becomes the hovered one when it tracks the
// pointer (point local to the window).
void palette_pointer_moved(PaletteRecord* palette, ShortPoint point);

// The zoom box of a palette: its page's (or, without pages, its own) zoomed size and normal size
// in turn, when it has a zoomed size; a palette at a page without a zoomed size goes back to its
// objects of every page. The window comes to the front. Nothing while no palette is open.
void zoom_palette(PaletteRecord* palette);
// The zoom procedure of the palette windows' handler records.
void palette_window_zoom(WindowHandlerRecord* record, const TbxEventRecord* event);
