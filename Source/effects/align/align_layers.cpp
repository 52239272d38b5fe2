/*
 * Moves the selected layers so that their edges or centres meet those of the rectangle around all
 * of them, on request from a dialog or a script record. Both paths end in align_selected_layers,
 * which unites the layers' bounds into the shared AlignState, then walks the selection again and
 * moves each layer by an offset worked out from that state. The walk's callbacks receive only the
 * layer, so target and choice must be in the state before the first move. The dialog keeps a
 * static state of its own for its draw callback, and a confirmed choice is remembered apart from
 * it for the next opening.
 */
#include "effects/align/align_layers.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "app/dialogs/dialog_loop.h"
#include "app/graphics/cursor_registry.h"
#include "app/values/long_rects.h"
#include "commands/menu_state.h"
#include "document/layers/selected_layers.h"
#include "document/tree/canvas.h"
#include "document/tree/canvas_creation.h"
#include "document/tree/cruiser_kind.h"
#include "document/tree/document_changes.h"
#include "document/tree/document_globals.h"
#include "document/tree/picture.h"
#include "document/tree/shape.h"
#include "document/undo/undo_checkpoint.h"
#include "document/undo/undo_notes.h"
#include "document/undo/undo_pool.h"
#include "effects/focus/slider_effect_dialog.h"
#include "effects/shape_point_offsets.h"
#include "PicDB/picture_database.h"
#include "scripts/rows/param_reporters.h"
#include "scripts/script_registry.h"
#include "scripts/script_text.h"
#include "scripts/session_script.h"
#include "selection/layer_moves.h"
#include "shapes/shape_geometry.h"
#include "tbx_control.h"
#include "tbx_draw.h"
#include "tbx_memory.h"
#include "tbx_picture.h"
#include "tbx_rect.h"
#include "tbx_resource.h"
#include "tbx_window.h"

