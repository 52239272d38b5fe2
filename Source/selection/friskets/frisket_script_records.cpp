#include "selection/friskets/frisket_script_records.h"

#include <algorithm>
#include <cstdio>

#include "document/tree/canvas.h"
#include "document/tree/document_changes.h"
#include "document/tree/document_globals.h"
#include "document/undo/undo_checkpoint.h"
#include "scripts/script_player.h"
#include "scripts/script_text.h"
#include "scripts/session_script.h"
#include "selection/marquee.h"
#include "selection/selection_move.h"
#include "selection/selection_outline.h"

namespace {

constexpr int16_t kDxLabel = 154;
constexpr int16_t kDyLabel = 155;

void record_translate_selection(int16_t dx, int16_t dy) {
  const ScriptRecordHeader header{kTranslateSelectionOpcode, 0, kTranslateSelectionLength};
  const int16_t words[2] = {dx, dy};
  record_to_all_sessions(&header, 8, kScriptHeader);
  record_to_all_sessions(words, 4, kScriptWords);
}

}  // namespace

void translate_selection(int16_t dx, int16_t dy) {
  canvas* c = current_canvas;
  if (!c) return;
  const int32_t top = c->mask_bounds.top + dy, bottom = c->mask_bounds.bottom + dy;
  const int32_t left = c->mask_bounds.left + dx, right = c->mask_bounds.right + dx;
  if (top >= c->height || bottom < 0 || left >= c->width || right < 0) return;
  const ShortRect moved{static_cast<int16_t>(std::max(top, 0)), static_cast<int16_t>(std::max(left, 0)),
                        static_cast<int16_t>(std::min<int32_t>(bottom, c->height)),
                        static_cast<int16_t>(std::min<int32_t>(right, c->width))};
  // The step is opened before the marquee is hidden for the move: it keeps the marquee as the
  // user had it, and taking the move back shows the selection again rather than leaving it in
  // force with no outline.
  begin_mask_undo(c, nullptr, kMaskMoveUndoKind);
  show_marquee(c, false);
  // The outline moves with the mask (traced again where the move cut pixels off).
  offset_selection_mask(c, dx, dy);
  c->mask_bounds = moved;
  set_document_changed(c->document_changed, true);
  show_marquee(c, true);
  record_translate_selection(dx, dy);
}

bool translate_selection_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader*, void* argument) {
  int16_t words[2] = {};
  switch (mode) {
    case kScriptRegister:
      return register_script_command_name("translate_selection", translate_selection_handler) == 0 &&
             register_script_opcode(kTranslateSelectionOpcode, translate_selection_handler, kOpcodeNeedsDocument) == 0;
    case kScriptParse: {
      auto* cursor = static_cast<ScriptTextCursor*>(argument);
      if (!script_parse_short_arg(cursor, "dx", &words[0], 1, 0) || !script_parse_short_arg(cursor, "dy", &words[1], 1, 0) ||
          !script_expect_end_of_line(cursor))
        return false;
      const ScriptRecordHeader header{kTranslateSelectionOpcode, 0, kTranslateSelectionLength};
      return session_put_bytes(session, &header, 8, kScriptHeader) && session_put_bytes(session, words, 4, kScriptWords);
    }
    case kScriptPrint:
    case kScriptPlay: {
      if (session_get_bytes(session, words, 4, kScriptWords) != kSessionDelivered) return false;
      if (mode == kScriptPrint) {
        char line[64];
        std::snprintf(line, sizeof line, "translate_selection dx %d dy %d\n", words[0], words[1]);
        script_print_line(line);
        return true;
      }
      // Played into a picture of another size, the selection was made there at that scale: it
      // moves as far, scaled alike, or it would land short of where the recording had it.
      const auto* node = static_cast<const PlaybackNode*>(argument);
      if (node && node->mapping_active) {
        words[0] = scale_recorded_width(node, words[0]);
        words[1] = scale_recorded_height(node, words[1]);
      }
      translate_selection(words[0], words[1]);
      return true;
    }
    case kScriptDescribe:
      describe_script_short_param(kDxLabel, session_tell(session), 1, 0);
      if (session_get_bytes(session, &words[0], 2, kScriptWords) != kSessionDelivered) return false;
      describe_script_short_param(kDyLabel, session_tell(session), 1, 0);
      return session_get_bytes(session, &words[1], 2, kScriptWords) == kSessionDelivered;
    default:
      return true;
  }
}
