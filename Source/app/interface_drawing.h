// Drawing services shared by the palette widgets, palette windows, selector controls and
// dialogs, all drawing into the Toolbox layer's current port: fills with a packed colour and
// the blending of 32-bit pictures with per-pixel transparency onto the screen.
#pragma once

#include <cstdint>

#include "PackedRgb.h"
#include "ShortPoint.h"
#include "ShortRect.h"
#include "TbxCGrafPort.h"
#include "tbx_basics.h"

// A picture as AlphaBlit takes it (a 'PIKT' resource, or a block built the same way): its
// bounds, then (bottom - top) rows of (right - left) pixels, top row first, each 4 bytes in the
// order blue, green, red, transparency (0 opaque, 255 fully transparent).
struct AlphaPictureHeader {
  ShortRect bounds;
};

// The dim amount of a dimmed picture: half strength.
constexpr uint16_t kHalfDim = 0x8000;

// Fills the rectangle of the current port with the colour (the port argument only says where
// the caller draws; it is not made current).
void paint_rect_packed(TbxCGrafPort* port, const ShortRect* rect, PackedRgb color);
// The system selection colour as 0x00RRGGBB.
PackedRgb highlight_color_packed();
// Black on white in the current port.
void reset_port_colors();

// Blends the picture onto the port inside destination and clip; dim 0 draws at full
// strength, any other value scales every pixel's weight by dim / 65536. Nothing is drawn for
// a missing picture or a clip that misses the destination; a picture whose size differs from
// the destination's is reported ("AlphaBlit: size mismatch") and not drawn.
void AlphaBlit(TbxCGrafPort* port, TbxHandle picture, const ShortRect* destination,
               const ShortRect* clip, uint16_t dim);
// The strip from the top of the desktop down to the first monitor's work area:
// {0, work.left, work.top, work.right}.
void screen_top_strip_rect(ShortRect* out);

// Results of dragging a rectangle's outline.
constexpr int16_t kDragNone = 0;      // released before the mouse left the slop rectangle
constexpr int16_t kDragInPlace = 1;   // aborted, or dropped on the old place or the top strip
constexpr int16_t kDragMoved = 2;

// Drags the grey outline of the rectangle (screen coordinates) once the mouse, pressed at the
// start point (local to the current port), leaves the slop rectangle (local). The offset of
// the drop goes into *offset unless the result is kDragNone or the drag was aborted.
int16_t drag_rect_outline(const ShortRect* rect, ShortPoint start, const ShortRect* slop,
                          ShortPoint* offset, void (*action)());
// As drag_rect_outline with the slop square of half-size d around the start point.
int16_t drag_rect_outline_at(const ShortRect* rect, ShortPoint start, int16_t d, ShortPoint* offset,
                             void (*action)());

void alpha_blit_dimmable(TbxCGrafPort* port, TbxHandle picture, const ShortRect* destination,
                         const ShortRect* clip, uint8_t dimmed);
