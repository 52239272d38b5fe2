#include "effects/pattern_shift.h"

#include <string>

#include "app/dialogs/dialog_items.h"
#include "document/compositing/redraw.h"
#include "document/layers/dynamic_layers.h"
#include "document/tree/canvas.h"
#include "document/tree/document_globals.h"
#include "document/tree/ListNode.h"
#include "document/undo/tile_loss_watch.h"
#include "document/undo/undo_checkpoint.h"
#include "effects/database_rects.h"
#include "paint/picture_sampling.h"
#include "PicDB/picture_database.h"
#include "scripts/rows/param_reporters.h"
#include "scripts/script_registry.h"
#include "scripts/script_text.h"
#include "scripts/session_script.h"
#include "selection/draw_mode.h"
#include "selection/selection_mask.h"
#include "selection/selection_outline.h"
#include "TbxWindowRecord.h"
#include "windows/BrslEditArea.h"

namespace {

constexpr int16_t kMouseWentUp = 2;
constexpr int16_t kShiftLimit = 32767;
// The names of the two numbers in a script's parameter list.
constexpr int16_t kDxParamLabel = 106;
constexpr int16_t kDyParamLabel = 107;

ShortRect whole_canvas(const canvas* c) { return ShortRect{0, 0, c->height, c->width}; }

// The colour plane and, when the canvas carries impasto, its depth, rolled round by (dx, dy).
void roll_planes(canvas* c, int16_t dx, int16_t dy) {
  shift_picture_plane(c, kColourPlaneSelector, dx, dy);
  const IPictureDatabase* depth = c->plane_database(plane_depth);
  if (depth && depth->IsValid()) shift_picture_plane(c, kDepthPlaneSelector, dx, dy);
}

// A vector selection drawn over the old content no longer matches it, so it goes; the pixel
// selection keeps its place but its bounds may no longer reach beyond the canvas.
void settle_selection_after_shift(canvas* c) {
  if (c->frisket_list.next && !list_head_empty(c->frisket_list)) clear_picture_friskets(c);
  rebuild_marquee_outline(nullptr);
  ShortRect& b = c->mask_bounds;
  if (b.top < 0) b.top = 0;
  if (b.left < 0) b.left = 0;
  if (b.bottom > c->height) b.bottom = c->height;
  if (b.right > c->width) b.right = c->width;
  sync_draw_mode_with_selection(true);
}

void record_pattern_shift(int16_t dx, int16_t dy) {
  const ScriptRecordHeader header{kPatternShiftOpcode, 0, kRecordHeaderBytes + 4};
  const int16_t shift[2] = {dx, dy};
  record_to_all_sessions(&header, sizeof header, kScriptHeader);
  record_to_all_sessions(shift, sizeof shift, kScriptWords);
}

int16_t into_size(int32_t value, int32_t size) {
  while (value < 0) value += size;
  while (value >= size) value -= size;
  return static_cast<int16_t>(value);
}

// A roll by a whole tile is no roll: a distance kept within one tile either way (its sign kept)
// fits the 16-bit shift however far the pointer went, and rolls the pattern exactly as far.
int16_t within_tile(int32_t distance, int16_t size) { return static_cast<int16_t>(distance % size); }

bool play_pattern_shift(int16_t dx, int16_t dy) {
  canvas* c = current_canvas;
  if (!c || c->width <= 0 || c->height <= 0) return false;
  dx = into_size(dx, c->width);
  dy = into_size(dy, c->height);
  const ShortRect all = whole_canvas(c);
  const TileLossWatch watch;
  checkpoint_canvas_pixels(c, all, kPatternShiftOpcode);
  roll_planes(c, dx, dy);
  // Rows the tile engine could not hold would break the pattern's seams apart: taken back whole.
  if (watch.take_back_if_lost()) {
    update_canvas_area(c, all);
    return false;
  }
  update_canvas_rect(c, nullptr, nullptr, false, true);
  update_canvas_area(c, all);
  end_undo_checkpoint();
  settle_selection_after_shift(c);
  record_pattern_shift(dx, dy);
  return true;
}

bool read_shift(ScriptSession* session, int16_t shift[2]) {
  return session_get_bytes(session, shift, 2 * sizeof(int16_t), kScriptWords) == kSessionDelivered;
}

}  // namespace

