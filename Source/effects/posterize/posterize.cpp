/*
 * Reduces the 8-bit values of a picture, a mask or a channel to a few levels through a 256-entry
 * table. The command chooses a target, lets the dialog set the level count, opens an undo step,
 * changes the rows and only then records the step for scripts. The dialog's preview runs the same
 * table over a copy of the rows and leaves the picture alone. Both paths share posterize_levels
 * and the static run target, so the target has to be chosen before posterize_area runs. Playback
 * takes the same route with the recorded count and no dialog.
 */
#include "effects/posterize/posterize.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "app/dialogs/alerts.h"
#include "app/dialogs/dialog_items.h"
#include "app/dialogs/dialog_services.h"
#include "app/dialogs/effect_preview.h"
#include "app/dialogs/item_texts.h"
#include "app/dialogs/unit_fields.h"
#include "app/graphics/cursor_registry.h"
#include "app/text/key_script.h"
#include "color/adjust/colour_target.h"
#include "commands/main_dispatcher.h"
#include "commands/menu_state.h"
#include "document/tree/MaskChannel.h"
#include "document/tree/canvas.h"
#include "document/tree/document_globals.h"
#include "document/tree/document_changes.h"
#include "document/undo/undo_checkpoint.h"
#include "document/undo/undo_redo.h"
#include "PicDB/picture_database.h"
#include "scripts/rows/param_reporters.h"
#include "scripts/script_registry.h"
#include "scripts/script_text.h"
#include "scripts/session_script.h"
#include "tbx_dialog.h"
#include "tbx_event.h"
#include "tbx_window.h"

int16_t posterize_levels = 8;

