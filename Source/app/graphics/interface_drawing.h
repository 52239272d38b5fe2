// Drawing services shared by the palette widgets, palette windows, selector controls and
// dialogs, all drawing into the Toolbox layer's current port: fills with a packed colour, the
// blending of 32-bit pictures with per-pixel transparency onto the screen (also of 'PIKT'
// resources centred in a rectangle), interface labels at the screen's resolution and dragging a
// rectangle's outline.
#pragma once

#include <cstdint>

#include "app/graphics/PackedRgb.h"
#include "ShortPoint.h"
#include "ShortRect.h"
#include "tbx_basics.h"
#include "TbxCGrafPort.h"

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
// the destination's is not drawn and is noted in the alert log ("AlphaBlit: size mismatch"),
// once for each pair of sizes and never in an alert.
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

// Draws 'PIKT' id of the program's main resource file centred in rect (from rect's top-left
// corner when the picture is larger), blended onto *port inside clip. A missing resource draws
// nothing.
void draw_pikt_centered(int16_t id, const ShortRect* rect, const ShortRect* clip, TbxCGrafPort** port);

// Interface labels, measured and drawn at the screen's resolution. The sizes are points, read
// again from the font string list at every use: an empty item keeps the current value, one
// below 1 becomes 8.
extern int32_t label_size;        // styles other than 1
extern int32_t small_label_size;  // style 1
// Set by the palette windows when they start; until then the system font.
extern int16_t label_font_number;
// The colour of disabled labels; black until the palette widgets store the grey-text colour.
extern PackedRgb label_disabled_color;

constexpr int16_t kLabelStyleSmall = 1;
constexpr int16_t kLabelAlignLeft = 0;
constexpr int16_t kLabelAlignRight = -1;
constexpr int16_t kLabelAlignCentre = 1;

// Width in the high 16 bits, ascent + descent in the low 16 bits; 0 for a null or empty text.
int32_t measure_ui_label(const unsigned char* text, int16_t style);
// Draws the label shortened to the rectangle's width, vertically centred on its baseline, in
// black (label_disabled_color when disabled); the result as measure_ui_label's.
int32_t draw_ui_label(const unsigned char* text, const ShortRect* rect, int16_t style, int16_t alignment,
                      uint8_t disabled);
int32_t draw_ui_label_colored(const unsigned char* text, const ShortRect* rect, int16_t style,
                              int16_t alignment, PackedRgb color);
