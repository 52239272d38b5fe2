#include "transform/canvas_rotation.h"

#include <cmath>
#include <cstdio>
#include <new>
#include <numbers>
#include <utility>
#include <vector>

#include "app/dialogs/alerts.h"
#include "app/dialogs/dialog_items.h"
#include "app/dialogs/dialog_services.h"
#include "app/dialogs/item_texts.h"
#include "app/dialogs/unit_fields.h"
#include "app/graphics/cursor_registry.h"
#include "app/text/key_script.h"
#include "commands/main_dispatcher.h"
#include "commands/menu_state.h"
#include "direzazida.h"
#include "document/layers/layer_bounds.h"
#include "document/layers/layer_commit.h"
#include "document/layers/layer_controls.h"
#include "document/tree/canvas.h"
#include "document/tree/canvas_creation.h"
#include "document/tree/cruiser_kind.h"
#include "document/tree/document_changes.h"
#include "document/tree/document_globals.h"
#include "document/tree/layer.h"
#include "document/tree/LayerMask.h"
#include "document/undo/tile_loss_watch.h"
#include "document/undo/undo_checkpoint.h"
#include "document/undo/undo_notes.h"
#include "document/undo/undo_pictures.h"
#include "document/undo/undo_record.h"
#include "effects/canvas_resize.h"
#include "palettes/ThumbnailCache.h"
#include "PicDB/picture_database.h"
#include "scripts/rows/param_reporters.h"
#include "scripts/script_registry.h"
#include "scripts/script_text.h"
#include "scripts/session_script.h"
#include "selection/channel_list.h"
#include "selection/frisket.h"
#include "selection/friskets/frisket_edit_state.h"
#include "selection/layer_masks.h"
#include "selection/selection_commands.h"
#include "selection/selection_mask.h"
#include "tbx_dialog.h"
#include "tbx_rect.h"
#include "tbx_window.h"
#include "transform/group_contents.h"
#include "transform/picture_rotation.h"
#include "windows/edit_area_registry.h"

