/*
 * Copies the selected layers through one stored transform, and supplies the script command and the
 * dialog that go with it. duplicate_selected_shapes opens a layer-list undo record, sends each
 * selected layer through duplicate_layer_with_transform, then refreshes the panels and records the
 * command. The mapping goes down the tree: groups in transform_group_points, one contour at a time
 * in map_contour, subpaths in transform_member_points. Bounds are recomputed only after the points
 * beneath them have moved. The dialog edits the very object that duplicate_transform returns, so
 * the next duplicate uses what was set there.
 */
#include "shapes/shape_duplicates.h"

#include <cmath>
#include <cstring>

#include "app/dialogs/classic_modal_step.h"
#include "app/dialogs/dialog_items.h"
#include "app/dialogs/dialog_services.h"
#include "app/dialogs/item_texts.h"
#include "app/dialogs/unit_fields.h"
#include "app/values/circular_lists.h"
#include "app/graphics/cursor_registry.h"
#include "app/text/key_script.h"
#include "commands/menu_state.h"
#include "document/layers/duplicate_items.h"
#include "document/layers/dynamic_layers.h"
#include "document/layers/layer_bounds.h"
#include "document/layers/layer_controls.h"
#include "document/layers/selected_layers.h"
#include "document/tree/LayerTreeIterator.h"
#include "document/tree/canvas.h"
#include "document/tree/cruiser_group.h"
#include "document/tree/cruiser_kind.h"
#include "document/tree/document_changes.h"
#include "document/tree/document_globals.h"
#include "document/tree/shape.h"
#include "document/undo/undo_checkpoint.h"
#include "document/undo/undo_notes.h"
#include "scripts/script_registry.h"
#include "scripts/script_text.h"
#include "scripts/session_script.h"
#include "selection/channel_list.h"
#include "shapes/shape_fields.h"
#include "shapes/shape_geometry.h"
#include "shapes/shape_records.h"
#include "tbx_dialog.h"
#include "tbx_event.h"
#include "tbx_fixed.h"
#include "tbx_window.h"
#include "transform/duplicate_transform.h"
#include "transform/transform_mapping.h"

namespace {

enum DialogItem : int16_t {
  kOk = 1,
  kCancel = 2,
  kHOffsetField = 3,
  kVOffsetField = 4,
  kHScaleField = 5,
  kVScaleField = 6,
  kProportionalBox = 7,
  kRotationField = 8,
  kSlantField = 9,
};
// The standard arrow.
constexpr int32_t kStandardArrowCursor = -1;
// Paired by index: frame item 20 goes with title item 21, and so on. The dialog hides the titles
// and has frame_proc draw the frames.
constexpr int16_t kFrames[3] = {20, 22, 24};
constexpr int16_t kFrameTitles[3] = {21, 23, 25};
// The labels and units beside each field: a click on one selects its field's text.
constexpr int16_t kLabelOwners[][2] = {{10, kHScaleField}, {16, kHScaleField},   {11, kVScaleField},
                                       {17, kVScaleField}, {12, kRotationField}, {13, kRotationField},
                                       {14, kSlantField},  {15, kSlantField},    {18, kHOffsetField},
                                       {19, kVOffsetField}};

void frame_proc(TbxDialogPtr dialog, int16_t item) {
  draw_group_frame(dialog, dialog_item_rect(dialog, item), item, true);
}

// Dividing by pi in 16.16 gives the fraction of a half turn: kFixedPi itself gives 65536, which is
// 1.0 and so 180 degrees, and half of it gives 90.
double degrees_of(int32_t radians) { return tbx_fixed_div(radians, kFixedPi) / 65536.0 * 180.0; }

// Maps the anchor and both handles of this contour only; subpaths are the caller's business. A
// shape without points is left alone.
void map_contour(shape* s, const LayerTransformValues& t) {
  if (ShapeControlPoint* p = shape_points(*s)) {
    const int16_t bracket = shape_begin_change(*s);
    for (int16_t i = 0; i < s->point_count; ++i) {
      transform_point(t, p[i].anchor);
      transform_point(t, p[i].out_control);
      transform_point(t, p[i].in_control_next);
    }
    // The record after the last point repeats the first one. With four points, p[4] must be copied
    // again once p[0] has moved, or the contour would close on the old position.
    std::memcpy(&p[s->point_count], &p[0], sizeof(ShapeControlPoint));
    shape_end_change(*s, static_cast<uint8_t>(bracket));
  }
}

}  // namespace