namespace {

enum : int16_t { kOkItem = 1, kCancelItem = 2, kPreviewItem = 3, kLevelsItem = 4 };
constexpr int16_t kPosterizingTitle = 168;
constexpr int16_t kTextErrorList = 10;
constexpr int16_t kTooFewLevelsMessage = 15;
// Item 16 of the list is the script reader's own.
constexpr int16_t kTooManyLevelsMessage = 19;
constexpr int16_t kLevelsLabel = 232;  // string list 24
constexpr int16_t kSelectAll = 32767;
constexpr int32_t kBusyCursor = 4;

// What the run works on, kept for the preview's drawing procedure.
ColourTarget& run_target() {
  static ColourTarget target;
  return target;
}

// A mask target sits in the top byte, so the colour below it is kept; otherwise the three low
// bytes change and the top byte is kept. With 2 levels 0xFF409080 becomes 0xFF00FFFF, since 0x40
// lies in the lower half and 0x90 and 0x80 in the upper.
uint32_t posterized(uint32_t v, const uint8_t* table, ColourTargetMode mode) {
  if (mode == ColourTargetMode::mask_byte) return (v & 0x00FFFFFFu) | uint32_t{table[v >> 24]} << 24;
  return (v & 0xFF000000u) | uint32_t{table[v >> 16 & 0xFF]} << 16 | uint32_t{table[v >> 8 & 0xFF]} << 8 |
         table[v & 0xFF];
}

// The preview shows a channel as grey: the mask value, or the transparency byte.
uint32_t shown(uint32_t v, ColourTargetMode mode) {
  if (mode == ColourTargetMode::colour) return v;
  // Multiplying by 0x010101 copies the byte into all three colours: 0x55 gives 0xFF555555.
  const uint32_t g = mode == ColourTargetMode::mask_byte ? v >> 24 : v & 0xFF;
  return 0xFF000000u | g * 0x010101u;
}

void preview_rows(const ColourTarget& t, picture* p, const ShortRect& area, const uint8_t* table) {
  const int32_t width = area.right - area.left;
  IPictureDatabase* pixels = p ? p->plane_database(plane_colour) : nullptr;
  if (!pixels || width <= 0) return;
  uint32_t* out = fill_preview_source_pixmap();
  if (!out) return;
  std::vector<uint32_t> row(static_cast<size_t>(width)), kept;
  IPictureDatabase* mask = t.mode == ColourTargetMode::channel && t.mask.object.channel
                               ? t.mask.object.channel->mask_plane.database()
                               : nullptr;
  const auto n = static_cast<int16_t>(width);
  int16_t rows_written = 0;
  for (int16_t y = area.top; y < area.bottom; ++y) {
    pixels->pb_get(y, area.left, n, row.data());
    // The channel has its own coordinates, so the row and column are shifted by the mask offset
    // before its values are read into the row.
    if (mask)
      mask->pb_get_mask(static_cast<int16_t>(y - t.mask.offset_v), static_cast<int16_t>(area.left - t.mask.offset_h), n,
                        row.data(), 0, false);
    // The unchanged row has to be copied before the table runs, as the merge blends the result
    // back with it.
    if (t.merge) kept = row;
    for (uint32_t& v : row) v = posterized(v, table, t.mode);
    if (t.merge)
      merge_row_by_mask(p, y, area.left, n, row.data(), kept.data(), t.mode == ColourTargetMode::mask_byte);
    for (int32_t i = 0; i < width; ++i) out[i] = shown(row[static_cast<size_t>(i)], t.mode);
    // The return value is added to out, so that it stands at the first pixel of the next pixmap
    // row.
    out += fill_row_tail_white(out, n);
    ++rows_written;
  }
  // Here out points just past the last row written, not at the pixmap's start.
  copy_preview_source_rows(out, rows_written);
}

void preview_item_proc(TbxDialogPtr dialog, int16_t item) { posterize_preview_proc(dialog, item); }

// A level count from 2 to 128 in the field, or 0.
int16_t typed_levels(TbxDialogPtr d) {
  // The range is checked on the real number before the cast drops the fraction: 7.9 gives 7, while
  // 128.5 is refused.
  const double v = read_item_real(dialog_item_handle(d, kLevelsItem));
  return v >= kPosterizeFewestLevels && v <= kPosterizeMostLevels ? static_cast<int16_t>(v) : 0;
}

// The dialog; true on OK with posterize_levels the chosen count.
bool run_posterize_dialog(picture* target, const ShortRect& area) {
  set_cursor_by_id(kDefaultCursorId, 0);
  TbxDialogPtr d = new_dialog_centered(kPosterizeDialog, nullptr, kTbxInFront);
  if (!d) return false;
  install_user_item_proc(d, kPreviewItem, preview_item_proc);
  const ShortRect preview_at = dialog_item_rect(d, kPreviewItem);
  if (!begin_effect_preview(d, target, &area, &preview_at, 0, 0, 0)) {
    tbx_free_dialog(d);
    return false;
  }
  tbx_show_window(d);
  set_item_text_number(dialog_item_handle(d, kLevelsItem), posterize_levels);
  tbx_select_item_text(d, kLevelsItem, 0, kSelectAll);
  draw_default_button_ring(d);
  disable_main_menus(true);
  const int16_t saved = posterize_levels;
  int16_t script = 0;
  force_roman_key_script(&script);
  // Shared by both ways out. The preview ends before its dialog is freed, and the level field
  // cannot be read after this.
  auto close = [&] {
    end_effect_preview();
    tbx_free_dialog(d);
    disable_main_menus(false);
    restore_key_script(script);
  };
  TbxEventRecord event{};
  for (;;) {
    get_next_event(kTbxEveryEvent, &event);
    int16_t item = 0;
    if (event.what != kTbxNullEvent && event.what != kTbxUpdateEvent && event.what != kTbxOsEvent &&
        tbx_event_is_for_dialog(&event)) {
      if (!dialog_key_filter(&event, d, &item)) {
        if (event.what == kTbxMouseDown) preview_track_click(&event);
        TbxDialogPtr which = nullptr;
        if (!tbx_dialog_handle_event(&event, &which, &item) || which != d) continue;
      }
    } else if (dispatch_event(&event, d, 0, nullptr)) {
      continue;
    } else {
      // When dispatch_event returns false, the dialog ends as if Cancel had been chosen.
      item = kCancelItem;
    }
    if (item == kOkItem) {
      // The field is read again because posterize_levels holds the last count in range, which may
      // not be what the field shows now.
      const double v = read_item_real(dialog_item_handle(d, kLevelsItem));
      if (v < kPosterizeFewestLevels || v > kPosterizeMostLevels) {
        error_alert_text(kTextErrorList, v < kPosterizeFewestLevels ? kTooFewLevelsMessage : kTooManyLevelsMessage,
                         nullptr);
        continue;
      }
      close();
      posterize_levels = static_cast<int16_t>(v);
      return true;
    }
    if (item == kCancelItem) {
      posterize_levels = saved;
      close();
      return false;
    }
    if (item == kLevelsItem) {
      // A separate variable keeps the key script saved at the start intact for close.
      int16_t ignored = 0;
      force_roman_key_script(&ignored);
      // A count out of range, such as the 1 typed on the way to 16, leaves the last good count and
      // its preview standing.
      if (const int16_t levels = typed_levels(d)) {
        posterize_levels = levels;
        invalidate_effect_preview();
      }
    }
  }
}

void record_posterize() {
  const ScriptRecordHeader h{kPosterizeOpcode, 0, kPosterizeRecordLength};
  record_to_all_sessions(&h, sizeof h, kScriptHeader);
  record_to_all_sessions(&posterize_levels, 2, kScriptWords);
}

}  // namespace

