#include "effects/gradients/capture_gradient.h"

#include <algorithm>
#include <string>

#include "app/dialogs/alerts.h"
#include "app/dialogs/dialog_items.h"
#include "app/files/resource_files.h"
#include "app/text/pstring_helpers.h"
#include "app/text/string_lists.h"
#include "content/gradients/gradient_library.h"
#include "content/gradients/gradient_selector.h"
#include "content/library_item_files.h"
#include "document/tree/canvas.h"
#include "document/tree/document_globals.h"
#include "effects/current_gradient.h"
#include "effects/gradients/gradient_ramp.h"
#include "effects/gradients/gradient_record.h"
#include "effects/working_colours_gradient.h"
#include "Framework/CStringSubstitution.h"
#include "PicDB/picture_database.h"
#include "prefs/name_dialog.h"
#include "scripts/pstring_records.h"
#include "scripts/rows/param_reporters.h"
#include "scripts/script_controls.h"
#include "scripts/script_player.h"
#include "scripts/script_registry.h"
#include "scripts/script_text.h"
#include "scripts/session_script.h"
#include "scripts/session_paths.h"
#include "selection/operation_rect.h"
#include "tbx_memory.h"
#include "tbx_resource.h"

namespace {

constexpr int16_t kMessagesList = 1;
constexpr int16_t kReplaceAnswerCancel = 2;
constexpr int16_t kCaptureNameLabel = 171;
constexpr int16_t kCaptureOpcodeFlags = 10;
constexpr int16_t kNameLengthError = 335;

// A gradient of that name in the library is taken out once the user agrees (during playback
// without asking); false when the user keeps it.
bool make_room_for(const unsigned char* name, bool ask) {
  TbxHandle existing = find_named_resource_unloaded(kGradientResourceType, name);
  if (!existing) return true;
  if (ask && show_alert_style2(kReplaceGradientAlert) == kReplaceAnswerCancel) {
    tbx_release_resource_memory(existing);
    return false;
  }
  detach_and_free_resource(existing);
  return true;
}

// The record goes into the library under the name and stays the caller's block; false, with the
// user told, when the library cannot take it (a file opened read-only, a full or locked disk).
bool store_in_library(TbxHandle record, const unsigned char* name) {
  tbx_add_resource_to_file(record, kGradientResourceType,
                           unused_library_item_id(kGradientResourceType, kGradientIconType, 1), name);
  bool stored = tbx_last_resource_result() == kTbxNoErr;
  if (stored) {
    tbx_save_resource(record);
    stored = tbx_last_resource_result() == kTbxNoErr;
    tbx_take_over_resource(record);
  }
  tbx_flush_resource_file(gradient_library_refnum());
  stored = stored && tbx_last_resource_result() == kTbxNoErr;
  if (!stored) error_alert(kWriteFailedMessage);
  return stored;
}

// The library's icons again and the stored gradient chosen through the selector.
void show_stored(const unsigned char* name) {
  rebuild_gradient_icons();
  refresh_gradient_selector();
  if (name[0] > 0) select_gradient_in_selector(name);
}

}  // namespace

