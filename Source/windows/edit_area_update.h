// Repainting an edit area: the document composited into the view, then the overlays over the
// image in a fixed order (the layer adjuster's marks, mosaic outlines, shape handles, frisket
// outlines, rulers); the guides come with the compositing.
#pragma once

#include <span>

#include "ShortRect.h"

class BrslEditArea;
class picture;
struct TbxEventRecord;
struct WindowHandlerRecord;

// dirty, when given, are the parts of the view (window coordinates, apart from each other) that
// need repainting: only those parts are composited and have their overlays drawn when that gives
// the same pixels as a whole repaint; otherwise, and without them, the whole view is.
void update_edit_area(BrslEditArea* area, std::span<const ShortRect> dirty = {});
// The overlays alone, over pixels already composited (after a scroll of the brush creator's
// scratch pad, and as the last part of update_edit_area).
void draw_view_overlays(BrslEditArea* area);
// The marks of the selected layers of p (the canvas, or a group on the recursive calls): eight
// XOR handles or four XOR corner marks each, so that drawing twice takes them away.
void draw_layer_adjuster_marks(BrslEditArea* area, picture* p);
// Whether the view's paint draws the layer adjuster's marks over this view now.
bool layer_adjuster_marks_shown(BrslEditArea* area);
// The update procedure of document windows' handler records: the brush creator's scratch pad
// hands its window's update region to its handler; any other document window does nothing.
void update_brush_creator_canvas(WindowHandlerRecord* record, const TbxEventRecord* event);