// Maps the subpaths at every depth but not the contour of s itself, which callers map first with
// map_contour. The member list is circular and ends at its own head.
void transform_member_points(shape* s, const LayerTransformValues& t) {
  if (!s) return;
  for (ListNode* n = s->members.next; n && n != &s->members; n = n->next)
    if (auto* member = dynamic_cast<shape*>(cruiser::from_link(n))) {
      map_contour(member, t);
      transform_member_points(member, t);
    }
}

// Inner groups are mapped and measured before the loop goes on, so nested bounds are settled from
// the inside outwards. Children that are neither groups nor shapes are passed over.
void transform_group_points(cruiser_group* group, const LayerTransformValues& t) {
  if (!group) return;
  for (ListNode* n = group->children.next; n && n != &group->children; n = n->next) {
    cruiser* item = cruiser::from_link(n);
    if (item->kind == kind_group) {
      transform_group_points(dynamic_cast<cruiser_group*>(item), t);
      recompute_group_bounds(item);
    } else if (item->kind == kind_shape) {
      auto* s = dynamic_cast<shape*>(item);
      map_contour(s, t);
      transform_member_points(s, t);
      // Comes after the subpaths are mapped, because a shape's bounds also take in those of its
      // members.
      update_object_bounds(s);
    }
  }
}

// Does nothing without a canvas or an item, or for a dynamic layer. Only groups and shapes have
// points to map; a copy of another kind gets no transform.
void duplicate_layer_with_transform(cruiser* item) {
  canvas* c = current_canvas;
  if (!c || !item || item->kind == kind_dynamic_layer) return;
  update_canvas_rect(c, item, nullptr, true, true);
  cruiser* copy = duplicate_item(nullptr, item, nullptr);
  // Without memory for the copy the layer and its list stay as they were.
  if (!copy) return;
  // When the canvas itself is the parent, the undo note is given null instead of a group.
  cruiser* owner = find_layer_parent_group(*c, item);
  // The selection passes from the source to the copy, so running the command again duplicates the
  // newest copy and continues the series.
  item->selected = 0;
  copy->selected = 1;
  note_layer_inserted_undo(copy, owner == c ? nullptr : owner, c);
  list_insert_front(&item->link, &copy->link);
  // A working copy by value: the centres set below belong to this layer alone, while the stored
  // transform keeps its plain offsets for the next one.
  LayerTransformValues t = duplicate_transform();
  // Multiplying before halving keeps half pixels: left 10 and right 21 give 31 * 65536 / 2 =
  // 1015808, which is 15.5 in 16.16.
  const int32_t centre_x = (static_cast<int32_t>(item->bounds.left) + item->bounds.right) * 65536 / 2;
  const int32_t centre_y = (static_cast<int32_t>(item->bounds.top) + item->bounds.bottom) * 65536 / 2;
  set_transform_value(t, kSourceX, centre_x);
  set_transform_value(t, kSourceY, centre_y);
  // The stored destination holds only an offset. With a centre at 15.5 and an offset of 10, the
  // copy's centre goes to 25.5.
  set_transform_value(t, kDestX, centre_x + transform_value(duplicate_transform(), kDestX));
  set_transform_value(t, kDestY, centre_y + transform_value(duplicate_transform(), kDestY));
  if (copy->kind == kind_group) {
    transform_group_points(dynamic_cast<cruiser_group*>(copy), t);
    recompute_group_bounds(copy);
  } else if (copy->kind == kind_shape) {
    auto* s = dynamic_cast<shape*>(copy);
    map_contour(s, t);
    transform_member_points(s, t);
    update_object_bounds(s);
  }
  c->set_current_layer(copy);
  update_canvas_rect(c, copy, nullptr, true, true);
}

