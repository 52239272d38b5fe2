// Program-wide pictures that the document tree must never leave dangling: the picture strokes
// paint into (set by the paint-target choice of the stroke code) and the picture clone brushes
// sample (set by the clone-source commands). A picture clears them as it is destroyed.
#pragma once

class canvas;
class picture;

extern picture* paint_target;
extern canvas* paint_canvas;  // the document the stroke belongs to
extern picture* clone_source;
extern canvas* current_canvas;  // the front document, null when none is open