bool canvas_is_pattern(const canvas* c) { return c && picture_tiles(*c); }

void pattern_offset_drag(const Vantyr::Brisal::Tools::DocMousePoint& point) {
  canvas* c = point.doc;
  BrslEditArea* area = point.view;
  if (!canvas_is_pattern(c) || !area || !point.port || c->width <= 0 || c->height <= 0) return;
  TbxCGrafPort* port = &point.port->port;
  const ShortRect all = whole_canvas(c);
  const TileLossWatch watch;
  checkpoint_canvas_pixels(c, all, kPatternShiftOpcode);
  ShortPoint at{static_cast<int16_t>(point.window_v), static_cast<int16_t>(point.window_h)};
  ShortPoint previous = area->WindowPointToDoc(at);
  int16_t total_h = 0, total_v = 0;
  for (;;) {
    int16_t result = 0;
    wait_for_mouse_change(port, &at, &result);
    // Both ends go through the view's mapping, so the roll follows the pointer at any zoom
    // without the rounding of each small step adding up. The release reports where the pointer
    // came up, which may lie beyond the last move seen.
    const ShortPoint now = area->WindowPointToDoc(at);
    const int16_t dx = within_tile(now.h - previous.h, c->width), dy = within_tile(now.v - previous.v, c->height);
    previous = now;
    if (dx != 0 || dy != 0) {
      roll_planes(c, dx, dy);
      total_h = within_tile(total_h + dx, c->width);
      total_v = within_tile(total_v + dy, c->height);
      update_canvas_rect(c, nullptr, nullptr, false, true);
      redraw_canvas_rect(c, &all, nullptr);
    }
    if (result == kMouseWentUp) break;
  }
  if (watch.take_back_if_lost()) {
    update_canvas_area(c, all);
    return;
  }
  end_undo_checkpoint();
  record_pattern_shift(total_h, total_v);
  update_canvas_area(c, all);
  settle_selection_after_shift(c);
}

bool shift_pattern_script(int16_t mode, ScriptSession* session, ScriptRecordHeader*, void* argument) {
  int16_t shift[2] = {0, 0};
  switch (mode) {
    case kScriptParse: {
      auto* cursor = static_cast<ScriptTextCursor*>(argument);
      if (!script_parse_short_arg(cursor, "dx", &shift[0], -kShiftLimit, kShiftLimit) ||
          !script_parse_short_arg(cursor, "dy", &shift[1], -kShiftLimit, kShiftLimit) ||
          !script_expect_end_of_line(cursor))
        return false;
      const ScriptRecordHeader header{kPatternShiftOpcode, 0, kRecordHeaderBytes + 4};
      return session_put_bytes(session, &header, sizeof header, kScriptHeader) &&
             session_put_bytes(session, shift, sizeof shift, kScriptWords);
    }
    case kScriptPrint:
      if (!read_shift(session, shift)) return false;
      script_print_line("shift_pattern dx " + std::to_string(shift[0]) + " dy " + std::to_string(shift[1]) + "\n");
      return true;
    case kScriptPlay:
      return read_shift(session, shift) && play_pattern_shift(shift[0], shift[1]);
    case kScriptDescribe: {
      describe_script_short_param(kDxParamLabel, session_tell(session), 1, 0);
      if (session_get_bytes(session, &shift[0], sizeof shift[0], kScriptWords) != kSessionDelivered) return false;
      describe_script_short_param(kDyParamLabel, session_tell(session), 1, 0);
      return session_get_bytes(session, &shift[1], sizeof shift[1], kScriptWords) == kSessionDelivered;
    }
    default:
      return true;
  }
}