void duplicate_selected_shapes() {
  canvas* c = current_canvas;
  if (!c || !c->current_layer) return;
  // The undo record must be open before the first copy is inserted, since every layer adds its own
  // insertion note, and it is closed once after the last.
  begin_layer_list_undo(kDuplicateShapesOpcode, c);
  for_each_selected_layer(duplicate_layer_with_transform);
  end_undo_checkpoint();
  set_document_changed(c->document_changed, true);
  rebuild_channels_list();
  refresh_layer_controls(true);
  record_duplicate_shapes();
  update_menu_state();
}

void record_duplicate_shapes() { record_opcode(kDuplicateShapesOpcode); }

bool duplicate_shapes_script_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader*, void* argument) {
  switch (mode) {
    case kScriptRegister:
      // Succeeds only when both registrations return 0; if the name fails, the opcode is not
      // registered.
      return register_script_command_name("duplicate_shapes", duplicate_shapes_script_handler) == 0 &&
             register_script_opcode(kDuplicateShapesOpcode, duplicate_shapes_script_handler, kOpcodeNeedsDocument) == 0;
    case kScriptParse: {
      auto* cursor = static_cast<ScriptTextCursor*>(argument);
      // The command takes no arguments, so further text on the line makes the parse fail. Without
      // a cursor the check is skipped.
      if (cursor && !script_expect_end_of_line(cursor)) return false;
      session_put_opcode_sub(session, kDuplicateShapesOpcode, 0);
      return true;
    }
    case kScriptPrint:
      script_print_line("duplicate_shapes\n");
      return true;
    case kScriptPlay:
      // The command records itself again once it has run.
      duplicate_selected_shapes();
      return true;
    default:
      return true;
  }
}

