/*
 * Gives the current reference layer a new transform and renders it, either from a modal dialog or
 * by playing back a session record. The dialog edits local values and on OK hands them to
 * apply_reference_transform, which composes the transform, shifts it so that the source's centre
 * stays put, renders, and records the twelve resulting values. Playback writes such values
 * straight into the layer and composes nothing. Both routes note the old transform inside one undo
 * step before they overwrite it. Percent and degrees become 16.16 fixed point on the way in and
 * are converted back for display.
 */
#include "transform/reference_transform.h"

#include <cstdio>

#include "app/dialogs/dialog_items.h"
#include "app/dialogs/dialog_services.h"
#include "app/dialogs/item_texts.h"
#include "app/dialogs/unit_fields.h"
#include "app/graphics/cursor_registry.h"
#include "app/text/key_script.h"
#include "commands/main_dispatcher.h"
#include "commands/menu_state.h"
#include "document/layers/layer_controls.h"
#include "document/tree/canvas.h"
#include "document/tree/cruiser_kind.h"
#include "document/tree/document_globals.h"
#include "document/tree/layer.h"
#include "document/undo/undo_checkpoint.h"
#include "document/undo/undo_notes.h"
#include "scripts/script_registry.h"
#include "scripts/script_text.h"
#include "scripts/session_script.h"
#include "selection/selection_commands.h"
#include "tbx_alert.h"
#include "tbx_dialog.h"
#include "tbx_event.h"
#include "tbx_text.h"
#include "tbx_window.h"
#include "transform/reference_layers.h"
#include "transform/ReferenceRecord.h"
#include "transform/transform_mapping.h"

