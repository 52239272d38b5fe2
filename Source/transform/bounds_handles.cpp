/*
 * Finds the box around the current layer or the selection, tells which of its eight handles a
 * window point hits, and carries out that handle's drag. bounds_handle_drag asks
 * bounds_handle_hit, which takes its box from bounds_box_rect, so without a box there is no drag.
 * Under the transform tool shapes go to their own drag routines; other layers are scaled by one
 * factor, then moved to keep the opposite handle in place. For a selection's box the drag ends in
 * a redraw alone.
 */
#include "transform/bounds_handles.h"
#include "transform/group_contents.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "app/dialogs/dialog_items.h"
#include "document/tree/canvas.h"
#include "document/tree/cruiser_kind.h"
#include "document/tree/document_changes.h"
#include "selection/layer_moves.h"
#include "selection/selection_handles.h"
#include "selection/selection_state.h"
#include "shapes/shape_transforms.h"
#include "TbxWindowRecord.h"
#include "TbxEventRecord.h"
#include "transform/scale_layer.h"
#include "tools/tool_stack.h"
#include "transform/transform_commands.h"
#include "windows/BrslEditArea.h"
#include "windows/view_tool_events.h"

using Vantyr::Brisal::Tools::DocMousePoint;

namespace {


bool non_empty(const ShortRect& r) { return r.right > r.left && r.bottom > r.top; }

// The selection-outline numbering of the same eight points, for a bounding-box handle.
int16_t outline_index(int16_t handle) { return static_cast<int16_t>((2 - handle + 8) % 8); }

// The scale factor a handle moved from `from` to `to` gives the box about the anchor.
double scale_factor(ShortPoint anchor, ShortPoint from, ShortPoint to, int16_t handle) {
  // A side handle counts only movement across its edge, so sliding along the edge leaves the
  // factor at 1.
  const bool vertical_edge = handle == 1 || handle == 5;
  const bool horizontal_edge = handle == 3 || handle == 7;
  const double old_h = from.h - anchor.h, old_v = from.v - anchor.v;
  const double new_h = to.h - anchor.h, new_v = to.v - anchor.v;
  if (vertical_edge) return old_h != 0 ? new_h / old_h : 1.0;
  if (horizontal_edge) return old_v != 0 ? new_v / old_v : 1.0;
  const double fh = old_h != 0 ? new_h / old_h : 1.0, fv = old_v != 0 ? new_v / old_v : 1.0;
  // A corner keeps the proportions by taking the larger ratio: 100 x 50 pulled to 150 x 60 gives
  // 1.5 and 1.2, so 1.5.
  return std::max(fh, fv);
}

}  // namespace

bool bounds_box_rect(const canvas* c, ShortRect* out) {
  if (!c) return false;
  if (c->current_layer && c->current_layer != c) {
    *out = c->current_layer->bounds;
    return non_empty(*out);
  }
  // With the canvas itself or nothing current, the selection decides: a plain rectangle uses its
  // marquee, any other shape the bounds of its mask.
  uint8_t rectangle = 0;
  if (!canvas_has_selection(c, &rectangle)) return false;
  *out = rectangle ? c->selection_state.marquee : c->mask_bounds;
  return non_empty(*out);
}

int16_t bounds_handle_hit(BrslEditArea* view, ShortPoint window_point) {
  ShortRect box;
  if (!view || !bounds_box_rect(view->GetCanvas(), &box)) return -1;
  ShortPoint points[8];
  rect_handle_points(view, box, points);
  const int16_t hit = handle_at(points, window_point);
  // The mapping is its own inverse, so the formula of outline_index also leads back: outline point
  // 7 is handle 3, the top.
  return hit == kNoHandle ? static_cast<int16_t>(-1) : static_cast<int16_t>((2 - hit + 8) % 8);
}

int32_t bounds_handle_drag(DocMousePoint point, int32_t* result) {
  BrslEditArea* view = point.view;
  const ShortPoint start{static_cast<int16_t>(point.window_v), static_cast<int16_t>(point.window_h)};
  const int16_t handle = bounds_handle_hit(view, start);
  // A miss leaves *result untouched.
  if (handle < 0) return 0;
  canvas* c = view->GetCanvas();
  // The transform tool's handles of shapes scale them about the opposite side or corner; with
  // Ctrl an edge handle skews them and a corner turns them about their centre.
  if (cruiser* current = c->current_layer; current_tool_id() == Vantyr::Brisal::Tools::kTransformTool && current &&
                                            current != c &&
                                            (current->kind == kind_shape || group_has_only_shapes(current))) {
    if (!(point.modifiers & kTbxCmdKey)) drag_shape_bounds_handle(point, handle);
    else if (handle % 2) drag_skew_shapes(point, handle);
    else drag_rotate_shapes(point);
    if (result) *result = 0;
    return 1;
  }
  ShortRect box;
  bounds_box_rect(c, &box);
  ShortPoint points[8];
  rect_handle_points(nullptr, box, points);  // document points
  const ShortPoint from = points[outline_index(handle)];
  // Four steps round the box lies the opposite handle: dragging 4, top-right, anchors 0,
  // bottom-left.
  const ShortPoint anchor = points[outline_index(static_cast<int16_t>((handle + 4) % 8))];
  const ShortPoint at = follow_view_drag(point);
  cruiser* item = c->current_layer;
  // The Ctrl drags of the handles belong to the transform tool; the plain drag scales a layer.
  if (!(point.modifiers & kTbxCmdKey) && item && item != c) {
    // from and anchor are document points, so the release point must be converted before they are
    // compared.
    const ShortPoint to = view->WindowPointToDoc(at);
    const double factor = scale_factor(anchor, from, to, handle);
    // A pointer dragged onto or past the anchor gives a factor of 0 or less and is ignored, as is
    // a drag without effect. Scaling comes last in the test, so the move and the changed mark
    // follow only when it succeeds.
    if (factor > 0.0 && std::fabs(factor - 1.0) > 1e-6 && scale_layer_item(item, factor, 0)) {
      // Brings the anchor from anchor.h x factor back to anchor.h: at 100 with factor 1.5 the
      // layer moves by -50.
      const int16_t dh = static_cast<int16_t>(std::lround(anchor.h - anchor.h * factor));
      const int16_t dv = static_cast<int16_t>(std::lround(anchor.v - anchor.v * factor));
      move_layer_by(item, dh, dv);
      set_document_changed(c->document_changed, true);
    }
  }
  c->invalidate_window();
  if (result) *result = 0;
  return 1;
}