namespace {

constexpr int16_t kRecordLength = 12;
constexpr int16_t kAngleLabel = 251;
constexpr int16_t kOk = 1, kCancel = 2, kAngleItem = 3;
constexpr int16_t kSelectAll = 0x7FFF;
constexpr double kLeastDegrees = -360.0, kGreatestDegrees = 360.0;

double radians_of(float degrees) { return static_cast<double>(degrees) * std::numbers::pi / 180.0; }

int32_t half_fixed(int16_t extent) { return static_cast<int32_t>(extent / 2) * 0x10000; }

void put_record(ScriptSession* session, float angle) { put_angle_record(kCanvasRotateOpcode, session, angle); }

void move_picture(picture* p, int16_t dh, int16_t dv) {
  p->origin_h = static_cast<int16_t>(p->origin_h + dh);
  p->origin_v = static_cast<int16_t>(p->origin_v + dv);
  p->bounds.left = static_cast<int16_t>(p->bounds.left + dh);
  p->bounds.right = static_cast<int16_t>(p->bounds.right + dh);
  p->bounds.top = static_cast<int16_t>(p->bounds.top + dv);
  p->bounds.bottom = static_cast<int16_t>(p->bounds.bottom + dv);
}

// The canvas hands its plane to the undo node and takes the turned one.
void trade_plane(picture_database& kept, canvas* c, layer* result, int16_t plane) {
  std::swap(kept, c->planes[plane]);
  std::swap(c->planes[plane], result->planes[plane]);
  c->planes[plane].owner = c;
  rebind_plane_tiles(c->planes[plane]);
}

// The canvas itself: turned in place, its old planes, size, friskets and grids kept for undo.
void rotate_canvas_picture(canvas* c, layer* result) {
  RotationState& st = rotation_state();
  UndoRecord* r = newest_undo_record(c);
  UndoPictureNode* node = r ? append_picture_node(r, c) : nullptr;
  const int16_t old_h = c->height, old_w = c->width;
  const int16_t new_h = static_cast<int16_t>(result->bounds.bottom - result->bounds.top);
  const int16_t new_w = static_cast<int16_t>(result->bounds.right - result->bounds.left);
  // The grids turn with the pixels; they need the old size to place themselves in the new one.
  c->rotate_overlays(-radians_of(st.angle), new_w, new_h);
  picture_database discarded;
  if (node) {
    node->is_canvas = 1;
    node->extra = c->planes[plane_extra];
  }
  trade_plane(node ? node->colour : discarded, c, result, plane_colour);
  c->height = new_h;
  c->width = new_w;
  if (c->wet_layer && c->plane_database(plane_wet_1)) {
    if (node) node->wet_object = new (std::nothrow) DirezazIda(*c->wet_layer);
    trade_plane(node ? node->wet : discarded, c, result, plane_wet_1);
    c->wet_layer->SetWetRect(c);
  }
  c->bounds = ShortRect{0, 0, new_h, new_w};
  if (c->plane_database(plane_depth)) trade_plane(node ? node->depth : discarded, c, result, plane_depth);
  // Releasing the plane disposes of its database with the last use; disposing of it first as well
  // would free it twice.
  if (c->plane_database(plane_wet_2)) c->planes[plane_wet_2].release();
  if (!list_head_empty(c->frisket_list)) {
    if (node) copy_frisket_list(node->friskets, c->frisket_list);
    free_frisket_list(c->frisket_list);
    copy_frisket_list(c->frisket_list, result->frisket_list);
  }
  set_document_changed(c->document_changed, true);
  update_menu_state();
  const auto growth_h = static_cast<int16_t>((new_w - old_w) / 2), growth_v = static_cast<int16_t>((new_h - old_h) / 2);
  if (node) {
    // Undo moves the content back by the growth, redo forward again.
    node->offset_h = growth_h;
    node->offset_v = growth_v;
    node->divine_saved = c->divine_proportion.enabled ? 1 : 0;
    node->grid_saved = c->layout_grid.enabled ? 1 : 0;
  }
  // Every layer moves into the grown canvas; the friskets were turned with it.
  shift_layer_and_view(edit_area_of(c), c, growth_h, growth_v, true, false, true);
  make_layer_current(c, c);
  release_cruiser(result);
}

// The turned copy's mask was placed under its pixels as they were turned; it moves with them. It
// is held from the turned layer's corner, for the fitting that follows to take in the canvas
// without moving it a second time.
void move_turned_layer_mask(layer* result, int16_t dh, int16_t dv) {
  LayerMask* m = result->layer_mask;
  if (!m) return;
  m->origin_h = static_cast<int16_t>(m->origin_h + dh);
  m->origin_v = static_cast<int16_t>(m->origin_v + dv);
  m->origin = result->bounds;
}

// A layer is replaced by its turned copy, placed so that its centre turns about the rotation centre.
void rotate_image_layer(canvas* c, layer* item, layer* result, double radians) {
  const RotationState& st = rotation_state();
  const int32_t cx0 = (item->bounds.left * 0x10000 + item->bounds.right * 0x10000) / 2;
  const int32_t cy0 = (item->bounds.top * 0x10000 + item->bounds.bottom * 0x10000) / 2;
  ListNode* before = item->link.prev;
  remove_layer_with_undo(item, nullptr);
  note_layer_inserted_undo(result, nullptr, c);
  if (before) list_prepend(*before, result->link);

  const double cs = std::cos(radians), sn = std::sin(radians);
  const double dx = cx0 - st.centre_x, dy = cy0 - st.centre_y;
  const auto rx = static_cast<int32_t>(std::trunc(cs * dx + sn * dy + 0.5));
  const auto ry = static_cast<int32_t>(std::trunc(-sn * dx + cs * dy + 0.5));
  const FrisketTransformMap& map = frisket_edit_state().transform_map;
  const int32_t gx = result->origin_h * 0x10000 + map.tx, gy = result->origin_v * 0x10000 + map.ty;
  const auto dh = static_cast<int16_t>((st.centre_x + rx - gx + 0x8000) >> 16);
  const auto dv = static_cast<int16_t>((st.centre_y + ry - gy + 0x8000) >> 16);
  move_picture(result, dh, dv);
  if (result->layer_mask != item->layer_mask) move_turned_layer_mask(result, dh, dv);
  fit_picture_to_canvas(result);

  result->name = item->name;
  result->composite_method = item->composite_method;
  result->depth_composite_method = item->depth_composite_method;
  result->attribute_word16 = item->attribute_word16;
  result->attributes = item->attributes;
  if (!item->attributes.mask_enabled && list_head_empty(item->frisket_list)) result->attributes.mask_enabled = 1;
  result->frisket_state = item->frisket_state;
  result->frisket_value = item->frisket_value;
  c->set_current_layer(result);
  if (result->layer_mask) fit_layer_mask_to_layer(result, c->bounds, true);
  make_layer_current(c, result);

  // The replaced layer goes back to the old canvas frame, where undo puts it again, and its mask
  // with it.
  move_picture(item, static_cast<int16_t>(-st.growth_h), static_cast<int16_t>(-st.growth_v));
  if (LayerMask* m = item->layer_mask) {
    m->origin_h = static_cast<int16_t>(m->origin_h - st.growth_h);
    m->origin_v = static_cast<int16_t>(m->origin_v - st.growth_v);
    m->origin = item->bounds;
  }
  fit_picture_to_canvas(item);
}

// Whether the turn leaves the canvas its size: a half turn always does, a quarter turn only of a
// square canvas, and every other angle makes the canvas the bounding box of the turned one.
bool turn_keeps_size(const canvas* c, float degrees) {
  const double turn = std::fabs(normalised_degrees(degrees));
  if (turn == 0.0 || turn == 180.0) return true;
  return turn == 90.0 && c->height == c->width;
}

// The rotation itself, once the commit question is answered; false when it was declined, or
// taken back whole (with its commits) because the tile engine could not serve every row.
bool perform_rotation(canvas* c, bool ask) {
  RotationState& st = rotation_state();
  // Every frame of a movie is the size of its canvas: a canvas of another size would be stored
  // into frames it does not fit and read back from them cut and shifted.
  if (c->frame_stack && !turn_keeps_size(c, st.angle)) {
    error_alert(kFrameStackTurnMessage);
    return false;
  }
  const TileLossWatch watch(c);
  st.commit_candidate = nullptr;
  std::vector<cruiser*> top;
  const auto take_top = [&] {
    top.clear();
    for (ListNode* n = c->children.next; n && n != &c->children; n = n->next) top.push_back(cruiser::from_link(n));
  };
  take_top();
  for (cruiser* item : top) note_layer_needing_commit(item);
  if (st.commit_candidate) {
    if (ask && !confirm_commit_layer(st.commit_candidate)) return false;
    // Answering the question may have committed the candidate already, putting a new layer in
    // its place: the layers are taken again, or the replaced one would be committed twice.
    take_top();
    for (cruiser* item : top) {
      st.commit_candidate = nullptr;
      note_layer_needing_commit(item);
      if (st.commit_candidate) commit_layer(item);
    }
  }
  st.centre_x = half_fixed(c->width);
  st.centre_y = half_fixed(c->height);
  // Every layer is replaced by its turned copy; undo puts the layers back and makes the one
  // chosen now current again, as a flip leaves it, rather than the Canvas.
  if (begin_undo_record(c, undo_canvas_rotate, kCanvasRotateOpcode, false))
    newest_undo_record(c)->second_object = c->current_layer;
  snapshot_mask_channels(c);
  const int16_t old_w = c->width, old_h = c->height;
  rotate_layer_item(c);
  if (!list_head_empty(c->frisket_list)) erase_selection_mask(c);
  st.centre_x = half_fixed(c->width);
  st.centre_y = half_fixed(c->height);
  st.growth_h = static_cast<int16_t>((c->width - old_w) / 2);
  st.growth_v = static_cast<int16_t>((c->height - old_h) / 2);
  take_top();
  for (cruiser* item : top) rotate_layer_item(item);
  st.growth_h = st.growth_v = 0;
  if (watch.take_back_if_lost()) {
    c->build_view();
    c->invalidate_window();
    return false;
  }
  end_undo_checkpoint();
  if (c->thumbnails) c->thumbnails->ForgetAllLayers();
  c->clone_source_stale = 1;
  c->build_view();
  c->invalidate_window();
  update_canvas_area(c, ShortRect{0, 0, c->height, c->width});
  return true;
}

void rotate_and_record(double degrees, bool ask) {
  canvas* c = current_canvas;
  if (!c) return;
  rotation_state().angle = static_cast<float>(degrees);
  if (perform_rotation(c, ask)) put_record(nullptr, rotation_state().angle);
}

// Puts the dialog's modal state back however it ends.
struct RotateDialogScope {
  TbxDialogPtr dialog;
  int16_t script = 0;
  ~RotateDialogScope() {
    restore_key_script(script);
    disable_main_menus(false);
    tbx_free_dialog(dialog);
  }
};

}  // namespace

