// A new layer made of the selected pixels of the canvas or of one of its image-like layers over
// the operation rectangle: every plane the source has, the transparency at least as high as the
// unselectedness under a mask selection, and the active friskets moved into the layer. The
// clipboard's copy and the lift of a floating selection both take their layer from here.
#pragma once

class canvas;
class layer;
class picture;

// The area is the canvas's operation rectangle; rectangular: no mask applies (a rectangle of the
// canvas is taken opaque). Null after its alert (11: no rows or a plane of the copy, 249: no layer).
layer* copy_selected_pixels(canvas* c, picture* source, bool rectangular);