namespace {

// The horizontal and vertical buttons are two runs of four items, so an item minus the first of
// its run is the choice itself: item 5 gives 5 - 3 = 2, kAlignHigh.
enum : int16_t { kFirstHorizontalItem = 3, kFirstVerticalItem = 7, kPictureItem = 11 };
constexpr int16_t kHorizontalLabel = 172, kVerticalLabel = 173;  // parameter labels
constexpr uint32_t kPictureType = 0x50494354;                       // 'PICT'
constexpr int32_t kOne = 0x10000;
constexpr int16_t kRedrawMargin = 3;

// An int16 edge times 0x10000 fits in 32 bits: the lowest, -32768, gives exactly -2^31. LongRect
// takes left before top, while ShortRect takes top before left.
LongRect fixed_rect(const ShortRect& r) {
  return LongRect{r.left * kOne, r.top * kOne, r.right * kOne, r.bottom * kOne};
}

// exact_bounds runs top, left, bottom, right, hence the swapped indices.
LongRect shape_bounds(const shape& s) {
  return LongRect{s.exact_bounds[1], s.exact_bounds[0], s.exact_bounds[3], s.exact_bounds[2]};
}

// The first rectangle replaces the union instead of joining it. Joined to the zero rectangle that
// collect_target starts from, a lone layer from 100 to 200 would give a target from 0 to 200.
void contribute(const LongRect& r) {
  AlignState& st = align_state();
  if (st.first) {
    st.union_rect = r;
    st.first = 0;
  } else {
    long_rect_union(r, st.union_rect);
  }
}

// What a pixel layer counts by: its opaque pixels, or its rectangle when it has none.
ShortRect pixel_layer_bounds(cruiser* item) {
  ShortRect b{};
  if (!layer_opaque_bounds(item, &b)) b = item->bounds;
  return b;
}

// A shape adds both its exact bounds and the bounds of its points, so the target can be larger
// than the exact bounds that align_move_layer lines up. Kinds not tested here add nothing and are
// not moved either.
void align_accumulate_bounds(cruiser* item) {
  if (is_pixel_layer_kind(item->kind)) {
    contribute(fixed_rect(pixel_layer_bounds(item)));
  } else if (item->kind == kind_group || item->kind == kind_dynamic_layer) {
    contribute(fixed_rect(item->bounds));
  } else if (item->kind == kind_shape) {
    auto* s = static_cast<shape*>(item);
    contribute(shape_bounds(*s));
    contribute(shape_point_bounds(*s));
  }
}

// The start of a run: the union of what the selected layers count by, made whole pixels.
void collect_target() {
  AlignState& st = align_state();
  // The state outlives a run, so the flag and the union are reset here. When no layer contributes,
  // the target is the zero rectangle.
  st.first = 1;
  st.union_rect = LongRect{};
  for_each_selected_layer(align_accumulate_bounds);
  LongRect t = st.union_rect;
  // Low edges round down and high edges round up, so that the whole-pixel target does not cut into
  // the union: 1.5 (0x18000) becomes 1 as a left edge and 2 as a right one. The 64-bit sum keeps
  // the added 0xFFFF from overflowing near the largest coordinate.
  const auto floor_pixel = [](int32_t v) { return static_cast<int16_t>(v >> 16); };
  const auto ceiling_pixel = [](int32_t v) { return static_cast<int16_t>((static_cast<int64_t>(v) + 0xFFFF) >> 16); };
  st.target_rect = ShortRect{floor_pixel(t.top), floor_pixel(t.left), ceiling_pixel(t.bottom), ceiling_pixel(t.right)};
  // Rebuilt from the rounded rectangle so that shapes, which move by 16.16 offsets, meet the same
  // whole-pixel edges as the other layers.
  st.target = fixed_rect(st.target_rect);
}

// Works on a copy of target_rect, so the margin does not widen the target that the moves use.
void update_target_area(canvas* c) {
  ShortRect r = align_state().target_rect;
  tbx_inset_rect(&r, -kRedrawMargin, -kRedrawMargin);
  update_canvas_area(c, r);
}

// Measures one layer, notes its offset for undo and then moves it, with the target and choice
// taken from the state. A pixel layer is lined up by its opaque pixels, so its transparent margins
// may end outside the target.
void align_move_layer(cruiser* item) {
  const AlignState& st = align_state();
  canvas* c = current_canvas;
  if (is_pixel_layer_kind(item->kind) || item->kind == kind_group || item->kind == kind_dynamic_layer) {
    const ShortRect b = is_pixel_layer_kind(item->kind) ? pixel_layer_bounds(item) : item->bounds;
    int16_t dh = 0, dv = 0;
    align_pixel_offset(st.target_rect, b, st.h_just, st.v_just, &dh, &dv);
    note_layer_offset(item, dh, dv);
    // Groups carry their members; the others move alone, their planes refitted to the canvas.
    move_layer_by(item, dh, dv);
    // Marked even when already changed: a recovery copy taken before this move no longer holds it.
    if (c) {
      // The old flag is read before it is set, so the menus are refreshed only by the layer that
      // turns the document from unchanged to changed.
      const bool was_changed = c->document_changed.changed != 0;
      set_document_changed(c->document_changed, true);
      if (!was_changed) update_menu_state();
    }
  } else if (item->kind == kind_shape) {
    // Shapes move by fractions of a pixel, measured from the exact bounds alone: a left edge at
    // 10.25 against a target of 10 gives -0.25.
    int32_t dh = 0, dv = 0;
    align_fixed_offset(st.target, shape_bounds(*static_cast<shape*>(item)), st.h_just, st.v_just, &dh, &dv);
    note_shape_offset(item, dh, dv);
    align_state().shape_dh = dh;
    align_state().shape_dv = dv;
    offset_shape_points(item, dh, dv);
  }
}

// Writes all four buttons of each run, so the earlier choice is switched off along with setting
// the new one. A missing control is skipped.
void show_choice(const SliderEffectDialog& frame, int16_t h, int16_t v) {
  for (int16_t i = 0; i < 4; ++i) {
    if (TbxControlHandle b = frame.control(static_cast<int16_t>(kFirstHorizontalItem + i)))
      tbx_set_control_value(b, i == h ? 1 : 0);
    if (TbxControlHandle b = frame.control(static_cast<int16_t>(kFirstVerticalItem + i)))
      tbx_set_control_value(b, i == v ? 1 : 0);
  }
}

struct AlignDialog {
  SliderEffectDialog frame;
  int16_t h = kAlignLow, v = kAlignNone;
};

// Static because align_draw_picture_item is given just the dialog and an item number and has to
// find the current choice here.
AlignDialog& dialog_state() {
  static AlignDialog state;
  return state;
}

void align_draw_picture_item(TbxDialogPtr, int16_t item) {
  if (item != kPictureItem) return;
  const AlignDialog& st = dialog_state();
  const ShortRect r = st.frame.item_rect(kPictureItem);
  tbx_erase_rect(&r);
  // One picture for each pair of choices, in rows of four: horizontal centre (1) with no vertical
  // move (3) gives 133 + 4 + 3 = 140. If that resource is not found the item stays blank, as it
  // has been erased already.
  const auto id = static_cast<int16_t>(kFirstAlignPicture + 4 * st.h + st.v);
  if (TbxHandle picture = tbx_find_resource(kPictureType, id)) {
    tbx_lock_handle(picture);
    tbx_draw_picture_in_rect(picture, &r);
    tbx_unlock_handle(picture);
  }
}

void redraw_picture() {
  const ShortRect r = dialog_state().frame.item_rect(kPictureItem);
  tbx_request_redraw_rect(&r);
}

// The record holds h before v, and when the first read fails the second is not tried.
bool read_values(ScriptSession* session, int16_t* h, int16_t* v) {
  return session_get_bytes(session, h, 2, kScriptWords) == kSessionDelivered &&
         session_get_bytes(session, v, 2, kScriptWords) == kSessionDelivered;
}

}  // namespace

