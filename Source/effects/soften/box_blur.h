// The running-sum box filter that the soften and feather commands share: a line of 32-bit
// values filtered in chosen bytes, one table lookup per byte in place of the division, and two
// passes (rows, then columns) per stage over a rectangle that grows with each stage. Interface
// thread only: the division table is reached through one program-wide pointer while a filter
// runs.
#pragma once

#include <cstdint>

#include "ShortRect.h"

// Entry s of the table for box width n is s / n (at most 255): n zeros, n ones, ... n 255s.
// Null while no filter runs.
uint8_t*& box_division_table();
void fill_box_division_table(uint8_t* table, int32_t n);

// out[j] = the mean of in[j - n/2 .. j + n/2] in each of bytes 2, 1 and 0 for n/2 <= j < len - n/2;
// every other element and every byte 3 are copied from in. Nothing but the copy when len < n.
void box_blur_run(const uint32_t* in, uint32_t* out, int32_t len, int32_t n);
// The same for byte 3 alone, the other bytes copied through.
void box_blur_mask_run(const uint32_t* in, uint32_t* out, int32_t len, int32_t n);

// What a two-stage filter reads and writes: lines of a plane, rows or columns, never past its
// edges (the filter brings every index inside first).
class BoxBlurLines {
 public:
  virtual ~BoxBlurLines() = default;
  virtual void get(bool column, int16_t line, int16_t first, int16_t count, uint32_t* out) = 0;
  virtual void put(bool column, int16_t line, int16_t first, int16_t count, uint32_t* values) = 0;
  int16_t height = 0, width = 0;
  bool wrap = false;  // lines wrap to the opposite edge, else the edge value repeats
  bool mask_byte = false;  // byte 3 is filtered, else the three colour bytes
};

// Reads count values of a line from first on: the line index clamped into the plane, the part
// past each end wrapped (by one plane length) or filled with the nearest value read.
void read_box_line(BoxBlurLines& lines, bool column, int32_t line, int32_t first, int32_t count, uint32_t* out);

// One or two stages of the box of half-width b over rect grown by b (then by b again), with a
// progress titled by item title_item of string list 1 that the user can stop. Returns false only
// when memory could not be had (alert 11 shown, nothing changed); rect then becomes the
// grown rectangle clipped to the plane, also after a stop.
bool run_box_blur_stages(BoxBlurLines& lines, ShortRect* rect, int16_t b, bool two_stages, int16_t title_item,
                         bool ask_memory_first);