namespace {

// Two words and twelve longs make 52 bytes, and the other 8 are left for the header that put
// writes first. A new field must raise this length too.
constexpr int16_t kRecordLength = 60;
constexpr int16_t kOk = 1, kCancel = 2, kHScale = 3, kVScale = 4, kKeepProportions = 5, kAngle = 6, kSlant = 7;
constexpr int16_t kRetain = 8, kNearest = 9, kBilinearItem = 10;
constexpr int16_t kFrames[3] = {20, 22, 24};
constexpr int16_t kSelectAll = 32767;
// The scale limits are used by the edit helper, while typing and again on OK.
constexpr double kLeastPercent = 1.0, kGreatestPercent = 1000.0;
constexpr double kLeastAngle = -360.0, kGreatestAngle = 360.0;
constexpr double kRadiansPerDegree = 0.017453292519943295;
constexpr double kDegreesPerRadian = 57.29577951308232;

// The labels beside each field select the field's whole text.
int16_t field_of_label(int16_t item) {
  // 0 means that the item is no label, which the dialog loop tests before it selects anything.
  switch (item) {
    case 11: case 17: return kHScale;
    case 12: case 18: return kVScale;
    case 13: case 14: return kAngle;
    case 15: case 16: return kSlant;
    default: return 0;
  }
}

// A slant this close to upright has no finite shear.
bool slant_refused(double degrees) { return degrees >= 80.0 && degrees <= 90.0; }

// 50 percent gives 0.5 * 65536 = 32768, and 1000 percent, the largest scale taken, gives 655360.
// The added half rounds before the cast drops the fraction.
int32_t percent_to_fixed(double percent) { return static_cast<int32_t>(percent * 0.01 * 65536.0 + 0.5); }
// The result is in radians: 180 degrees becomes 3.14159 * 65536, about 205887. The dialog converts
// the decomposition's angle and slant back from the same unit.
int32_t degrees_to_fixed(double degrees) { return static_cast<int32_t>(degrees * kRadiansPerDegree * 65536.0 + 0.5); }

// Gives null unless the current item is a layer already under a transform; groups and shapes are
// turned away by kind even when the cast succeeds.
layer* current_reference_layer() {
  canvas* c = current_canvas;
  auto* l = c ? dynamic_cast<layer*>(c->current_layer) : nullptr;
  if (!l || l->kind == kind_group || l->kind == kind_shape) return nullptr;
  if (l->transform_state == transform_none) return nullptr;
  return l;
}

// The record's contents after its header. The values are 16.16 fixed point and share their indices
// with transform_value, so this array, kValueWords and the layer's own values must keep one order.
struct SetTransformRecord {
  int16_t retain_mask = 0;
  int16_t interpolation = 0;
  int32_t values[12] = {};
};

// The order and sizes here must match read, since nothing in the stream marks where one field
// ends. The header is written here but not taken by read.
void put(ScriptSession* session, const SetTransformRecord& r) {
  const ScriptRecordHeader h{kSetTransformOpcode, 0, kRecordLength};
  const auto write = [session](const void* data, int32_t count, int16_t conversion) {
    put_or_record(session, data, count, conversion);
  };
  write(&h, sizeof h, kScriptHeader);
  write(&r.retain_mask, 2, kScriptWords);
  write(&r.interpolation, 2, kScriptWords);
  write(r.values, sizeof r.values, kScriptLongs);
}

// Stops at the first field that is not delivered and may leave r partly filled, so a caller must
// drop r on false.
bool read(ScriptSession* session, SetTransformRecord& r) {
  return session_get_bytes(session, &r.retain_mask, 2, kScriptWords) == kSessionDelivered &&
         session_get_bytes(session, &r.interpolation, 2, kScriptWords) == kSessionDelivered &&
         session_get_bytes(session, r.values, sizeof r.values, kScriptLongs) == kSessionDelivered;
}

// The three text lines, their first words and the four values each carries, in record order.
constexpr const char* kLineWords[3] = {nullptr, "settransform2", "settransform3"};
// Four words belong to each line: index 6, backwards_xx, is the third value of the second line, 1
// * 4 + 2.
constexpr const char* kValueWords[12] = {"source_x",     "source_y",     "forwards_xx",  "forwards_xy",
                                         "forwards_yx",  "forwards_yy",  "backwards_xx", "backwards_xy",
                                         "backwards_yx", "backwards_yy", "dest_x",       "dest_y"};

// No continuation word is read for the first line, which is why the first entry of kLineWords is
// null. On failure r may be half filled, and the handler then puts nothing into the session.
bool parse(ScriptTextCursor* cursor, SetTransformRecord& r) {
  if (!script_parse_short_arg(cursor, "retain_mask", &r.retain_mask, 0, 1) ||
      !script_parse_short_arg(cursor, "interpolation", &r.interpolation, 1, 0))
    return false;
  for (int line = 0; line < 3; ++line) {
    if (line > 0 && !script_read_continuation_line(cursor, kLineWords[line])) return false;
    for (int i = 0; i < 4; ++i)
      if (!script_parse_fixed_arg(cursor, kValueWords[line * 4 + i], &r.values[line * 4 + i], 1.0, 0.0)) return false;
    if (!script_expect_end_of_line(cursor)) return false;
  }
  return true;
}

// Writes the same words on the same three lines that parse expects, so the two must change
// together. Five decimals are enough to show a single fixed step, 1/65536 or about 0.000015.
void print(const SetTransformRecord& r) {
  auto v = [&r](int i) { return r.values[i] / 65536.0; };
  char line[320];
  std::snprintf(line, sizeof line,
                "set_transform retain_mask %d interpolation %d source_x %8.5f source_y %8.5f forwards_xx %8.5f "
                "forwards_xy %8.5f\n",
                r.retain_mask, r.interpolation, v(0), v(1), v(2), v(3));
  script_print_line(line);
  std::snprintf(line, sizeof line,
                "settransform2 forwards_yx %8.5f forwards_yy %8.5f backwards_xx %8.5f backwards_xy %8.5f\n", v(4), v(5),
                v(6), v(7));
  script_print_line(line);
  std::snprintf(line, sizeof line, "settransform3 backwards_yx %8.5f backwards_yy %8.5f dest_x %8.5f dest_y %8.5f\n",
                v(8), v(9), v(10), v(11));
  script_print_line(line);
}

// The values stored for the source are never used: the layer's own position stands in for them.
void play(SetTransformRecord& r) {
  canvas* c = current_canvas;
  cruiser* item = c ? c->current_layer : nullptr;
  if (!item) return;
  // Multiplying rather than shifting suits negative origins: -3 becomes -196608. r is the caller's
  // own record, so the handler clears these two values again before it records r.
  r.values[kSourceX] = static_cast<int32_t>(item->origin_h) * 0x10000;
  r.values[kSourceY] = static_cast<int32_t>(item->origin_v) * 0x10000;
  auto* l = dynamic_cast<layer*>(item);
  // This return comes before the undo step is opened, so a layer of another kind, or one without a
  // transform, leaves no step open.
  if (!l || l->kind != kind_image_layer || l->transform_state == transform_none) return;
  begin_layer_list_undo(kSetTransformOpcode, c);
  // Must come before the loop below, which overwrites the values that undo has to bring back.
  note_transform_state(l);
  // All twelve values are replaced as they stand; dest already holds the centre correction made by
  // apply_reference_transform.
  for (int i = 0; i < 12; ++i) set_transform_value(l->transform_values, i, r.values[i]);
  l->transform_values.bytes[0] = r.retain_mask ? 1 : 0;
  make_layer_current(c, l);
  l->attributes.mask_enabled = 1;
  l->transform_values.shorts[0] = r.interpolation;
  render_transformed_layer(l);
  make_layer_current(c, l);
  end_undo_checkpoint();
}

void set_source_size_alert_params(const picture& source) {
  // Height is the first alert parameter and width the second, so any text that uses them depends
  // on this order.
  unsigned char height[32] = {}, width[32] = {};
  tbx_number_to_pstr(source.bounds.bottom - source.bounds.top, height);
  tbx_number_to_pstr(source.bounds.right - source.bounds.left, width);
  tbx_set_alert_params(height, width, nullptr, nullptr);
}

void frame_proc(TbxDialogPtr dialog, int16_t item) { transform_dialog_frame_item(dialog, item); }

// Puts the dialog's modal state back however it ends.
struct TransformDialogScope {
  TbxDialogPtr dialog;
  // Stays 0 until force_roman_key_script fills it.
  int16_t script = 0;
  ~TransformDialogScope() {
    restore_key_script(script);
    disable_main_menus(false);
    tbx_free_dialog(dialog);
  }
};

void show_real(TbxDialogPtr d, int16_t item, double value) { set_item_text_real(dialog_item_handle(d, item), value); }

}  // namespace