AlignState& align_state() {
  static AlignState state;
  return state;
}

AlignChoice& align_choice() {
  static AlignChoice choice;
  return choice;
}

// Treats the two directions independently. Centring halves the difference between the sums of the
// edges, rounding towards zero: a target from 10 to 50 and a layer from 20 to 31 give (60 - 51) /
// 2 = 4. An unknown choice gives 0, like kAlignNone.
void align_pixel_offset(const ShortRect& t, const ShortRect& b, int16_t h_just, int16_t v_just, int16_t* dh, int16_t* dv) {
  const auto pick = [](int16_t just, int32_t t_low, int32_t t_high, int32_t b_low, int32_t b_high) {
    switch (just) {
      case kAlignLow: return static_cast<int16_t>(t_low - b_low);
      case kAlignCentre: return static_cast<int16_t>(static_cast<int16_t>(t_high + t_low - b_low - b_high) / 2);
      case kAlignHigh: return static_cast<int16_t>(t_high - b_high);
      default: return int16_t{0};
    }
  };
  *dh = pick(h_just, t.left, t.right, b.left, b.right);
  *dv = pick(v_just, t.top, t.bottom, b.top, b.bottom);
}

// The same rule in 16.16. The centre case combines four coordinates, which can pass 32 bits, so
// the sum is made in 64 bits before it is halved.
void align_fixed_offset(const LongRect& t, const LongRect& s, int16_t h_just, int16_t v_just, int32_t* dh, int32_t* dv) {
  const auto pick = [](int16_t just, int32_t t_low, int32_t t_high, int32_t s_low, int32_t s_high) {
    switch (just) {
      case kAlignLow: return t_low - s_low;
      case kAlignCentre: return static_cast<int32_t>((static_cast<int64_t>(t_low) + t_high - s_low - s_high) / 2);
      case kAlignHigh: return t_high - s_high;
      default: return int32_t{0};
    }
  };
  *dh = pick(h_just, t.left, t.right, s.left, s.right);
  *dv = pick(v_just, t.top, t.bottom, s.top, s.bottom);
}

