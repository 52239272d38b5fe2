// The box of a round dab's stamp: the pixels from the floor of its left and top reach to the
// ceiling of its right and bottom one, worked out from the pixel the centre lies in, and clipped.
// The rounding and the clip's comparisons head every dab's chain of set-up, so the box is built
// once for each instruction set the engine chooses among at run time (shape_box.cpp,
// shape_box_avx2.cpp, shape_box_avx512.cpp): the wider sets round with their rounding
// instructions, the baseline with its exact emulation. Every form gives the same bits.
#pragma once

#include <cstdint>

#include "Tiles/rip_rect.h"
#include "run_forms.h"

namespace dabworks {

// (Left unset until a form fills it: a dab's set-up would pay for clearing it first.)
struct ShapeBox {
  double fx, fy;           // the centre within its pixel
  double lx, ty;           // the box's first column and row from that pixel
  Rect rect;               // the box, clipped
  int32_t width, height;   // its size (the set-up's next steps wait for it)
  bool uncut;              // whether the clip left the whole box
};

// The box of the shape centred on (cx, cy) reaching ex and ey either way, clipped to clip: false
// (out left unset) when nothing of it is left.
using ShapeBoxForm = bool (*)(double cx, double cy, double ex, double ey, const Rect& clip, ShapeBox& out);

bool plain_shape_box(double cx, double cy, double ex, double ey, const Rect& clip, ShapeBox& out);
// On processors with AVX2, and with AVX-512 (where the build has them; else the plain form).
bool wide_shape_box(double cx, double cy, double ex, double ey, const Rect& clip, ShapeBox& out);
bool sixteen_lane_shape_box(double cx, double cy, double ex, double ey, const Rect& clip, ShapeBox& out);

// The form for a run form the processor has.
ShapeBoxForm shape_box_form(RunForm form);

}  // namespace dabworks
