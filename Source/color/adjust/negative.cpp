#include "color/adjust/negative.h"

#include "app/dialogs/dialog_items.h"
#include "app/graphics/cursor_registry.h"
#include "color/adjust/colour_target.h"
#include "document/tree/canvas.h"
#include "document/tree/document_globals.h"
#include "document/undo/undo_checkpoint.h"
#include "document/undo/undo_redo.h"
#include "scripts/script_registry.h"
#include "scripts/script_text.h"
#include "scripts/session_script.h"

namespace {

constexpr int16_t kInvertingProgressTitle = 172;
constexpr int32_t kBusyCursor = 4;

}  // namespace

bool invert_rows(ColourTarget& target) {
  set_cursor_by_id(kBusyCursor, 0);
  const uint32_t flip = target.mode == ColourTargetMode::mask_byte ? 0xFF000000u : 0x00FFFFFFu;
  const RowPass pass = change_target_rows(
      target, [flip](uint32_t* row, int32_t n) { for (int32_t i = 0; i < n; ++i) row[i] ^= flip; },
      kInvertingProgressTitle);
  set_cursor_by_id(kDefaultCursorId, 0);
  // Without row buffers, or with rows the tile engine could not hold, the step opened for the
  // inversion is taken back; after an abort it has been undone already.
  if (pass == RowPass::no_memory) undo_last_operation(true);
  if (pass == RowPass::stopped) user_abort_requested = 0;
  return pass == RowPass::done;
}

void run_negative() {
  canvas* c = current_canvas;
  if (!c || c->kind == 1) return;
  ColourTarget t;
  // Played back too, a layer that is not plain pixels is converted only when the user agrees.
  if (!choose_colour_target(c, LayerConversion::ask, &t)) return;
  clear_user_abort();
  checkpoint_colour_target(t, kNegativeOpcode);
  if (!invert_rows(t)) return;
  end_undo_checkpoint();
  record_opcode(kNegativeOpcode);
  show_colour_change(t);
}

bool negative_script_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader*, void* argument) {
  switch (mode) {
    case kScriptParse:
      if (!script_expect_end_of_line(static_cast<ScriptTextCursor*>(argument))) return false;
      session_put_opcode(session, kNegativeOpcode);
      return true;
    case kScriptPrint:
      script_print_line("negative\n");
      return true;
    case kScriptPlay:
      run_negative();
      return true;
    default:
      return true;
  }
}