void apply_reference_transform(layer* l, const TransformDecomposition& parts, bool retain, int16_t interpolation) {
  canvas* c = current_canvas;
  const picture* source = l ? transform_source_of(*l) : nullptr;
  if (!c || !source) return;
  begin_layer_list_undo(kSetTransformOpcode, c);
  // The old transform is noted first because compose_transform writes over it in place.
  note_transform_state(l);
  // The source's centre stays where it is in the document.
  const ShortRect& s = source->bounds;
  // Halving comes after the step to fixed point, so an odd sum keeps its half: edges 0 and 101
  // give 50.5, stored as 3309568.
  const int32_t cx = (s.left + s.right) * 0x10000 / 2, cy = (s.top + s.bottom) * 0x10000 / 2;
  int32_t before_x = cx, before_y = cy;
  // The centre has to be mapped before compose_transform changes the values that this call reads.
  map_point_forward(l->transform_values, before_x, before_y);
  compose_transform(parts, l->transform_values);
  int32_t after_x = cx, after_y = cy;
  map_point_forward(l->transform_values, after_x, after_y);
  // Dest takes back the drift of the centre: if its x mapped to 300 before and 320 after, dest x
  // drops by 20 * 65536 = 1310720. This relies on dest moving a mapped point one for one.
  set_transform_value(l->transform_values, kDestX, transform_value(l->transform_values, kDestX) + before_x - after_x);
  set_transform_value(l->transform_values, kDestY, transform_value(l->transform_values, kDestY) + before_y - after_y);
  l->transform_values.bytes[0] = retain ? 1 : 0;
  make_layer_current(c, l);
  l->attributes.mask_enabled = 1;
  // Whatever is not nearest becomes bilinear, so a caller's other value cannot reach the renderer.
  l->transform_values.shorts[0] = interpolation == kNearestNeighbour ? kNearestNeighbour : kBilinear;
  render_transformed_layer(l);
  make_layer_current(c, l);
  // Recorded after the centre correction, so that playback needs neither the parts nor the
  // source's centre.
  record_set_transform(l->transform_values, l->transform_values.bytes[0], l->transform_values.shorts[0]);
  end_undo_checkpoint();
  refresh_layer_controls(true);
  update_menu_state();
}

void transform_dialog_frame_item(void* dialog, int16_t item) {
  if (item != kFrames[0] && item != kFrames[1] && item != kFrames[2]) return;
  auto* d = static_cast<TbxDialogPtr>(dialog);
  draw_group_frame(d, dialog_item_rect(d, item), item, true);
}

