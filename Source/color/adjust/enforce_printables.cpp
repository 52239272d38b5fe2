#include "color/adjust/enforce_printables.h"

#include <new>
#include <vector>

#include "app/dialogs/alerts.h"
#include "app/dialogs/dialog_items.h"
#include "app/dialogs/effect_preview.h"
#include "app/dialogs/progress_stack.h"
#include "app/graphics/cursor_registry.h"
#include "app/text/string_lists.h"
#include "color/color_adjustments.h"
#include "color/printable_colours.h"
#include "color/separation_tables.h"
#include "document/tree/document_changes.h"
#include "document/tree/picture.h"
#include "document/undo/undo_redo.h"
#include "effects/focus/focus_target.h"
#include "effects/focus/slider_effect_dialog.h"
#include "PicDB/picture_database.h"
#include "scripts/script_registry.h"
#include "scripts/script_text.h"
#include "scripts/session_script.h"

namespace {

constexpr int16_t kNoMemoryMessage = 11;
constexpr int16_t kSeparationSetupItem = 190;
constexpr int16_t kPreviewItem = 3;
constexpr int32_t kBusyCursor = 4;

struct EnforceRun {
  bool merge = false;
  SliderEffectDialog frame;
};

EnforceRun& run_state() {
  static EnforceRun state;
  return state;
}

void record_enforce_printables() { record_opcode(kEnforcePrintablesOpcode); }

}  // namespace

bool enforce_printables_rows(picture* target, const ShortRect& rect, bool merge, bool preview) {
  const int32_t w = rect.right - rect.left, h = rect.bottom - rect.top;
  if (!target || w <= 0 || h <= 0) return true;
  std::vector<uint32_t> row, inks, kept;
  try {
    row.resize(static_cast<size_t>(w));
    inks.resize(row.size());
    if (merge) kept.resize(row.size());
  } catch (const std::bad_alloc&) {
    error_alert(kNoMemoryMessage);
    return false;
  }
  uint32_t* out = nullptr;
  if (preview) {
    out = fill_preview_source_pixmap();
    if (!out) return false;
  } else {
    set_cursor_by_id(kBusyCursor, 0);
    unsigned char title[256] = {};
    get_indexed_pstring(title, kErrorMessageList, kEnforcePrintablesProgressTitle);
    begin_progress(title);
  }
  IPictureDatabase* pixels = target->plane_database(plane_colour);
  const auto n = static_cast<int16_t>(w);
  bool stopped = false;
  for (int16_t y = rect.top; y < rect.bottom; ++y) {
    pixels->pb_get(y, rect.left, n, row.data());
    if (merge) kept = row;
    separate_row_to_inks(row.data(), inks.data(), w);
    inks_to_rgb_row(inks.data(), inks.data(), w);
    for (int32_t i = 0; i < w; ++i) row[static_cast<size_t>(i)] = (row[static_cast<size_t>(i)] & 0xFF000000u) | inks[static_cast<size_t>(i)];
    if (merge) merge_row_by_mask(target, y, rect.left, n, row.data(), kept.data(), false);
    if (preview) {
      std::copy(row.begin(), row.end(), out);
      out += fill_row_tail_white(out, n);
      continue;
    }
    pixels->pb_put(y, rect.left, n, row.data());
    const int64_t share = int64_t{y - rect.top} * 65536 / h;
    if (set_progress(static_cast<uint16_t>(share > 65535 ? 65535 : share), true)) {
      stopped = true;
      break;
    }
  }
  if (preview) {
    finish_preview_output(out, static_cast<int16_t>(h));
    return true;
  }
  end_progress();
  set_cursor_by_id(kDefaultCursorId, 0);
  if (stopped) undo_last_operation(true);
  return !stopped;
}

void enforce_printables_item_proc(TbxDialogPtr, int16_t item) {
  if (item != kPreviewItem) return;
  set_cursor_by_id(kBusyCursor, 0);
  picture* shown = nullptr;
  ShortRect rect{};
  preview_source_rect(&shown, &rect, false);
  if (shown) enforce_printables_rows(shown, rect, run_state().merge, true);
  set_cursor_by_id(kDefaultCursorId, 0);
  draw_effect_preview();
}

void enforce_printables(int16_t playback) {
  FocusTarget t;
  if (!choose_focus_target(playback != 0, &t)) return;
  EnforceRun& r = run_state();
  r.merge = !t.plain;
  unsigned char name[256] = {};
  get_indexed_pstring(name, kErrorMessageList, kSeparationSetupItem);
  bool loaded_here = false;
  if (!load_separation_tables(name, &loaded_here)) {
    error_alert(kNoMemoryMessage);
    return;
  }
  if (!playback) {
    if (!r.frame.open(kEnforcePrintablesDialog, t.target, t.area, kPreviewItem, 0, enforce_printables_item_proc)) {
      release_separation_tables(loaded_here);
      return;
    }
    r.frame.show();
    int16_t item = 0;
    while (item != SliderEffectDialog::kOk && item != SliderEffectDialog::kCancel) item = r.frame.next_item();
    r.frame.close();
    if (item == SliderEffectDialog::kCancel) {
      release_separation_tables(loaded_here);
      return;
    }
  }
  clear_user_abort();
  checkpoint_focus_target(t, kEnforcePrintablesOpcode);
  if (!enforce_printables_rows(t.target, t.area, r.merge, false)) {
    clear_user_abort();
    release_separation_tables(loaded_here);
    return;
  }
  finish_focus_run(t, false, record_enforce_printables);
  release_separation_tables(loaded_here);
}

void printable_colors_command(int16_t playback) { enforce_printables(playback); }

bool enforce_printables_script_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader*, void* argument) {
  switch (mode) {
    case kScriptParse:
      if (!script_expect_end_of_line(static_cast<ScriptTextCursor*>(argument))) return false;
      session_put_opcode(session, kEnforcePrintablesOpcode);
      return true;
    case kScriptPrint:
      script_print_line("enforce_printables\n");
      return true;
    case kScriptPlay:
      enforce_printables(1);
      return true;
    default:
      return true;
  }
}