bool layer_opaque_bounds(cruiser* item, ShortRect* out) {
  auto* p = dynamic_cast<picture*>(item);
  canvas* c = current_canvas;
  if (!p || !c) return false;
  update_canvas_area(c, item->bounds);
  IPictureDatabase* pixels = p->plane_database(plane_colour);
  if (!pixels || p->height <= 0 || p->width <= 0) return false;
  std::vector<uint32_t> line;
  // Failing here looks the same to pixel_layer_bounds as having no opaque pixels: the layer is
  // then aligned by its whole rectangle.
  try {
    line.resize(static_cast<size_t>(std::max(p->height, p->width)));
  } catch (const std::bad_alloc&) {
    return false;
  }
  // A top byte of 255 is full transparency; any lower value, even 254, makes the pixel count.
  const auto any_opaque = [&](int32_t n) {
    return std::any_of(line.begin(), line.begin() + n, [](uint32_t v) { return (v >> 24) != 0xFF; });
  };
  const int16_t h = p->height, w = p->width;
  int16_t top = -1, bottom = -1, left = -1, right = -1;
  for (int16_t y = 0; y < h && top < 0; ++y) {
    pixels->pb_get(y, 0, w, line.data());
    if (any_opaque(w)) top = y;
  }
  // Past this test row top is known to hold an opaque pixel, so the three scans below are sure to
  // find their edges and no value stays at -1.
  if (top < 0) return false;
  // High edges are exclusive: opaque rows 10 to 19 give top 10 and bottom 20, and with origin_v 5
  // the result runs from 15 to 25.
  for (int16_t y = static_cast<int16_t>(h - 1); y >= top && bottom < 0; --y) {
    pixels->pb_get(y, 0, w, line.data());
    if (any_opaque(w)) bottom = static_cast<int16_t>(y + 1);
  }
  for (int16_t x = 0; x < w && left < 0; ++x) {
    pixels->pb_get_column(0, x, h, line.data());
    if (any_opaque(h)) left = x;
  }
  for (int16_t x = static_cast<int16_t>(w - 1); x >= left && right < 0; --x) {
    pixels->pb_get_column(0, x, h, line.data());
    if (any_opaque(h)) right = static_cast<int16_t>(x + 1);
  }
  *out = ShortRect{static_cast<int16_t>(top + p->origin_v), static_cast<int16_t>(left + p->origin_h),
                   static_cast<int16_t>(bottom + p->origin_v), static_cast<int16_t>(right + p->origin_h)};
  return true;
}

void align_selected_layers(int16_t h_just, int16_t v_just) {
  canvas* c = current_canvas;
  if (!c) return;
  // The target is fixed before any layer moves; measured during the walk, it would shift with the
  // moves already made.
  collect_target();
  update_target_area(c);
  AlignState& st = align_state();
  st.h_just = h_just;
  st.v_just = v_just;
  {
    // The layer-list record is begun before the walk because align_move_layer notes each offset as
    // it goes. The braces end the group before the run is recorded for scripts.
    UndoGroupScope one_step(c, kAlignOpcode);
    begin_layer_list_undo(kAlignOpcode, c);
    for_each_selected_layer(align_move_layer);
  }
  // align_move_layer marks the document for pixel layers, groups and dynamic layers but not for
  // shapes, so a selection of shapes alone depends on this call.
  set_document_changed(c->document_changed, true);
  // Measured again so that the second update takes in the layers' new places; the first one
  // covered the old.
  collect_target();
  update_target_area(c);
  const ScriptRecordHeader h{kAlignOpcode, 0, kAlignRecordLength};
  const int16_t words[2] = {h_just, v_just};
  record_to_all_sessions(&h, sizeof h, kScriptHeader);
  record_to_all_sessions(words, sizeof words, kScriptWords);
}

