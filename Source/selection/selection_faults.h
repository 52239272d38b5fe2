// The calls of the selection and fill code that can fail, gathered in one table so that tests
// can make them fail. Production code never changes the table; its defaults are the real calls.
#pragma once

#include <cstdint>

class IPictureDatabase;
class canvas;
class shape;
struct ShortRect;

struct SelectionFaults {
  // A zeroed work block of the fills (the bitmap, the segment stack); null when none can be had.
  void* (*alloc_fill_block)(int32_t bytes);
  void (*free_fill_block)(void* block);
  // A new plane of a copy, of the size and made like the model; null when none can be had.
  IPictureDatabase* (*make_plane_like)(int16_t width, int16_t height, IPictureDatabase* model);
  // The temporary shape of the code over the rectangle that a selection is converted from; null
  // when none can be made.
  shape* (*make_outline_shape)(canvas* c, const ShortRect& rect, int16_t code);
};

SelectionFaults& selection_faults();
const SelectionFaults& default_selection_faults();