RotationState& rotation_state() {
  static RotationState state;
  return state;
}

void PointRotator::SetAngle(double radians) {
  sin_ = std::sin(radians);
  cos_ = std::cos(radians);
}

void PointRotator::SetCentre(double x, double y) {
  centre_x_ = x;
  centre_y_ = y;
}

double* PointRotator::Rotate(double out[2], const double in[2]) const {
  const double dx = in[0] - centre_x_, dy = in[1] - centre_y_;
  out[0] = cos_ * dx + sin_ * dy + centre_x_;
  out[1] = -sin_ * dx + cos_ * dy + centre_y_;
  return out;
}

void PointRotator::RotateInPlace(double& x, double& y) const {
  const double in[2] = {x, y};
  double out[2];
  Rotate(out, in);
  x = out[0];
  y = out[1];
}

double normalised_degrees(double degrees) {
  while (degrees > 180.0) degrees -= 360.0;
  while (degrees < -180.0) degrees += 360.0;
  return degrees;
}

void note_layer_needing_commit(cruiser* item) {
  if (!item) return;
  const bool other_kind = item->kind >= kind_shape && item->kind <= kind_text;
  const auto* l = dynamic_cast<const layer*>(item);
  const bool reference = item->kind == kind_image_layer && l && l->transform_state != transform_none;
  if (other_kind || reference) rotation_state().commit_candidate = item;
}