void build_posterize_table(int16_t levels, uint8_t table[256]) {
  // A single level has no steps to spread: everything goes to black.
  const int32_t steps = std::max<int32_t>(levels - 1, 1);
  // With 4 levels the input 100 falls in band 1 (400 / 256) and becomes 85 (255 / 3); 255 falls in
  // band 3 and stays 255, so the full range is kept.
  for (int32_t v = 0; v < 256; ++v) {
    const auto q = static_cast<int16_t>(v * levels / 256);
    table[v] = static_cast<uint8_t>(std::min<int32_t>(q * 255 / steps, 255));
  }
}

// Takes the mode and the mask from the run target but works on a copy, so that the preview's
// rectangle does not replace the area the command chose.
bool posterize_area(picture* p, const ShortRect& area, int16_t levels, bool merge, bool preview) {
  uint8_t table[256];
  build_posterize_table(levels, table);
  ColourTarget t = run_target();
  t.target = p;
  t.area = area;
  t.merge = merge;
  if (preview) {
    preview_rows(t, p, area, table);
    return true;
  }
  set_cursor_by_id(kBusyCursor, 0);
  const RowPass pass = change_target_rows(
      t, [&](uint32_t* row, int32_t n) { for (int32_t i = 0; i < n; ++i) row[i] = posterized(row[i], table, t.mode); },
      kPosterizingTitle);
  set_cursor_by_id(kDefaultCursorId, 0);
  // Without row buffers, or with rows the tile engine could not hold, the step opened for the
  // run is taken back; after an abort it has been undone already.
  if (pass == RowPass::no_memory) undo_last_operation(true);
  return pass == RowPass::done;
}

void posterize_preview_proc(TbxDialogPtr, int16_t item) {
  if (item != kPreviewItem) return;
  set_cursor_by_id(kBusyCursor, 0);
  picture* previewed = nullptr;
  ShortRect rect{};
  preview_source_rect(&previewed, &rect, false);
  if (previewed) posterize_area(previewed, rect, posterize_levels, run_target().merge, true);
  set_cursor_by_id(kDefaultCursorId, 0);
  draw_effect_preview();
}

void posterize_command(bool playback) {
  canvas* c = current_canvas;
  if (!c) return;
  ColourTarget& t = run_target();
  t = ColourTarget{};
  if (!choose_colour_target(c, playback ? LayerConversion::without_asking : LayerConversion::ask, &t)) return;
  if (!playback && !run_posterize_dialog(t.target, t.area)) return;
  clear_user_abort();
  checkpoint_colour_target(t, kPosterizeOpcode);
  // A failed or stopped run leaves no script record, and the abort flag is cleared so that it does
  // not stand on after the command.
  if (!posterize_area(t.target, t.area, posterize_levels, t.merge, false) || user_abort_requested) {
    user_abort_requested = 0;
    return;
  }
  end_undo_checkpoint();
  show_colour_change(t);
  record_posterize();
}

bool posterize_script_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader*, void* argument) {
  int16_t levels = 0;
  // Reads the two level bytes alone, so the session must already stand behind the record header.
  auto read = [&] { return session_get_bytes(session, &levels, 2, kScriptWords) == kSessionDelivered; };
  switch (mode) {
    case kScriptParse: {
      auto* cursor = static_cast<ScriptTextCursor*>(argument);
      // Scripts may ask for 1 to 255 levels, a wider range than the dialog's 2 to 128.
      if (!script_parse_short_arg(cursor, "levels", &levels, 1, 255) || !script_expect_end_of_line(cursor))
        return false;
      const ScriptRecordHeader h{kPosterizeOpcode, 0, kPosterizeRecordLength};
      return session_put_bytes(session, &h, sizeof h, kScriptHeader) && session_put_bytes(session, &levels, 2, kScriptWords);
    }
    case kScriptPrint: {
      if (!read()) return false;
      char line[64];
      std::snprintf(line, sizeof line, "posterize levels %d\n", levels);
      script_print_line(line);
      return true;
    }
    case kScriptPlay:
      if (!read()) return false;
      posterize_levels = levels;
      posterize_command(true);
      return true;
    case kScriptDescribe:
      // The position is taken before read moves the session past the level.
      describe_script_short_param(kLevelsLabel, session_tell(session), 2, 128);
      return read();
    default:
      return true;
  }
}