// The choices live in locals and the layer is not changed until OK, so Cancel has nothing to undo.
// Without a transformed layer that has a source, it returns 0 before a dialog is made.
int32_t run_transform_dialog() {
  layer* l = current_reference_layer();
  const picture* source = l ? transform_source_of(*l) : nullptr;
  if (!source) return 0;
  set_source_size_alert_params(*source);
  TbxDialogPtr d = new_dialog_centered(kTransformDialog, nullptr, kTbxInFront);
  if (!d) return 0;
  // Declared before the helper, so the helper, which was given the dialog, is destroyed before the
  // dialog is freed.
  TransformDialogScope scope{d};
  EditControlHelper helper(d);
  helper.AddNewItem(kHScale, kLeastPercent, kGreatestPercent, 0.1, nullptr, nullptr);
  helper.AddNewItem(kVScale, kLeastPercent, kGreatestPercent, 0.1, nullptr, nullptr);
  helper.AddNewItem(kAngle, kLeastAngle, kGreatestAngle, 0.1, nullptr, nullptr);
  helper.AddNewItem(kSlant, kLeastAngle, kGreatestAngle, 0.1, nullptr, nullptr);
  for (int16_t frame : kFrames) {
    // Items go in pairs: 20, 22 and 24 get the drawing procedure, while 21, 23 and 25 are hidden.
    tbx_hide_dialog_item(d, static_cast<int16_t>(frame + 1));
    install_user_item_proc(d, frame, frame_proc);
  }

  TransformDecomposition parts;
  decompose_transform(l->transform_values, parts);
  // Compared as fixed values, so the box starts checked only when the two scales are exactly
  // equal.
  bool keep_proportions = parts.h_scale == parts.v_scale;
  bool retain = l->transform_values.bytes[0] != 0;
  int16_t interpolation = l->transform_values.shorts[0] == kNearestNeighbour ? kNearestNeighbour : kBilinear;
  show_real(d, kHScale, parts.h_scale / 65536.0 * 100.0);
  show_real(d, kVScale, parts.v_scale / 65536.0 * 100.0);
  show_real(d, kAngle, parts.angle / 65536.0 * kDegreesPerRadian);
  show_real(d, kSlant, parts.slant / 65536.0 * kDegreesPerRadian);
  // Must be called after a change to any of these three choices. Both sampling buttons follow from
  // one value, so exactly one of them is on.
  auto show_choices = [&] {
    tbx_set_dialog_item_value(d, kKeepProportions, keep_proportions ? 1 : 0);
    tbx_set_dialog_item_value(d, kRetain, retain ? 1 : 0);
    tbx_set_dialog_item_value(d, kNearest, interpolation == kNearestNeighbour ? 1 : 0);
    tbx_set_dialog_item_value(d, kBilinearItem, interpolation == kNearestNeighbour ? 0 : 1);
  };
  show_choices();

  set_cursor_by_id(kDefaultCursorId, 0);
  tbx_show_window(d);
  draw_default_button_ring(d);
  disable_main_menus(true);
  tbx_select_item_text(d, kHScale, 0, kSelectAll);
  force_roman_key_script(&scope.script);

  // A scale typed into one field; with proportions kept the other follows.
  auto take_scale = [&](int16_t item, int16_t other) {
    // A value outside 1 to 1000 leaves the last accepted scales and the other field alone, so a
    // half-typed number does no harm. 150 sets 98304.
    const double value = read_item_real(dialog_item_handle(d, item));
    if (value < kLeastPercent || value > kGreatestPercent) return;
    const int32_t fixed = percent_to_fixed(value);
    (item == kHScale ? parts.h_scale : parts.v_scale) = fixed;
    if (!keep_proportions) return;
    (item == kHScale ? parts.v_scale : parts.h_scale) = fixed;
    show_real(d, other, value);
  };

  TbxEventRecord event{};
  for (;;) {
    get_next_event(kTbxEveryEvent, &event);
    int16_t item = 0;
    // Null, system and update events, and events meant for other windows, go to the main
    // dispatcher below.
    if (event.what != kTbxNullEvent && event.what != kTbxOsEvent && event.what != kTbxUpdateEvent &&
        tbx_event_is_for_dialog(&event)) {
      // The key filter comes first and may name an item itself; the toolbox sees only what it
      // leaves, and a hit in another dialog is dropped.
      bool hit = dialog_key_filter(&event, d, &item);
      if (!hit) {
        TbxDialogPtr which = nullptr;
        if (!tbx_dialog_handle_event(&event, &which, &item) || which != d) continue;
      }
    } else if (!dispatch_event(&event, d, 0, nullptr)) {
      // A false answer from the dispatcher closes the dialog just as Cancel does.
      item = kCancel;
    } else {
      continue;
    }
    switch (item) {
      case kHScale:
      case kVScale:
        helper.HandleItemArrows(item, &event);
        take_scale(item, item == kHScale ? kVScale : kHScale);
        break;
      case kAngle:
        helper.HandleItemArrows(item, &event);
        parts.angle = degrees_to_fixed(read_item_real(dialog_item_handle(d, kAngle)));
        break;
      case kSlant: {
        helper.HandleItemArrows(item, &event);
        const double value = read_item_real(dialog_item_handle(d, kSlant));
        // A refused slant is passed over in silence here, keeping the last accepted one; the beep
        // is left for OK.
        if (!slant_refused(value)) parts.slant = degrees_to_fixed(value);
        break;
      }
      case kKeepProportions:
        keep_proportions = !keep_proportions;
        show_choices();
        break;
      case kRetain:
        retain = !retain;
        show_choices();
        break;
      case kNearest:
      case kBilinearItem:
        interpolation = item == kNearest ? kNearestNeighbour : kBilinear;
        show_choices();
        break;
      case kOk: {
        double h = 0, v = 0, angle = 0, slant = 0;
        // The fields are read afresh instead of trusting parts, so text passed over while typing
        // is met here. The chain stops at the first refused field, and the dialog stays open.
        const bool read = read_item_units(dialog_item_handle(d, kHScale), &h, kLeastPercent, kGreatestPercent, true) &&
                          read_item_units(dialog_item_handle(d, kVScale), &v, kLeastPercent, kGreatestPercent, true) &&
                          read_item_units(dialog_item_handle(d, kAngle), &angle, 1.0, 0.0, true) &&
                          read_item_units(dialog_item_handle(d, kSlant), &slant, 1.0, 0.0, true);
        if (!read) {
          // Alert parameters are shared by the whole program, so the source's size is set again
          // after a refused field.
          set_source_size_alert_params(*source);
          break;
        }
        if (slant_refused(slant)) {
          tbx_beep(1);
          break;
        }
        parts = TransformDecomposition{percent_to_fixed(h), percent_to_fixed(v), degrees_to_fixed(angle),
                                       degrees_to_fixed(slant)};
        // The dialog goes before the layer is drawn again under it.
        tbx_hide_window(d);
        // The window is only hidden at this point; the scope frees the dialog on return.
        apply_reference_transform(l, parts, retain, interpolation);
        return 1;
      }
      case kCancel:
        return 0;
      default:
        if (const int16_t field = field_of_label(item)) {
          // A throwaway takes the script here, because scope.script must keep the one it got when
          // the dialog opened.
          int16_t ignored = 0;
          force_roman_key_script(&ignored);
          tbx_select_item_text(d, field, 0, kSelectAll);
        }
        break;
    }
  }
}

