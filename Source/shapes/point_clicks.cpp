#include "shapes/point_clicks.h"

#include "document/layers/layer_bounds.h"
#include "document/tree/canvas.h"
#include "document/tree/document_changes.h"
#include "document/tree/shape.h"
#include "document/undo/undo_checkpoint.h"
#include "document/undo/undo_shapes.h"
#include "shapes/point_deletion.h"
#include "shapes/point_hits.h"
#include "shapes/point_records.h"
#include "shapes/shape_editing.h"
#include "shapes/shape_fields.h"
#include "shapes/shape_records.h"
#include "tbx_event.h"
#include "tools/tool.h"
#include "windows/BrslEditArea.h"
#include "windows/edit_area_registry.h"

namespace {

constexpr int16_t kPointLabels[2] = {347, 348};

}  // namespace

void delete_point_at(BrslEditArea* area, const LongPoint& point) {
  canvas* c = area ? area->GetCanvas() : nullptr;
  if (!c) return;
  if (!find_point_hit_in_canvas(c, point, false) || curve_hit().hit_part != kHitAnchor) {
    tbx_beep(1);
    return;
  }
  shape* s = curve_hit().hit_shape;
  const int16_t index = curve_hit().hit_index;
  begin_layer_list_undo(kControlPointSubOpcode, c);
  snapshot_shape_points(s);
  clear_point_selections(c);
  const auto began = static_cast<uint8_t>(shape_begin_change(*s));
  shape_points(*s)[index].point_flags |= kPointSelected;
  shape_end_change(*s, began);
  if (delete_selected_points_in_group(c, false)) recompute_group_bounds(c);
  set_document_changed(c->document_changed, true);
  end_undo_checkpoint();
  record_control_point_sub(point);
  refresh_after_layer_removal();
}

void remove_point_tool_mouse_down(Vantyr::Brisal::Tools::DocMousePoint& press) {
  if (press.modifiers & Vantyr::Brisal::Tools::kToolModifierCommand) {
    shape_command_click(press);
    return;
  }
  delete_point_at(press.view, LongPoint{press.doc_h * 65536, press.doc_v * 65536});
}

void record_control_point_sub(const LongPoint& point) {
  const int32_t values[2] = {point.h, point.v};
  record_fixed_fields(kControlPointSubOpcode, values, 2);
}

bool control_point_sub_script_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument) {
  static const char* const kFields[2] = {"x", "y"};
  const FixedFieldCommand command{"control_point_sub", kControlPointSubOpcode, kFields, 2, kPointLabels, 1, 0, true,
                                  [](const int32_t* v) {
                                    if (BrslEditArea* area = current_edit_area()) delete_point_at(area, LongPoint{v[0], v[1]});
                                  }};
  return run_fixed_field_command(mode, session, header, argument, command, control_point_sub_script_handler);
}
