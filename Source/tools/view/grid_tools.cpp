/*
 * Moves the grids drawn over a document in two styles of dragging. The composition grid tools
 * spread a drag over separate press, move and release events, linked by tracking_flag and the
 * previous point. The perspective tool instead keeps control inside MouseDown until the button is
 * released. Its cursor and its drag both rely on perspective_hit, so the cursor shows what a press
 * would grab.
 */
#include "tools/view/grid_tools.h"

#include <cstdlib>

#include "app/dialogs/dialog_items.h"
#include "app/graphics/cursor_registry.h"
#include "document/tree/canvas.h"
#include "document/tree/document_changes.h"
#include "document/tree/document_globals.h"
#include "TbxWindowRecord.h"
#include "tbx_port.h"
#include "view/composition_grids.h"
#include "view/golden_grid.h"
#include "view/layout_grid.h"
#include "view/vanishing_grid_tool.h"
#include "windows/BrslEditArea.h"
#include "windows/edit_area_registry.h"

namespace Vantyr::Brisal::Tools {

namespace {

bool golden(int16_t id) { return id == kGoldenTool; }

int16_t hit_cursor(PerspectiveHit hit) {
  switch (hit) {
    case kPerspectivePointA:
    case kPerspectivePointB: return kPerspectivePointCursor;
    case kPerspectiveBVertical:
    case kPerspectiveAVertical: return kPerspectiveVerticalLineCursor;
    case kPerspectiveBHorizontal: return kPerspectiveHorizontalLineCursor;
    default: return kPerspectiveNoneCursor;
  }
}

bool within(int32_t a, int32_t b) { return std::abs(a - b) <= kPerspectiveReach; }

}  // namespace

// The tool identifier decides which of the canvas's two grids is meant; a hidden grid gets neither
// the drag cursor nor a drag.
bool CCompositionGridTool::GridShown(const DocMousePoint& point) const {
  const canvas* c = point.doc;
  if (!c) return false;
  return golden(tool_id) ? c->divine_proportion.enabled != 0 : c->layout_grid.enabled != 0;
}

void CCompositionGridTool::AdjustCursor(DocMousePoint& point) {
  if (GridShown(point)) set_cursor_by_id(kGridDragCursor, 0);
}

void CCompositionGridTool::MouseDown(DocMousePoint& point) {
  CTool::MouseDown(point);
  if (!GridShown(point)) return;
  previous[0] = point.doc_h;
  previous[1] = point.doc_v;
  // Set only when the grid is shown, so a press over a hidden grid leaves the following moves
  // without effect.
  tracking_flag = 1;
}

void CCompositionGridTool::MouseMove(DocMousePoint& point) {
  canvas* c = point.doc;
  if (!tracking_flag || !c) return;
  const double width = c->bounds.right - c->bounds.left, height = c->bounds.bottom - c->bounds.top;
  // An empty canvas would make the divisions below divide by zero.
  if (width <= 0 || height <= 0) return;
  double& x = golden(tool_id) ? c->divine_proportion.x : c->layout_grid.x;
  double& y = golden(tool_id) ? c->divine_proportion.y : c->layout_grid.y;
  // Offsets are fractions of the canvas size: on a canvas 800 wide, dragging from 100 to 140 adds
  // 40 / 800 = 0.05 to x.
  x -= (previous[0] - point.doc_h) / width;
  y -= (previous[1] - point.doc_v) / height;
  set_document_changed(c->document_changed, true);
  c->invalidate_window();
  // Each move adds only its own step, so the reference point must advance or earlier movement
  // would be counted again.
  previous[0] = point.doc_h;
  previous[1] = point.doc_v;
}

void CCompositionGridTool::MouseUp(DocMousePoint&) { tracking_flag = 0; }

void CCompositionGridTool::ResetTool() {
  if (golden(tool_id))
    reset_golden_grid();
  else
    reset_layout_grid();
}

PerspectiveHit perspective_hit(int32_t doc_h, int32_t doc_v) {
  if (!perspective_grid_editable()) return kPerspectiveNone;
  const ShortPoint a = perspective_point_a(), b = perspective_point_b();
  const bool vertical_shown = perspective_vertical_shown();
  if (vertical_shown && within(doc_h, b.h) && within(doc_v, b.v)) return kPerspectivePointB;
  if (within(doc_h, a.h) && within(doc_v, a.v)) return kPerspectivePointA;
  if (within(doc_v, b.v)) return kPerspectiveBVertical;
  if (vertical_shown && within(doc_h, b.h)) return kPerspectiveBHorizontal;
  if (within(doc_v, a.v)) return kPerspectiveAVertical;
  return kPerspectiveNone;
}

void CPerspectiveGridTool::AdjustCursor(DocMousePoint& point) {
  set_cursor_by_id(hit_cursor(perspective_hit(point.doc_h, point.doc_v)), 0);
}

void CPerspectiveGridTool::MouseDown(DocMousePoint& point) {
  CTool::MouseDown(point);
  // Decided once for the whole drag, so passing near another point or line does not change what is
  // being moved.
  const PerspectiveHit hit = perspective_hit(point.doc_h, point.doc_v);
  // The loop needs the port to wait on and the view to convert window points to document points.
  if (!point.port || !point.view) return;
  ShortPoint at{static_cast<int16_t>(point.window_v), static_cast<int16_t>(point.window_h)};
  int16_t state = 0;
  for (;;) {
    wait_for_mouse_change(&point.port->port, &at, &state);
    if (state == kMouseReleased) break;
    const ShortPoint d = point.view->WindowPointToDoc(at);
    set_cursor_by_id(hit_cursor(hit), 0);
    // Both points are read afresh on each pass; dragging a line then replaces one coordinate and
    // keeps the other.
    ShortPoint a = perspective_point_a(), b = perspective_point_b();
    switch (hit) {
      case kPerspectivePointB: set_perspective_point_b(d); break;
      case kPerspectivePointA: set_perspective_point_a(d); break;
      case kPerspectiveBVertical: b.v = d.v, set_perspective_point_b(b); break;
      case kPerspectiveBHorizontal: b.h = d.h, set_perspective_point_b(b); break;
      case kPerspectiveAVertical: a.v = d.v, set_perspective_point_a(a); break;
      default: break;
    }
    if (hit != kPerspectiveNone && point.doc) point.doc->invalidate_window();
    tbx_set_current_port(&point.port->port);
  }
}

}  // namespace Vantyr::Brisal::Tools
