/*
 * Plays the "rotate" command on the selected shapes or image layers. The angle, centre and matrix
 * are left in the shared rotation state, where the per-item procedures find them, so they must be
 * set before any item is turned. Shapes have their points moved in place, while image layers are
 * replaced by turned copies.
 */
#include "transform/layer_rotation_command.h"

#include <cmath>
#include <cstdio>
#include <numbers>
#include <vector>

#include "commands/menu_state.h"
#include "document/layers/layer_controls.h"
#include "document/layers/selected_layers.h"
#include "document/tree/canvas.h"
#include "document/tree/cruiser_kind.h"
#include "document/tree/document_changes.h"
#include "document/tree/document_globals.h"
#include "document/tree/shape.h"
#include "document/undo/tile_loss_watch.h"
#include "document/undo/undo_checkpoint.h"
#include "document/undo/undo_shapes.h"
#include "scripts/rows/param_reporters.h"
#include "scripts/script_registry.h"
#include "scripts/script_text.h"
#include "scripts/session_script.h"
#include "selection/channel_list.h"
#include "selection/selection_commands.h"
#include "shapes/shape_fields.h"
#include "shapes/shape_geometry.h"
#include "tbx_fixed.h"
#include "transform/canvas_rotation.h"
#include "transform/group_contents.h"

namespace {

int32_t fixed_of(double v) { return static_cast<int32_t>(std::trunc(v * 65536.0 + 0.5)); }

void rotate_selection(float angle) {
  canvas* c = current_canvas;
  if (!c) return;
  RotationState& r = rotation_state();
  r.angle = angle;
  // The current layer alone decides which way the whole selection is turned; a group counts only
  // when everything in it is of the one kind.
  cruiser* current = c->current_layer;
  if (current && (current->kind == kind_shape || group_has_only_shapes(current))) {
    r.shape_sum_x = r.shape_sum_y = 0;
    r.shape_count = 0;
    for_each_selected_layer(add_rotation_centre);
    // With nothing counted the shapes turn about the canvas's origin.
    if (r.shape_count > 0) {
      // The mean of the items' centres, each weighing the same whatever its size: centres at x =
      // 100 and 200 give 150.
      r.centre_x = fixed_of(r.shape_sum_x / r.shape_count);
      r.centre_y = fixed_of(r.shape_sum_y / r.shape_count);
    } else {
      r.centre_x = r.centre_y = 0;
    }
    const int32_t theta = fixed_of(angle * std::numbers::pi / 180.0);
    const int32_t cosine = tbx_fixed_cos(theta), sine = tbx_fixed_sin(theta);
    r.shape_matrix[0] = cosine;
    r.shape_matrix[1] = -sine;
    r.shape_matrix[2] = sine;
    r.shape_matrix[3] = cosine;
    // The checkpoint is open before the first shape is touched, so that the point snapshots taken
    // for each layer fall inside it.
    begin_layer_list_undo(kRotateOpcode, c);
    for_each_selected_layer(rotate_shapes_of_layer);
    end_undo_checkpoint();
  } else if (current && (current->kind == kind_image_layer || group_has_only_image_layers(current))) {
    const ShortRect& b = current->bounds;
    // Summed in 64 bits because two 16.16 edges can exceed 32 bits: 20000 and 30000 add up to
    // 50000 pixels, though their middle, 25000, fits.
    r.centre_x = static_cast<int32_t>((int64_t{b.left} * 65536 + int64_t{b.right} * 65536) / 2);
    r.centre_y = static_cast<int32_t>((int64_t{b.top} * 65536 + int64_t{b.bottom} * 65536) / 2);
    // The walk is over a copy: every turned layer leaves the tree and its copy takes its place.
    std::vector<cruiser*> selected;
    for_each_selected_layer([&selected](cruiser* item) { selected.push_back(item); });
    // Rows the tile engine could not serve would leave holes in the turned copies: the turn is
    // then taken back whole and not recorded.
    const TileLossWatch watch(c);
    begin_layer_list_undo(kRotateOpcode, c);
    for (cruiser* item : selected) rotate_layer_item(item);
    if (watch.take_back_if_lost()) {
      refresh_layer_controls(true);
      return;
    }
    end_undo_checkpoint();
  }
  set_document_changed(c->document_changed, true);
  rebuild_channels_list();
  update_menu_state();
  rebuild_channels_list();
  refresh_layer_controls(true);
  put_angle_record(kRotateOpcode, nullptr, angle);
}

}  // namespace

// Sums are kept in pixels. A shape's exact bounds are 16.16 and are divided down; other items have
// whole-pixel bounds.
void add_rotation_centre(cruiser* item) {
  if (!item) return;
  RotationState& r = rotation_state();
  if (item->kind == kind_shape) {
    const ShapeBounds b = shape_exact_bounds(*static_cast<shape*>(item));
    r.shape_sum_x += ((b.left + b.right) / 2) / 65536.0;
    r.shape_sum_y += ((b.top + b.bottom) / 2) / 65536.0;
  } else {
    r.shape_sum_x += (item->bounds.left + item->bounds.right) * 0.5;
    r.shape_sum_y += (item->bounds.top + item->bounds.bottom) * 0.5;
  }
  ++r.shape_count;
}

// Both differences are taken before the point is overwritten, as each new coordinate needs both
// old ones. At 90 degrees the matrix is 0, -1, 1, 0, so a point 10 to the right of the centre goes
// to 10 above it, counter-clockwise on the screen.
void rotate_shape_point(int32_t* point) {
  const RotationState& r = rotation_state();
  const int32_t dx = point[0] - r.centre_x, dy = point[1] - r.centre_y;
  point[0] = r.centre_x + tbx_fraction_mul(dx, r.shape_matrix[0]) + tbx_fraction_mul(dy, r.shape_matrix[2]);
  point[1] = r.centre_y + tbx_fraction_mul(dx, r.shape_matrix[1]) + tbx_fraction_mul(dy, r.shape_matrix[3]);
}

// Needs the centre and matrix already in the rotation state. The points are saved before they
// move, as a later snapshot would hold the turned ones.
void rotate_shapes_of_layer(cruiser* layer) {
  canvas* c = current_canvas;
  if (!c || !layer) return;
  make_layer_current(c, layer);
  snapshot_object_shape_points(layer);
  for_each_shape_in_object(layer, rotate_shape_point);
  make_layer_current(c, layer);
}

// Registration is done here because it needs this function's own address; the other modes go to
// the shared angle handler, which gets the form with rotate_selection as its play procedure.
bool rotate_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument) {
  static const AngleCommandForm kForm{"rotate", kRotateOpcode, kOpcodeNeedsDocument | kOpcodeNeedsSelection, rotate_selection};
  if (mode == kScriptRegister)
    return register_script_command_name(kForm.keyword, rotate_handler) == 0 &&
           register_script_opcode(kForm.opcode, rotate_handler, kForm.opcode_flags) == 0;
  return angle_command_handler(kForm, mode, session, header, argument);
}