bool capture_gradient_from_selection(unsigned char* name) {
  const GradientRecord* before = current_gradient_record();
  const int16_t type = before ? before->type : 0, order = before ? before->order : 0;
  const int32_t angle = before ? before->angle : 0, spirality = before ? before->spirality : 0;
  canvas* c = current_canvas;
  if (!c || gradient_library_refnum() == kNoResourceFile) return false;
  compute_operation_rect(c, nullptr, nullptr, nullptr, nullptr, false);
  const ShortRect area = c->operation_rect;
  const bool row = area.right - area.left > area.bottom - area.top;
  const int16_t count = static_cast<int16_t>(row ? area.right - area.left : area.bottom - area.top);
  if (count < 1) return false;
  // A paused script leaves the naming to the person.
  const bool playing = playback_running();
  if (!playing) {
    get_indexed_pstring(name, kMessagesList, kCapturedGradientNameItem);
    if (!ask_preset_name(kGradientNameDialog, name, kNameLengthError)) return false;
  }
  {
    ResFileScope scope(gradient_library_refnum());
    if (!make_room_for(name, !playing)) return false;
  }
  // The record is had before the current gradient goes, so that short memory loses nothing.
  TbxHandle record = tbx_alloc_handle_clear(colour_table_gradient_bytes(count));
  if (!record) {
    error_alert(kOutOfMemoryAlert);
    return false;
  }
  pstring_copy(current_gradient_name(), name);
  GradientRecord* g = gradient_of(record);
  g->kind = kGradientColourTable;
  g->count = count;
  g->type = type;
  g->order = order;
  g->angle = angle;
  g->spirality = spirality;
  IPictureDatabase* pixels = c->current_pixels();
  if (row)
    pixels->pb_get(area.top, area.left, count, gradient_colours(g));
  else
    pixels->pb_get_column(area.top, area.left, count, gradient_colours(g));
  replace_current_gradient(record);
  ResFileScope scope(gradient_library_refnum());
  if (store_in_library(record, name)) return true;
  // Not in the library, the capture is still the gradient to fill with, and the palettes say so.
  show_current_gradient();
  return false;
}

bool capture_gradient_command() {
  PStr255 name = {};
  if (!capture_gradient_from_selection(name)) return false;
  // The name the gradient was stored under: refreshing the selector applies the cell it had
  // chosen before, which renames the current gradient.
  show_stored(name);
  record_pstring(kCaptureGradationOpcode, current_gradient_name());
  gradient_library_changed(true);
  return true;
}

void save_gradient_command() {
  GradientRecord* g = current_gradient_record();
  if (!g || gradient_library_refnum() == kNoResourceFile) return;
  PStr255 shown = {}, chosen = {};
  CStringSubstitution* strings = CStringSubstitution::Instance();
  if (!strings || !strings->Substitute(current_gradient_name(), shown) || shown[0] == 0)
    pstring_copy(shown, current_gradient_name());
  pstring_copy(chosen, shown);
  if (!ask_preset_name(kGradientNameDialog, chosen, kNameLengthError)) return;
  // A name left as it was shown keeps the built-in gradient's substitution marker.
  if (pstring_equal(chosen, shown)) pstring_copy(chosen, current_gradient_name());
  {
    ResFileScope scope(gradient_library_refnum());
    if (!make_room_for(chosen, true) || !store_in_library(gradient_state().current, chosen)) return;
  }
  mark_gradient_ramp_stale();
  show_stored(chosen);
  gradient_library_changed(true);
}

bool capture_gradation_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument) {
  PStr255 name = {};
  switch (mode) {
    case kScriptRegister:
      return register_script_command_name("capture_gradation", capture_gradation_handler) == 0 &&
             register_script_opcode(kCaptureGradationOpcode, capture_gradation_handler, kCaptureOpcodeFlags) == 0;
    case kScriptParse: {
      auto* cursor = static_cast<ScriptTextCursor*>(argument);
      if (!cursor || !script_parse_quoted_pstring(cursor, name, "capture_gradation")) return false;
      session_put_pstring_record(cursor->session ? cursor->session : session, kCaptureGradationOpcode, name);
      return true;
    }
    case kScriptPrint:
      if (!session_get_pstring_payload(session, header, name)) return false;
      script_print_path_line(name, [](const std::string& text) { return "capture_gradation " + text + "\n"; });
      return true;
    case kScriptPlay:
      if (!session_get_pstring_payload(session, header, name)) return false;
      // A capture that cannot be made leaves the script going.
      if (capture_gradient_from_selection(name)) {
        show_stored(name);
        record_pstring(kCaptureGradationOpcode, current_gradient_name());
      }
      return true;
    case kScriptDescribe:
      if (!header) return false;
      describe_script_data_block(kCaptureNameLabel, session_tell(session), header->length - kRecordHeaderBytes);
      return session_get_pstring_payload(session, header, name);
    default:
      return true;
  }
}
