/*
 * Sets the cursor for the shape and text tools and, while Ctrl is held without Shift, turns the
 * property bar over to the layer adjuster's pages. update_shape_tool_cursor remembers the bar's
 * page when this begins, and end_temporary_adjuster puts it back. The two share
 * temporary_adjust_active and saved_bar_page, so the page must be saved before the flag is set.
 */
#include "document/layers/shape_tool_cursor.h"

#include "app/graphics/cursor_registry.h"
#include "commands/control_binding.h"
#include "document/layers/layer_controls.h"
#include "document/layers/opacity_values.h"
#include "document/layers/selected_layers.h"
#include "document/tree/canvas.h"
#include "document/tree/cruiser_kind.h"
#include "document/tree/shape.h"
#include "palettes/bars_list.h"
#include "shapes/shape_editing.h"
#include "shapes/shape_fields.h"
#include "tbx_rect.h"
#include "text/text_hit_test.h"
#include "tools/tool.h"
#include "tools/tool_stack.h"
#include "tools/toolbox/tool_selection.h"

uint8_t temporary_adjust_active = 0;
int16_t saved_bar_page = 0;

namespace {

namespace T = Vantyr::Brisal::Tools;

constexpr int16_t kPathCursor = 212;
constexpr int16_t kCrossCursor = 2;
constexpr int16_t kTextInsertCursor = 98;
constexpr int16_t kScissorsCursor = 145;
constexpr int16_t kCornerCursor = 147;

bool over_current_text(const T::DocMousePoint& point) {
  canvas* c = point.doc;
  cruiser* item = c ? c->current_layer : nullptr;
  // Only the current layer is tested, so text in another layer does not bring up the insertion
  // cursor.
  if (!item || item->kind != kind_text) return false;
  uint8_t glyph = 0, coverage = 0, in_text = 0;
  text_hit_test(item, point.doc_h, point.doc_v, &glyph, &coverage, &in_text);
  return in_text != 0;
}

// The tool's own cursor when Ctrl is not held alone.
int32_t tool_cursor(int16_t tool, const T::DocMousePoint& point) {
  switch (tool) {
    case T::kLassoTool:
    case T::kPenTool:
    case T::kQuickCurveTool:
      return kPathCursor;
    case T::kRectShapeTool:
    case T::kOvalShapeTool:
    case T::kAddPointTool:
      return kCrossCursor;
    case T::kTextTool:
      return over_current_text(point) ? kTextInsertCursor : kCrossCursor;
    case T::kShapeSelectionTool:
      return kLayerAdjustCursor;
    case T::kScissorsTool:
      return kScissorsCursor;
    case T::kCornerPointTool:
      return kCornerCursor;
    default:
      return kDefaultCursorId;
  }
}

// A shape the temporary adjuster comes over puts its stroke width, fill opacity and fill switch
// in the bar's controls, so that the page shows that shape's values.
void show_shape_values(const shape& s) {
  // Called only when the bar has just changed page, not on each pointer movement.
  set_shape_line_width_value(static_cast<int32_t>(s.stroke_width));
  set_layer_opacity_control(shape_fill_opacity(s));
  set_bound_controls_short(kControlShapeFill, (s.flags & kItemFilled) ? 1 : 0, false);
}

// Shift must be up, but other modifier bits are ignored: Ctrl with some third key still passes.
bool ctrl_alone(uint32_t modifiers) { return (modifiers & (T::kCtrl | T::kShift)) == T::kCtrl; }

}  // namespace

void update_shape_tool_cursor(T::DocMousePoint& point) {
  const bool command_only = ctrl_alone(point.modifiers);
  const int16_t tool = current_tool_id();
  int32_t cursor = kDefaultCursorId;
  if (command_only && temporary_adjust_active) {
    // Once the adjuster is active, the other tools keep the page and cursor chosen at the first
    // call until Ctrl is released. The add-point tool goes on and tests the pointer's place again
    // each time.
    if (tool != T::kAddPointTool) return;
    cursor = kCrossCursor;
  } else if (tool == T::kPenTool || (tool == T::kQuickCurveTool && !command_only)) {
    cursor = shape_edit_cursor(point);
  } else {
    cursor = tool_cursor(tool, point);
  }
  PaletteRecord* property_bar = bar(kPropertyBar);
  if (!command_only) {
    set_cursor_by_id(cursor, 0);
    // Any update without Ctrl alone also ends the adjuster, so the page comes back even if no
    // release was reported.
    end_temporary_adjuster();
    return;
  }
  const int32_t adjust_cursor = adjuster_sub_tool() != 0 ? kDefaultCursorId : kLayerAdjustCursor;
  set_cursor_by_id(adjust_cursor, 0);
  if (!property_bar) return;
  // Saved only on entry; a later call would find an adjuster page here and lose the tool's own.
  if (!temporary_adjust_active) saved_bar_page = property_bar->current_page;
  ShortRect outline{};
  cruiser* first = nullptr;
  int16_t count = 0;
  // ShortPoint takes the vertical coordinate first. The outline is in view coordinates, so the
  // window position is used and not the document one.
  const ShortPoint at{static_cast<int16_t>(point.window_v), static_cast<int16_t>(point.window_h)};
  const bool over_layer =
      hit_test_selected_layer_outlines(&outline, &count, &first) && tbx_point_in_rect(at, &outline);
  const int16_t page = over_layer ? kLayerAdjusterPage : kAdjusterElsewherePage;
  if (property_bar->current_page != page) {
    show_palette_page(property_bar, page, false);
    // first is read only when over_layer is true, since the hit test fills it in only on success.
    if (over_layer && first->kind == kind_shape)
      if (auto* s = dynamic_cast<shape*>(first)) show_shape_values(*s);
  }
  temporary_adjust_active = 1;
  set_cursor_by_id(adjust_cursor, 0);
}

void end_temporary_adjuster() {
  // A saved page of 0 counts as no page to return to.
  if (!temporary_adjust_active || saved_bar_page == 0) return;
  // Back to the page the tool had before Ctrl went down, once.
  if (PaletteRecord* property_bar = bar(kPropertyBar)) show_palette_page(property_bar, saved_bar_page, false);
  temporary_adjust_active = 0;
}

void end_temporary_adjuster_on_release(uint32_t modifiers) {
  // Letting go of Shift while Ctrl stays down leaves Ctrl alone, so the adjuster is kept.
  if (!ctrl_alone(modifiers)) end_temporary_adjuster();
}
