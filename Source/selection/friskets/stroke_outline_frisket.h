// A shape's stroke as a frisket: the rings of its stroke outline as straight-sided outlines, the
// first ring the frisket's own outline and the others its members, united by non-zero winding.
#pragma once

class shape;
struct Frisket;

// A new frisket in no list, with its bounds; null for a shape without stroke outline or when
// memory runs out.
Frisket* stroke_outline_frisket(shape* s);
