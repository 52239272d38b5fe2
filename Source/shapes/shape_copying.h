// A shape's own copy: its outline, paint, style and members, for duplicating items.
#pragma once

class shape;

// A new shape, in no list, with the source's place, flags, name, attributes, paint and style, a
// copy of its control points and copies of its members; null when memory is lacking. The copy
// has no layer mask (the caller copies it) and its own identity.
shape* copy_shape(const shape* source);