bool align_dialog(int16_t* h_just, int16_t* v_just) {
  AlignDialog& st = dialog_state();
  if (!st.frame.open_plain(kAlignDialog, align_draw_picture_item)) return false;
  // Each opening starts from the remembered choice, so clicks made before a Cancel leave no trace.
  // The choice is loaded before the picture and buttons are drawn, since both show it.
  st.h = align_choice().h_just;
  st.v = align_choice().v_just;
  st.frame.draw_user_item(kPictureItem);
  show_choice(st.frame, st.h, st.v);
  st.frame.show();
  QueuedDialogAnswers answers;
  for (;;) {
    int16_t item = queued_dialog_item(st.frame.dialog(), kAlignDialog, 0, &answers, [&st] { st.frame.close(); });
    // The dialog waits for a click only when the queue has not supplied the answer.
    if (!answers.from_queue) item = st.frame.next_item();
    if (item == SliderEffectDialog::kOk) {
      align_choice() = AlignChoice{st.h, st.v};
      *h_just = st.h;
      *v_just = st.v;
      st.frame.close();
      return true;
    }
    if (item == SliderEffectDialog::kCancel) {
      st.frame.close();
      return false;
    }
    if (item >= kFirstHorizontalItem && item < kFirstVerticalItem)
      st.h = static_cast<int16_t>(item - kFirstHorizontalItem);
    else if (item >= kFirstVerticalItem && item < kPictureItem)
      st.v = static_cast<int16_t>(item - kFirstVerticalItem);
    else
      continue;
    show_choice(st.frame, st.h, st.v);
    redraw_picture();
  }
}

void align_layers_command() {
  int16_t h = 0, v = 0;
  if (align_dialog(&h, &v)) align_selected_layers(h, v);
}

bool align_script_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader*, void* argument) {
  int16_t h = 0, v = 0;
  switch (mode) {
    case kScriptParse: {
      auto* cursor = static_cast<ScriptTextCursor*>(argument);
      // Both values must lie in 0 to 3, and nothing is put into the session until the whole line
      // has parsed.
      if (!script_parse_short_arg(cursor, "h_just", &h, kAlignLow, kAlignNone) ||
          !script_parse_short_arg(cursor, "v_just", &v, kAlignLow, kAlignNone) || !script_expect_end_of_line(cursor))
        return false;
      const ScriptRecordHeader header{kAlignOpcode, 0, kAlignRecordLength};
      return session_put_bytes(session, &header, sizeof header, kScriptHeader) &&
             session_put_bytes(session, &h, 2, kScriptWords) && session_put_bytes(session, &v, 2, kScriptWords);
    }
    case kScriptPrint: {
      if (!read_values(session, &h, &v)) return false;
      // With two six-character numbers such as -32768 the line takes 34 characters and a
      // terminating zero, so it fits.
      char line[48];
      std::snprintf(line, sizeof line, "align h_just %d v_just %d\n", h, v);
      script_print_line(line);
      return true;
    }
    case kScriptPlay:
      if (!read_values(session, &h, &v)) return false;
      align_selected_layers(h, v);
      return true;
    case kScriptDescribe:
      // The position is taken before each read, so it is that of the value about to be read.
      describe_script_short_param(kHorizontalLabel, session_tell(session), kAlignLow, kAlignNone);
      if (session_get_bytes(session, &h, 2, kScriptWords) != kSessionDelivered) return false;
      describe_script_short_param(kVerticalLabel, session_tell(session), kAlignLow, kAlignNone);
      return session_get_bytes(session, &v, 2, kScriptWords) == kSessionDelivered;
    default:
      return true;
  }
}
