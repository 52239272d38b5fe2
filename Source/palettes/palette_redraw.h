// Redrawing a classic palette window without flicker: the background and the objects that draw
// pictures go into one shared offscreen picture that is copied to the window at once; text and
// themed parts are then drawn straight into the window, each clipped to its object; last comes
// the palette's frame.
#pragma once

#include <cstdint>

#include "app/graphics/PackedRgb.h"
#include "ShortRect.h"
#include "tbx_basics.h"

struct PaletteRecord;

// The frame strips of palette windows: the strip at the right and the strip at the bottom.
constexpr int16_t kPaletteRightStripWidth = 15;
constexpr int16_t kPaletteBottomStripHeight = 15;
// The drawing passes of palette objects: into a window without offscreen (1), into the
// offscreen (2), straight into the window (3).
constexpr int16_t kPaletteDrawDirectPass = 1;
constexpr int16_t kPaletteDrawOffscreenPass = 2;
constexpr int16_t kPaletteDrawWindowPass = 3;
// Bit 0 of redraw_palette_rect's flags: the frame only.
constexpr int16_t kPaletteRedrawFrameOnly = 1;

// Redraws the part of the palette window inside rect (window coordinates; null: the whole
// window) at once. Nothing for a null palette, an invisible window, or a palette that shows a
// page it has no record of.
void redraw_palette_rect(PaletteRecord* palette, const ShortRect* rect, int16_t flags);

// A window that was sized clips to the whole of its port again. The clip is the palette port's
// own: the port current before stays current with its clip (a workspace switch sizes palettes
// under the open Customize Workspace dialog, which goes on drawing in its own).
void clip_palette_to_window(PaletteRecord* palette);

// A system colour (COLOR_...) as 0x00RRGGBB; the system gives 0x00BBGGRR.
PackedRgb system_color_packed(int index);

// The port rectangle less the frame the palette's flags ask for.
ShortRect palette_content_rect(const PaletteRecord* palette);
// The palette windows' background (0xAARRGGBB), as a layout's palette-background element set it.
PackedRgb palette_background_color();

// The shared offscreen: one block of the program, lent to one redraw at a time. Null while it is
// lent or when no block of rows x columns can be had. Its pixels are 0xTTRRGGBB (TT the
// transparency) and its origin is the top-left corner of the area being redrawn.
TbxHandle acquire_palette_offscreen(int16_t rows, int16_t columns);
void release_palette_offscreen();
// The offscreen's memory goes when the last palette has gone (the end of the run).
void free_palette_offscreen();
// Fills a rectangle of a small pixmap (its own coordinates, clipped to it) with an opaque colour.
void fill_pixmap_rect(TbxHandle pixmap, const ShortRect& rect, PackedRgb color);
// Blends a 'J3PC' picture (a small pixmap whose top byte is transparency) into the offscreen of
// the area at the window rectangle `to`, clipped to `clip`; dim 0x10000 is full strength.
void blend_picture_into_offscreen(TbxHandle offscreen, const ShortRect& area, TbxHandle picture,
                                  const ShortRect& to, const ShortRect& clip, int32_t dim);

// The shared offscreen as views outside the palettes borrow it: lent for an area of height rows
// and width columns (null while lent or too small), copied to the current port at the window
// rectangle, given back.
TbxHandle lend_offscreen_buffer(int16_t height, int16_t width);
void blit_offscreen_buffer(TbxHandle buffer, const ShortRect& rect);
void release_offscreen_buffer();
