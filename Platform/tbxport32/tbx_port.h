// Ports, devices, pixel maps, colours, pen and text settings. Drawing always goes to the
// current port; points are local to it.
#pragma once

#include <cstdint>

#include "TbxCGrafPort.h"
#include "TbxFontInfo.h"
#include "TbxGDevice.h"
#include "TbxPortState.h"
#include "tbx_basics.h"

// The clip rectangle the program uses to mean "unclipped".
constexpr ShortRect kTbxWideOpenRect{-32767, -32767, 32767, 32767};

// Called once with the address of the program's current-port variable (null: the layer's own).
void tbx_init_graphics(TbxCGrafPort** current_port_variable);
void tbx_init_fonts();

void tbx_get_current_port(TbxCGrafPort** out);
void tbx_set_current_port(TbxCGrafPort* port);
TbxCGrafPort* tbx_current_port();

// Opens a colour port in the caller's zero-filled block: its own pixel-map record without
// pixels, empty rectangle, wide-open clip, pen 1 x 1 black copy, black on white. The port
// becomes current.
void tbx_open_port(TbxCGrafPort* port);
// Frees what the port made (regions, its own pixel-map record); never the pixels or a pixel
// map the caller installed.
void tbx_close_port(TbxCGrafPort* port);
// Opens a port that draws into the caller's pixel map: rectangle and visible region are the
// map's bounds. The map stays the caller's.
void tbx_open_offscreen_port(TbxCGrafPort* port, TbxPixMapHandle pixmap);
// Width and height of the current port (its top-left stays); the visible region follows.
void tbx_set_port_size(int16_t width, int16_t height);
// Installs the caller's pixel map as the current port's pixels.
void tbx_set_port_pixmap(TbxPixMapHandle pixmap);

// The layer's screen port: the main screen's rectangle, its local (0, 0) the global origin.
// It has no pixels of its own (drawing into it is ignored); the layer owns it.
TbxCGrafPort* tbx_screen_port();
// Closes the screen port at the end of the run; a later tbx_screen_port opens it again.
void tbx_close_screen_port();
// The union of the screens' rectangles; the layer owns the region (do not free it).
TbxRgnHandle tbx_desktop_region();

void tbx_port_to_screen_point(ShortPoint* point);
void tbx_screen_to_port_point(ShortPoint* point);
void tbx_save_port_state(TbxPortState* state);
void tbx_restore_port_state(const TbxPortState* state, int16_t reserved);

// A pixel-map record (handle) with a colour table; the caller sets the fields and pixels.
TbxPixMapHandle tbx_new_pixmap();
// Frees the record and its colour table (not the pixels).
void tbx_free_pixmap(TbxPixMapHandle pixmap);
int32_t tbx_new_color_table_seed();
// A colour table handle with the given number of entries (zeroed); the caller fills it.
TbxCTabHandle tbx_new_color_table(int16_t entries);
void tbx_free_color_table(TbxCTabHandle table);

TbxGDHandle tbx_get_current_device();
void tbx_set_current_device(TbxGDHandle device);
// A device with its own pixel-map record; refnum and mode are kept as given.
TbxGDHandle tbx_new_device(int16_t refnum, int32_t mode);
void tbx_dispose_device(TbxGDHandle device);
// Finishes setting a device up (null: the current one): its pixel map's bounds become the
// device rectangle.
void tbx_finish_device_setup(int16_t refnum, int32_t mode, TbxGDHandle device);
TbxGDHandle tbx_main_screen_device();
// Gives back the main screen's device record at the end of the run (made again when asked).
void tbx_release_main_screen_device();

void tbx_set_fore_color(const RgbColor16* color);
void tbx_set_back_color(const RgbColor16* color);
void tbx_get_fore_color(RgbColor16* color);
void tbx_get_back_color(RgbColor16* color);

void tbx_reset_pen();
void tbx_set_pen_mode(int16_t mode);
void tbx_set_pen_pattern(const TbxPattern* pattern);
void tbx_set_pen_size(int16_t width, int16_t height);
void tbx_move_pen_to(int16_t h, int16_t v);
void tbx_move_by(int16_t dh, int16_t dv);

// Font numbers: 0 system, 1 application and 21 the interface face, 4 and 22 monospaced, 20
// serif; the installed families from 1024 on, in the font layer's (sorted) order.
constexpr int16_t kTbxFirstListedFont = 1024;
void tbx_set_text_font(int16_t font);
void tbx_set_text_size(int16_t size);
void tbx_set_text_style(uint8_t style);
// Extra pixels after every character of the current port's text (0 for the font's own spacing;
// negative values close it up). Widths measured in the port count them too.
void tbx_set_char_extra(int16_t pixels);
void tbx_get_font_info(TbxFontInfo* info);
// The number of an installed family by its name (letter case ignored), 0 when unknown.
int16_t tbx_font_number_from_name(const unsigned char* name);

void tbx_clip_rect(const ShortRect* rect);
void tbx_get_clip_region(TbxRgnHandle out);
void tbx_set_clip_region(TbxRgnHandle region);

// Between these two the pen's lines (and framed rectangles) are recorded as the outline of a
// region instead of being drawn; end fills the region by the even-odd rule.
void tbx_begin_region(TbxRgnHandle region);
void tbx_end_region(TbxRgnHandle region);