void record_set_transform(const LayerTransformValues& t, int16_t retain_mask, int16_t interpolation) {
  SetTransformRecord r;
  r.retain_mask = retain_mask ? 1 : 0;
  r.interpolation = interpolation;
  for (int i = 0; i < 12; ++i) r.values[i] = transform_value(t, i);
  r.values[kSourceX] = r.values[kSourceY] = 0;
  put(nullptr, r);
}

bool set_transform_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument) {
  SetTransformRecord r;
  switch (mode) {
    case kScriptRegister:
      // The chain registers the opcode only once the name has been registered with result 0.
      return register_script_command_name("set_transform", set_transform_handler) == 0 &&
             register_script_opcode(kSetTransformOpcode, set_transform_handler, kOpcodeNeedsDocument) == 0;
    case kScriptParse:
      if (!parse(static_cast<ScriptTextCursor*>(argument), r)) return false;
      put(session, r);
      return true;
    case kScriptPrint:
      if (!header || !read(session, r)) return false;
      print(r);
      return true;
    case kScriptPlay:
      if (!header || !read(session, r)) return false;
      play(r);
      // play has put the layer's origin into the source values. Clearing them and reducing the
      // flag to 0 or 1 gives the same form that record_set_transform writes.
      r.retain_mask = r.retain_mask ? 1 : 0;
      r.values[kSourceX] = r.values[kSourceY] = 0;
      put(nullptr, r);
      return true;
    default:
      return true;
  }
}
