// The prototype from which new rectangle and oval shapes copy their attributes, set from the
// stored shape preferences when they are read.
#pragma once

struct ShapeDefaultsUpdate;
class shape;

// The prototype; it belongs to no document.
shape& default_shape();
// The stored attributes into the prototype: flags, fill and stroke colours and opacities, mitre
// limit, stroke width, flatness, cap and join.
void apply_shape_defaults(const ShapeDefaultsUpdate& update);
