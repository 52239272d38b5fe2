#include "transform/transform_commands.h"

#include "app/dialogs/feature_availability.h"
#include "document/tree/cruiser_group.h"
#include "scripts/session_script.h"

void rotate_canvas_by(double, int16_t) {
  report_feature_unavailable("Rotate Canvas");
}

void rotate_canvas_arbitrary() {
  report_feature_unavailable("Rotate Canvas");
}

void record_rotate_180() {
  if (!any_session_recording()) return;
  const ScriptRecordHeader header{kCanvasRotateOpcode, 0, 20};
  const double degrees = 180.0;
  record_to_all_sessions(&header, sizeof header, kScriptHeader);
  record_to_all_sessions(&degrees, 12, kScriptExtended);
}

void run_numeric_scale_dialog() {
  report_feature_unavailable("Scale");
}

void run_numeric_rotate_dialog() {
  report_feature_unavailable("Rotate");
}

void create_reference_layer() {
  report_feature_unavailable("Create Reference Layer");
}

void run_reference_transform_dialog() {
  report_feature_unavailable("Reference Layer Transform");
}

void duplicate_and_transform() {
  report_feature_unavailable("Transform Duplicate");
}

bool group_has_only_pixel_layers(const cruiser* item) {
  if (!item || item->kind != kind_group) return false;
  const auto* group = dynamic_cast<const cruiser_group*>(item);
  if (!group) return false;
  for (const ListNode* n = group->children.next; n && n != &group->children; n = n->next) {
    const cruiser* child = cruiser::from_link(n);
    if (child->kind == kind_shape) continue;
    if (child->kind != kind_group || !group_has_only_pixel_layers(child)) return false;
  }
  return true;
}
