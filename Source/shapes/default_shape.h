// The prototype from which new rectangle and oval shapes copy their attributes, set from the
// stored shape preferences when they are read.
#pragma once

#include <cstdint>

struct ShapeDefaultsUpdate;
class shape;

// How the pen and quick-curve tools paint new curves: 0x1 an open path is filled, 0x2 stroked,
// 0x4 a closed contour is filled, 0x8 stroked; 0x10 point markers are drawn large.
uint32_t curve_paint_flags();
void set_curve_paint_flags(uint32_t flags);
// A new curve's fill and stroke by the open-path bits or the closed-contour bits, the colours the
// default shape's; its width, opacities and style stay.
void paint_by_curve_flags(shape& s, bool closed);

// The prototype; it belongs to no document and lives for the run.
shape& default_shape_template();
// Start-up: the prototype made before any document can ask for it.
void create_default_shape_template();
// The stored attributes into the prototype: flags, fill and stroke colours and opacities, mitre
// limit, stroke width, flatness, cap and join.
void apply_shape_defaults(const ShapeDefaultsUpdate& update);
