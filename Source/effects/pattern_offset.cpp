/*
 * Recomputes the brick offset on each pointer move from the offset and position at the press, then
 * marks the document changed if the final offset differs.
 */
#include "effects/pattern_offset.h"

#include "app/dialogs/dialog_items.h"
#include "document/tree/canvas.h"
#include "document/tree/document_changes.h"
#include "TbxWindowRecord.h"
#include "windows/BrslEditArea.h"
#include "windows/view_tool_events.h"

namespace {


}  // namespace

bool canvas_is_pattern(const canvas* c) { return c && c->wrap_around != 0; }

void drag_pattern_offset(Vantyr::Brisal::Tools::DocMousePoint& point) {
  canvas* c = point.doc;
  if (!canvas_is_pattern(c) || !point.view || !point.port || c->width <= 0) return;
  const ShortPoint from = point.view->WindowPointToDoc(press_window_point(point));
  const int16_t offset = c->wrap_values[1];
  follow_view_drag(point, [&](ShortPoint at, bool) {
    const ShortPoint now = point.view->WindowPointToDoc(at);
    // With width 100 and offset 90, moving 30 gives 20. Moving -95 gives a remainder of -5, which
    // the test below lifts to 95.
    int32_t moved = (offset + now.h - from.h) % c->width;
    if (moved < 0) moved += c->width;
    c->wrap_values[1] = static_cast<int16_t>(moved);
    c->invalidate_window();
  });
  if (c->wrap_values[1] != offset) set_document_changed(c->document_changed, true);
}