void rotate_layer_item(cruiser* item) {
  canvas* c = current_canvas;
  if (!item || !c) return;
  if (transform_group_members(item, rotate_layer_item)) return;
  if (item->kind != kind_image_layer) return;
  auto* p = dynamic_cast<picture*>(item);
  if (!p) return;
  if (p != c) make_layer_current(c, p);
  const double radians = radians_of(rotation_state().angle);
  layer* result = rotate_picture(p, radians);
  if (!result) return;
  if (p == c)
    rotate_canvas_picture(c, result);
  else if (auto* l = dynamic_cast<layer*>(p))
    rotate_image_layer(c, l, result, radians);
  else
    release_cruiser(result);
}

void rotate_canvas(double degrees, bool ask) { rotate_and_record(degrees, ask); }

void record_canvas_rotate_180() {
  rotation_state().angle = 180.0f;
  put_record(nullptr, 180.0f);
}

void run_rotate_canvas_dialog() {
  canvas* c = current_canvas;
  if (!c) return;
  TbxDialogPtr d = new_dialog_centered(kRotateCanvasDialog, nullptr, kTbxInFront);
  if (!d) return;
  RotateDialogScope scope{d};
  EditControlHelper helper(d);
  helper.AddNewItem(kAngleItem, kLeastDegrees, kGreatestDegrees, 0.1, nullptr, nullptr);
  // The dialog starts from the view's own rotation.
  RotationState& st = rotation_state();
  st.angle = static_cast<float>(c->view.rotationAngle / 65536.0 * 180.0 / std::numbers::pi);
  set_item_text_real(dialog_item_handle(d, kAngleItem), st.angle);
  tbx_select_item_text(d, kAngleItem, 0, kSelectAll);
  set_cursor_by_id(kDefaultCursorId, 0);
  tbx_show_window(d);
  draw_default_button_ring(d);
  disable_main_menus(true);
  force_roman_key_script(&scope.script);

  TbxEventRecord event{};
  for (;;) {
    get_next_event(kTbxEveryEvent, &event);
    int16_t item = 0;
    if (event.what != kTbxNullEvent && event.what != kTbxOsEvent && event.what != kTbxUpdateEvent &&
        tbx_event_is_for_dialog(&event)) {
      if (!dialog_key_filter(&event, d, &item)) {
        TbxDialogPtr which = nullptr;
        if (!tbx_dialog_handle_event(&event, &which, &item) || which != d) continue;
      }
    } else if (!dispatch_event(&event, d, 0, nullptr)) {
      return;
    } else {
      continue;
    }
    if (item == kCancel) return;
    if (item == kAngleItem) {
      helper.HandleItemArrows(item, &event);
      int16_t ignored = 0;
      force_roman_key_script(&ignored);
      double value = 0;
      if (read_item_units(dialog_item_handle(d, kAngleItem), &value, 1.0, 0.0, false) && value >= kLeastDegrees &&
          value <= kGreatestDegrees)
        st.angle = static_cast<float>(normalised_degrees(value));
      continue;
    }
    if (item != kOk) continue;
    double value = 0;
    if (!read_item_units(dialog_item_handle(d, kAngleItem), &value, kLeastDegrees, kGreatestDegrees, true)) continue;
    tbx_hide_window(d);
    disable_main_menus(false);
    rotate_and_record(normalised_degrees(value), true);
    return;
  }
}

