/*
 * Fills the compositor and redraw service tables with functions that read the clone brush's
 * globals at each call, so later changes to them need no second install.
 */
#include "paint/document_view_hooks.h"

#include "document/compositing/compositor.h"
#include "document/compositing/redraw.h"
#include "paint/brush_host.h"
#include "paint/clone_point_marker.h"
#include "paint/clone_points.h"
#include "paint/paint_target.h"

void install_document_view_hooks() {
  compositor_services().tracing_paper_on = [] { return tracing_paper_on != 0; };
  RedrawServices& s = redraw_services();
  s.clone_brush_traces = [] {
    const int16_t type = current_brush_variant.clone_type;
    // Type 0 traces at any offset, type 1 only while both offsets are zero.
    return type == 0 || (type == 1 && clone_points.offset_v == 0 && clone_points.offset_h == 0);
  };
  s.clone_marker_shown = [] { return clone_point_marker.shown != 0; };
  s.toggle_clone_source_marker = toggle_clone_source_marker;
}
