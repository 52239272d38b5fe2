/*
 * Replaces colours by what they become after a trip through the separation inks and back to RGB.
 * One row function does this for both the dialog's preview and the real pass, so the two agree.
 * The separation tables are loaded before the dialog opens, because the preview already needs
 * them, and every later exit releases them. The undo checkpoint opens before rows change and is
 * closed, and the opcode recorded, only when the pass completes. Script playback takes the same
 * path without the dialog.
 */
#include "color/adjust/enforce_printables.h"

#include <new>
#include <vector>

#include "app/dialogs/alerts.h"
#include "app/dialogs/dialog_items.h"
#include "app/dialogs/dialog_loop.h"
#include "app/dialogs/dialog_services.h"
#include "app/dialogs/effect_preview.h"
#include "app/graphics/cursor_registry.h"
#include "app/text/string_lists.h"
#include "color/adjust/colour_target.h"
#include "color/separation_tables.h"
#include "commands/menu_state.h"
#include "document/tree/canvas.h"
#include "document/tree/document_globals.h"
#include "document/undo/undo_checkpoint.h"
#include "document/undo/undo_redo.h"
#include "PicDB/picture_database.h"
#include "scripts/script_registry.h"
#include "scripts/script_text.h"
#include "scripts/session_script.h"
#include "tbx_dialog.h"
#include "tbx_port.h"
#include "tbx_window.h"

namespace {

enum : int16_t { kOkItem = 1, kCancelItem = 2, kPreviewItem = 3 };
constexpr int16_t kMessageList = 1;
constexpr int16_t kSeparationSetupItem = 190;
constexpr int16_t kProgressTitle = 191;
constexpr int32_t kBusyCursor = 4;

// True on OK.
bool run_dialog(picture* target, const ShortRect& rect) {
  TbxDialogPtr d = new_dialog_centered(kEnforcePrintablesDialog, nullptr, kTbxInFront);
  if (!d) return false;
  tbx_set_current_port(&d->port);
  install_user_item_proc(d, kPreviewItem, enforce_printables_item_proc);
  const ShortRect preview_at = dialog_item_rect(d, kPreviewItem);
  // A failed preview returns false just as Cancel does, so the caller drops the operation. The
  // menus are not yet disabled here, so only the dialog has to be freed.
  if (!begin_effect_preview(d, target, &rect, &preview_at, 0, 1, 0)) {
    tbx_free_dialog(d);
    return false;
  }
  tbx_show_window(d);
  draw_default_button_ring(d);
  disable_main_menus(true);
  DialogLoopHooks hooks;
  hooks.mouse_down = [](const TbxEventRecord& e) { preview_track_click(&e); };
  TbxEventRecord event{};
  int16_t item = 0;
  do item = next_dialog_item(d, &event, kCancelItem, hooks);
  while (item != kOkItem && item != kCancelItem);
  // The preview was begun on this dialog, so it ends before the dialog is freed.
  end_effect_preview();
  tbx_free_dialog(d);
  disable_main_menus(false);
  return item == kOkItem;
}

}  // namespace

void printable_row(uint32_t* row, int32_t count) {
  std::vector<uint32_t> inks(static_cast<size_t>(count));
  separate_row_to_inks(row, inks.data(), count);
  inks_to_rgb_row(inks.data(), inks.data(), count);
  // The top byte stays from the source pixel and the lower three come from the converted one:
  // 0x80FF0000 with a converted 0x00E02010 gives 0x80E02010. The OR needs the converted top byte
  // to be zero, or its bits would leak in.
  for (int32_t i = 0; i < count; ++i) row[i] = (row[i] & 0xFF000000u) | inks[static_cast<size_t>(i)];
}

void enforce_printables_item_proc(TbxDialogPtr, int16_t item) {
  if (item != kPreviewItem) return;
  set_cursor_by_id(kBusyCursor, 0);
  picture* shown = nullptr;
  ShortRect rect{};
  preview_source_rect(&shown, &rect, false);
  uint32_t* out = shown ? fill_preview_source_pixmap() : nullptr;
  if (out) {
    const auto width = static_cast<int16_t>(rect.right - rect.left);
    // An empty or inverted rectangle gives an empty buffer and skips the loop, leaving rows at 0.
    std::vector<uint32_t> row(static_cast<size_t>(width > 0 ? width : 0));
    int16_t rows = 0;
    for (int16_t y = rect.top; y < rect.bottom && width > 0; ++y, ++rows) {
      shown->plane_database(plane_colour)->pb_get(y, rect.left, width, row.data());
      printable_row(row.data(), width);
      std::copy(row.begin(), row.end(), out);
      // The tail fill's return value is added to the output pointer, which brings it to the start
      // of the next preview row.
      out += fill_row_tail_white(out, width);
    }
    copy_preview_source_rows(out, rows);
  }
  set_cursor_by_id(kDefaultCursorId, 0);
  draw_effect_preview();
}

void enforce_printables(int16_t playback) {
  canvas* c = current_canvas;
  if (!c) return;
  if (c->current_layer && c->current_layer->kind == 1) return;
  ColourTarget t;
  t.owner = c;
  bool plain = false, on_layer = false;
  if (!prepare_operation_area(c, playback ? LayerConversion::without_asking : LayerConversion::ask, &plain, &on_layer)) return;
  // The cast yields null when the current layer is not a picture, and the next line then leaves
  // before tables are loaded or undo is touched.
  t.target = on_layer ? dynamic_cast<picture*>(c->current_layer) : c;
  if (!t.target) return;
  t.area = on_layer ? t.target->op_rect_local : c->operation_rect;
  t.merge = !plain;
  unsigned char setup[256] = {};
  get_indexed_pstring(setup, kMessageList, kSeparationSetupItem);
  bool loaded = false;
  // The loaded flag filled here is handed back to each release call below, so it must be kept
  // unchanged until then.
  if (!load_separation_tables(setup, &loaded)) {
    error_alert(kOutOfMemoryAlert);
    return;
  }
  if (!playback && !run_dialog(t.target, t.area)) {
    release_separation_tables(loaded);
    return;
  }
  clear_user_abort();
  checkpoint_colour_target(t, kEnforcePrintablesOpcode);
  set_cursor_by_id(kBusyCursor, 0);
  const RowPass pass = change_target_rows(t, printable_row, kProgressTitle);
  set_cursor_by_id(kDefaultCursorId, 0);
  if (pass != RowPass::done) {
    // A stop has undone the rows already; without row buffers or rows the open step is taken back.
    if (pass == RowPass::no_memory) undo_last_operation(true);
    clear_user_abort();
    release_separation_tables(loaded);
    return;
  }
  // Reached only after a full pass, so a cancelled, stopped or failed run records no opcode.
  end_undo_checkpoint();
  record_opcode(kEnforcePrintablesOpcode);
  release_separation_tables(loaded);
  show_colour_change(t);
}

bool enforce_printables_script_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader*, void* argument) {
  switch (mode) {
    case kScriptParse:
      // The command takes no arguments; trailing text fails the parse before an opcode is stored.
      if (!script_expect_end_of_line(static_cast<ScriptTextCursor*>(argument))) return false;
      session_put_opcode(session, kEnforcePrintablesOpcode);
      return true;
    case kScriptPrint:
      script_print_line("enforce_printables\n");
      return true;
    case kScriptPlay:
      // The nonzero argument skips the dialog and prepares the layer without asking.
      enforce_printables(1);
      return true;
    default:
      return true;
  }
}