int16_t run_duplicate_transform_dialog() {
  EditControlHelper fields;
  set_cursor_by_id(kStandardArrowCursor, 0);
  TbxDialogPtr d = new_dialog_centered(kDuplicateTransformDialog, nullptr, kTbxInFront);
  if (!d) return 0;
  fields.SetDialogRef(d);
  fields.AddNewItem(kHOffsetField, 1, 1000, 0.1, nullptr, nullptr);
  fields.AddNewItem(kVOffsetField, 1, 1000, 0.1, nullptr, nullptr);
  fields.AddNewItem(kHScaleField, 1, 1000, 1, nullptr, nullptr);
  fields.AddNewItem(kVScaleField, 1, 1000, 1, nullptr, nullptr);
  fields.AddNewItem(kRotationField, -360, 360, 0.1, nullptr, nullptr);
  fields.AddNewItem(kSlantField, -89, 89, 0.1, nullptr, nullptr);
  for (int k = 0; k < 3; ++k) {
    const ShortRect frame = dialog_item_rect(d, kFrames[k]);
    tbx_set_dialog_item(d, kFrames[k], kTbxUserItem, reinterpret_cast<void*>(&frame_proc), &frame);
    tbx_hide_dialog_item(d, kFrameTitles[k]);
  }
  // A reference, not a copy: what is written to t changes the stored transform at once. Scale,
  // rotation and slant are edited in parts and reach t only on OK.
  LayerTransformValues& t = duplicate_transform();
  TransformDecomposition parts;
  get_duplicate_transform_parameters(t, parts);
  // The box starts ticked when both scales are equal to the last 16.16 unit.
  bool proportional = parts.h_scale == parts.v_scale;
  tbx_set_dialog_item_value(d, kProportionalBox, proportional ? 1 : 0);
  auto show = [d](int16_t item, double value) { set_item_text_real(dialog_item_handle(d, item), value); };
  show(kHOffsetField, transform_value(t, kDestX) / 65536.0);
  show(kVOffsetField, transform_value(t, kDestY) / 65536.0);
  // Scales are 16.16 factors shown as percentages: 65536 shows as 100.
  show(kHScaleField, parts.h_scale / 65536.0 * 100.0);
  show(kVScaleField, parts.v_scale / 65536.0 * 100.0);
  show(kRotationField, degrees_of(parts.angle));
  show(kSlantField, degrees_of(parts.slant));
  tbx_show_window(d);
  draw_default_button_ring(d);
  disable_main_menus(true);
  tbx_select_item_text(d, kHScaleField, 0, 32767);
  int16_t saved_script = 0;
  // This first call keeps the script in use before the dialog. The calls inside the loop write to
  // a throwaway variable so that they cannot overwrite it.
  force_roman_key_script(&saved_script);
  int16_t result = 0;
  for (;;) {
    int16_t item = 0;
    TbxEventRecord event{};
    if (!classic_modal_step(d, &item, &event)) break;
    if (item == kOk) {
      set_duplicate_transform_parameters(parts, t);
      record_set_duplicate_transform(transform_value(t, kDestX) / 65536.0, transform_value(t, kDestY) / 65536.0,
                                     parts.h_scale, parts.v_scale, degrees_of(parts.slant), degrees_of(parts.angle));
      result = 1;
      break;
    }
    if (item == kCancel) break;
    if (item <= 0) continue;
    int16_t ignored = 0;
    force_roman_key_script(&ignored);
    double v = 0;
    switch (item) {
      case kHOffsetField:
      case kVOffsetField:
        fields.HandleItemArrows(item, &event);
        // Offsets take effect as they are typed, even when the dialog is then cancelled.
        if (read_item_units(dialog_item_handle(d, item), &v, 1.0, 0.0, false))
          set_transform_value(t, item == kHOffsetField ? kDestX : kDestY, static_cast<int32_t>(std::trunc(v * 65536.0 + 0.5)));
        else
          tbx_beep(1);
        break;
      case kHScaleField:
      case kVScaleField:
        fields.HandleItemArrows(item, &event);
        if (read_item_units(dialog_item_handle(d, item), &v, 1, 1000, true)) {
          // Adding 0.5 before truncation rounds to the nearest unit: 33 percent is 21626.88,
          // stored as 21627. Input that cannot be read beeps instead and leaves the last good
          // scale in parts.
          const auto scale = static_cast<int32_t>(std::trunc(v / 100.0 * 65536.0 + 0.5));
          (item == kHScaleField ? parts.h_scale : parts.v_scale) = scale;
          if (proportional) {
            (item == kHScaleField ? parts.v_scale : parts.h_scale) = scale;
            show(item == kHScaleField ? kVScaleField : kHScaleField, v);
          }
        } else {
          tbx_beep(1);
        }
        break;
      case kProportionalBox:
        // Ticking the box changes neither scale; the next edit of either one is then copied to the
        // other.
        proportional = !proportional;
        tbx_set_dialog_item_value(d, kProportionalBox, proportional ? 1 : 0);
        break;
      case kRotationField:
      case kSlantField: {
        fields.HandleItemArrows(item, &event);
        // Slant stops short of 90 degrees, where a shear has no finite value.
        const double limit = item == kRotationField ? 360 : 89;
        if (read_item_units(dialog_item_handle(d, item), &v, -limit, limit, true))
          (item == kRotationField ? parts.angle : parts.slant) = degrees_to_fixed_radians(v);
        else
          tbx_beep(1);
        break;
      }
      default:
        // A click on label 10 or 16, for example, selects the whole text of the horizontal scale
        // field.
        for (const auto& pair : kLabelOwners)
          if (pair[0] == item) tbx_select_item_text(d, pair[1], 0, 32767);
        break;
    }
  }
  // Reached by OK, Cancel and a failed modal step alike, so the key script and the menus are
  // restored on each way out of the loop.
  restore_key_script(saved_script);
  tbx_free_dialog(d);
  disable_main_menus(false);
  return result;
}