void put_angle_record(int16_t opcode, ScriptSession* session, float degrees) {
  const ScriptRecordHeader h{opcode, 0, kRecordLength};
  if (session) {
    session_put_bytes(session, &h, sizeof h, kScriptHeader);
    session_put_bytes(session, &degrees, 4, kScriptFloats);
  } else {
    record_to_all_sessions(&h, sizeof h, kScriptHeader);
    record_to_all_sessions(&degrees, 4, kScriptFloats);
  }
}

bool angle_command_handler(const AngleCommandForm& form, int16_t mode, ScriptSession* session, ScriptRecordHeader* header,
                           void* argument) {
  switch (mode) {
    case kScriptParse: {
      auto* cursor = static_cast<ScriptTextCursor*>(argument);
      double angle = 0;
      if (!script_parse_double_arg(cursor, nullptr, &angle, kLeastDegrees, kGreatestDegrees) ||
          !script_expect_end_of_line(cursor))
        return false;
      put_angle_record(form.opcode, session, static_cast<float>(angle));
      return true;
    }
    case kScriptPrint: {
      float angle = 0;
      if (!header || session_get_bytes(session, &angle, 4, kScriptFloats) != kSessionDelivered) return false;
      char line[64];
      std::snprintf(line, sizeof line, "%s %6.2f\n", form.keyword, angle);
      script_print_line(line);
      return true;
    }
    case kScriptPlay: {
      float angle = 0;
      if (!header || session_get_bytes(session, &angle, 4, kScriptFloats) != kSessionDelivered) return false;
      form.play(angle);
      return true;
    }
    case kScriptDescribe: {
      describe_script_fixed_float_param(kAngleLabel, session_tell(session), 1.0f, 0.0f, 0.0017453292f, 5);
      float angle = 0;
      return session_get_bytes(session, &angle, 4, kScriptFloats) == kSessionDelivered;
    }
    default:
      return true;
  }
}

namespace {

void play_canvas_rotation(float angle) {
  rotation_state().angle = angle;
  if (canvas* c = current_canvas)
    if (perform_rotation(c, true)) put_record(nullptr, angle);
  rebuild_channels_list();
  refresh_layer_controls(true);
}

}  // namespace

bool canvas_rotate_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument) {
  static const AngleCommandForm kForm{"canvas_rotate", kCanvasRotateOpcode, kOpcodeNeedsDocument, play_canvas_rotation};
  if (mode == kScriptRegister)
    return register_script_command_name(kForm.keyword, canvas_rotate_handler) == 0 &&
           register_script_opcode(kForm.opcode, canvas_rotate_handler, kForm.opcode_flags) == 0;
  return angle_command_handler(kForm, mode, session, header, argument);
}
