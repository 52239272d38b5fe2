// The area an edit command acts on: the rectangle selection, the mask's bounds, the current
// layer's bounds or the whole canvas, in canvas and in the target's coordinates.
#pragma once

#include <cstdint>

class canvas;
class cruiser;

// When the current layer is an image layer: its last floating selection merged into it, or it
// merged into the image layer that holds it (it floats itself). Returns the current layer then.
cruiser* commit_pending_floating(canvas* c);

// Stores the area in the canvas's operation rectangles (also as its document window shows it) and, for a current image, watercolour or
// liquid-ink layer, in the layer's. The reports (the last two may be null): the area is a plain
// rectangle and no mask applies; a current layer is the target; the selected channel row decides
// (a kind-1 or kind-4 row with a layer, or kind 2, which makes the canvas the target); no
// selection restricts the operation. A pending floating selection of the current layer is merged
// first unless keep_floating is set. False, with every report 0 and nothing stored, for a picture
// that is not a document or a document without its window.
bool compute_operation_rect(canvas* c, uint8_t* rectangular, uint8_t* has_layer, uint8_t* channel_flag,
                            uint8_t* whole_area, bool keep_floating);
// The front document's window area of its operation rectangle, grown by 2 pixels, drawn again.
void invalidate_op_rect_window();
