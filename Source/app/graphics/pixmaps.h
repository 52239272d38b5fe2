// Pixel maps of the Toolbox layer as the program draws into memory with them: 32-bit direct
// maps over blocks of 0x00RRGGBB pixels, 8-bit grey maps for masks, and a temporary 32-bit
// device that offscreen drawing worlds are built on, so that colour matching never depends on
// the depth of the screen.
//
// Maps belong to their callers, who free them with dispose_pixmap32 (grey maps too).
#pragma once

#include <cstdint>

#include "TbxGDevice.h"
#include "TbxPixMap.h"

// The grey table: an 8-byte header and 256 entries of 8 bytes.
constexpr int32_t kGreyTableBytes = 2056;

// A direct map with its own block of height * width * 4 bytes; null when the record or the
// block cannot be made.
TbxPixMapHandle new_pixmap32(int16_t height, int16_t width);
// A direct map without pixels (bounds empty, row bytes the flag only).
TbxPixMapHandle new_pixmap32_header();
// Points the map at the caller's block of height * width 32-bit pixels.
TbxPixMap* set_pixmap32_bits(TbxPixMapHandle map, int16_t height, int16_t width, void* pixels);
// Bounds and row bytes only; the pixel pointer stays.
void set_pixmap32_bounds(TbxPixMapHandle map, int16_t height, int16_t width);
// Frees the pixel block and the record; nothing for null.
void dispose_pixmap32(TbxPixMapHandle map);

// An 8-bit grey map with its own block (rows rounded up to an even number of bytes).
TbxPixMapHandle new_pixmap8_grey(int16_t height, int16_t width);
// An 8-bit grey map without pixels.
TbxPixMapHandle new_pixmap8_grey_header();
// Points a grey map at the caller's rows of row_bytes bytes each.
void set_pixmap8_bits(TbxPixMapHandle map, int16_t height, int16_t row_bytes, void* pixels);

// Rows wider than the 16-bit row-bytes field can say (over 0x3FFF bytes) also carry their
// true width in rowBytesLong, which the layer prefers; the 16-bit field keeps its classic form.

// Remembers the current device and makes a new 32-bit one current. Push and pop must not
// nest: one device is remembered at a time.
TbxGDHandle push_offscreen_device();
// Frees the device and makes the remembered one current again.
void pop_offscreen_device(TbxGDHandle device);
