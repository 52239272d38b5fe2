// Drawing into the current port: lines, rectangles, ovals, regions, pixel copies and text.
// Every primitive is clipped to the port's clip and visible regions and to its pixel map.
// Pen drawing uses the pen's size, pattern and mode; fills with a colour use patCopy.
#pragma once

#include <cstdint>

#include "TbxBitMap.h"
#include "TbxCGrafPort.h"
#include "tbx_region.h"

// Lines: the pen rectangle (its top-left on the pen position) moved from the pen position to
// the end point; both end points are drawn. The pen position becomes the end point.
void tbx_draw_line_to(int16_t h, int16_t v);
void tbx_line_by(int16_t dh, int16_t dv);

// Fill with the foreground colour / the background colour; outline with the pen (inside the
// rectangle); invert every pixel.
void tbx_fill_rect(const ShortRect* rect);
void tbx_erase_rect(const ShortRect* rect);
void tbx_frame_rect(const ShortRect* rect);
void tbx_invert_rect(const ShortRect* rect);
// Pattern bits set take the foreground colour, clear ones the background colour.
void tbx_fill_rect_with_pattern(const ShortRect* rect, const TbxPattern* pattern);
// The oval inscribed in the rectangle: a pixel belongs to it when its centre does.
void tbx_frame_oval(const ShortRect* rect);
void tbx_fill_oval(const ShortRect* rect);
// Rounded corners: quarter ovals oval_width x oval_height.
void tbx_frame_round_rect(const ShortRect* rect, int16_t oval_width, int16_t oval_height);
// Arcs and wedges of the rectangle's oval from start_angle over arc_angle degrees (0 points
// up, clockwise positive, angles relative to the rectangle so that 45 points at its top-right
// corner; |arc_angle| >= 360 is the whole oval). Frame: the part of the oval's pen-wide border
// in the wedge, with the pen; paint: the wedge with the pen's pattern and mode; erase: with
// the background pattern; invert; fill: with the pattern.
void tbx_frame_arc(const ShortRect* rect, int16_t start_angle, int16_t arc_angle);
void tbx_paint_arc(const ShortRect* rect, int16_t start_angle, int16_t arc_angle);
void tbx_erase_arc(const ShortRect* rect, int16_t start_angle, int16_t arc_angle);
void tbx_invert_arc(const ShortRect* rect, int16_t start_angle, int16_t arc_angle);
void tbx_fill_arc(const ShortRect* rect, int16_t start_angle, int16_t arc_angle,
                  const TbxPattern* pattern);
// The inside border of the region, the pen's size wide.
void tbx_frame_region(TbxRgnHandle region);
void tbx_fill_region(TbxRgnHandle region);

// Copies srcRect of the source map to dstRect of the destination map, scaling by nearest
// neighbour; rectangles are in each map's bounds coordinates and the mask region (may be
// null) in the destination's. A one-bit or indexed source pixel is "set" when it is 1 / not
// index 0; a direct one when it is not white. Modes: 0 copy (64, dithered copy, is the same
// between 32-bit maps), 1 or (set pixels copied), 2 xor (pixels under set ones inverted),
// 3 bic (pixels under set ones take the background colour), 4-7 the same with the source
// inverted. One-bit sources draw in the foreground (set) and background (clear) colours.
// When the destination is the current port's pixel map, its clip and visible regions apply.
void tbx_copy_pixels(const TbxBitMap* source, TbxBitMap* destination, const ShortRect* src_rect,
                     const ShortRect* dst_rect, int16_t mode, TbxRgnHandle mask);
// Copies through a mask: each destination pixel moves toward the source pixel by the mask's
// weight (one-bit: set = all; 8-bit: index / 255).
void tbx_copy_mask(const TbxBitMap* source, const TbxBitMap* mask, TbxBitMap* destination,
                   const ShortRect* src_rect, const ShortRect* mask_rect, const ShortRect* dst_rect);

// Text in the current port's font, size and style at the pen position (the baseline), in the
// foreground colour; the pen moves past it.
void tbx_draw_pstr(const unsigned char* text);
void tbx_draw_text(const char* bytes, int32_t length);
int16_t tbx_pstr_width(const unsigned char* text);
int16_t tbx_text_width(const char* bytes, int32_t length);
int16_t tbx_char_width(int16_t character);
// Shortens the text (length-prefixed, in place) to fit the width, ending it with an ellipsis;
// true when it was shortened.
bool tbx_truncate_text(unsigned char* text, int16_t width);
