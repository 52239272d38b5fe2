/*
 * Inverts the current canvas's selection by flipping the mask byte of each pixel in place, one row
 * at a time. With undo_and_record the undo record is begun before the first row changes, and the
 * command is recorded only after the whole mask is done. An abort on the way ends the work before
 * the selection state is touched. The script command reaches the same function through its play
 * mode.
 */
#include "selection/pixels/invert_selection.h"

#include <new>
#include <vector>

#include "app/dialogs/alerts.h"
#include "app/dialogs/dialog_items.h"
#include "app/dialogs/progress_stack.h"
#include "app/text/string_lists.h"
#include "commands/menu_table.h"
#include "document/tree/canvas.h"
#include "document/tree/document_changes.h"
#include "document/tree/document_globals.h"
#include "document/undo/undo_checkpoint.h"
#include "document/undo/undo_redo.h"
#include "PicDB/picture_database.h"
#include "scripts/script_registry.h"
#include "scripts/script_text.h"
#include "scripts/session_script.h"
#include "selection/selection_mask.h"
#include "selection/selection_outline.h"

void invert_selection(bool, bool undo_and_record) {
  canvas* c = current_canvas;
  if (!c) return;
  IPictureDatabase* db = c->plane_database(plane_colour);
  if (!db) return;
  const ShortRect whole{0, 0, c->height, c->width};
  if (undo_and_record) begin_mask_undo(c, &whole, kInvertSelectionOpcode);
  // An abort raised by this point is cleared here, before any mask row has changed.
  if (user_abort_requested) {
    clear_user_abort();
    return;
  }
  std::vector<uint32_t> row;
  try {
    row.resize(static_cast<size_t>(c->width));
  } catch (const std::bad_alloc&) {
    error_alert(kOutOfMemoryAlert);
    return;
  }
  unsigned char title[256] = {};
  get_indexed_pstring(title, kErrorMessageList, kInvertProgressTitle);
  begin_progress_mode(title, true);
  const float step = 1.0f / static_cast<float>(c->height);
  float done = 0.0f;
  for (int16_t y = 0; y < c->height; ++y) {
    db->pb_get(y, 0, c->width, row.data());
    // Exclusive-or with 255 in the top byte is 255 - m: 64 becomes 191, and a second inversion
    // brings 64 back. The low 24 bits, the colour, are not touched.
    for (uint32_t& v : row) v ^= 0xFF000000u;
    db->pb_put(y, 0, c->width, row.data());
    done += step;
    if (set_progress_fraction(done, true)) break;
  }
  end_progress();
  if (user_abort_requested) {
    // Rows inverted before the abort are taken back through the record begun above; without such a
    // record there is nothing of this call to undo.
    if (undo_and_record) undo_last_operation(true);
    clear_user_abort();
    return;
  }
  // Whether the selection is in force and whether its marquee shows stay as they were: a
  // selection put away stays put away, its mask inverted.
  rebuild_marquee_outline(nullptr);
  // The inverse of a rectangle is not a rectangle in general, so the selection is described by its
  // mask alone and the stored rectangle is emptied.
  c->selection_state.pixel_mask = c->selection_state.mask_selection;
  c->has_sel_rect = 0;
  c->selection_state.marquee = ShortRect{};
  set_document_changed(c->document_changed, true);
  if (!list_head_empty(c->frisket_list)) clear_picture_friskets(c);
  update_canvas_area(c, whole);
  if (undo_and_record) record_opcode(kInvertSelectionOpcode);
  update_menu_state();
}

bool invert_selection_command(int16_t mode, ScriptSession* session, ScriptRecordHeader*, void* argument) {
  switch (mode) {
    case kScriptRegister:
      // The opcode is registered only when the name was accepted, as the second call is skipped
      // after a failure.
      return register_script_command_name("invert_selection", invert_selection_command) == 0 &&
             register_script_opcode(kInvertSelectionOpcode, invert_selection_command,
                                    kOpcodeNeedsDocument | kOpcodeNeedsSelection) == 0;
    case kScriptParse:
      // The command takes no arguments, so further text on the line makes the parse fail before an
      // opcode is stored.
      if (!script_expect_end_of_line(static_cast<ScriptTextCursor*>(argument))) return false;
      session_put_opcode(session, kInvertSelectionOpcode);
      return true;
    case kScriptPrint:
      script_print_line("invert_selection\n");
      return true;
    case kScriptPlay:
      invert_selection(true, true);
      return true;
    default:
      return true;
  }
}
