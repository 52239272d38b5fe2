/*
 * Settles what a script is called, by dialog or by date, and writes the name where the script is
 * stored. ask_stored_script_name runs ask_script_name again and again until the name is free,
 * already the script's own, or agreed for replacement. name_stored_script puts a name either on a
 * library row or on the resource of the session's first chunk. The background name comes from a
 * start time kept here, which reads as 0 until it is set.
 */
#include "scripts/script_naming.h"

#include "app/dialogs/alerts.h"
#include "app/dialogs/dialog_items.h"
#include "app/dialogs/dialog_services.h"
#include "app/text/string_lists.h"
#include "commands/menu_state.h"
#include "scripts/script_library.h"
#include "scripts/script_player.h"
#include "scripts/script_library_file.h"
#include "tbx_control.h"
#include "tbx_dialog.h"
#include "tbx_memory.h"
#include "tbx_resource.h"
#include "tbx_text.h"
#include "tbx_window.h"

namespace {

enum : int16_t { kOkItem = 1, kCancelItem = 2, kNameItem = 3 };
constexpr int16_t kSelectAllEnd = 32767;

uint32_t& background_start() {
  static uint32_t seconds = 0;
  return seconds;
}

std::string item_text(TbxDialogPtr dialog, int16_t item) {
  unsigned char text[256] = {};
  tbx_get_item_text(dialog_item_handle(dialog, item), text);
  // Byte 0 holds the length and the characters follow it, so nothing depends on a terminator.
  return std::string(reinterpret_cast<const char*>(text + 1), text[0]);
}

// Highlight 255 makes the button inactive and 0 makes it active, so this has to run again whenever
// the name item changes.
void dim_ok_while_empty(TbxDialogPtr dialog) {
  tbx_set_control_highlight(static_cast<TbxControlHandle>(dialog_item_handle(dialog, kOkItem)),
                            item_text(dialog, kNameItem).empty() ? 255 : 0);
}

}  // namespace

bool ask_script_name(std::string* name, const std::string& preset_name) {
  TbxDialogPtr dialog = new_dialog_centered(kScriptNameDialog, nullptr, kTbxInFront);
  if (!dialog) return false;
  OwnedDialog owner(dialog);
  ModalMenusScope modal;
  unsigned char preset[256] = {};
  if (preset_name.empty())
    get_indexed_pstring(preset, kScriptNameDefaultList, 1);
  else
    tbx_cstr_to_pstr(preset_name.substr(0, 255).c_str(), preset);
  tbx_set_item_text(dialog_item_handle(dialog, kNameItem), preset);
  // 32767 lies past the end of any text held here, so the whole preset is selected and typing
  // replaces it.
  tbx_select_item_text(dialog, kNameItem, 0, kSelectAllEnd);
  dim_ok_while_empty(dialog);
  tbx_show_window(dialog);
  draw_default_button_ring(dialog);
  for (;;) {
    int16_t item = 0;
    tbx_run_modal_dialog_step(nullptr, &item);
    if (item == kCancelItem) return false;
    if (item == kNameItem) dim_ok_while_empty(dialog);
    if (item != kOkItem) continue;
    const std::string text = item_text(dialog, kNameItem);
    if (text.empty()) continue;
    // 31 characters pass and 32 bring the alert; the dialog then stays open with the text as
    // typed.
    if (text.size() > kScriptNameLimit) {
      error_alert(kScriptNameTooLongMessage);
      continue;
    }
    *name = text;
    return true;
  }
}

namespace {

// Whether a playback is reading the stored script: it may not be replaced meanwhile.
bool being_played(int16_t id) {
  // The whole stack is searched, because the outer playbacks below a nested one still have to go
  // on reading their scripts.
  for (const PlaybackNode* node = playback_stack(); node; node = node->next)
    if (node->session && node->session->storage_kind == script_storage_kind && stored_script_id(node->session) == id)
      return true;
  return false;
}

}  // namespace

// After a refusal the dialog opens again with the preset, not the refused name. That name is
// already in *name, so its content counts only when this returns true.
bool ask_stored_script_name(std::string* name, int16_t own_id, const std::string& preset, int16_t* replaced) {
  if (replaced) *replaced = -1;
  for (;;) {
    if (!ask_script_name(name, preset)) return false;
    const int16_t existing = find_script_resource_by_name(*name);
    if (existing < 0 || existing == own_id) return true;
    if (being_played(existing)) {
      error_alert(kPlayingScriptNameMessage);
      continue;
    }
    if (show_alert(kReplaceScriptAlert) != 1) continue;
    if (replaced) *replaced = existing;
    else delete_stored_script(existing);
    return true;
  }
}

void name_stored_script(ScriptSession* session, const std::string& name) {
  if (session && session->storage_kind == kSessionInLibrary && session->library) {
    set_script_library_entry_name(session->library, session->item_index, name);
    return;
  }
  // A session whose first chunk is still pending has no resource to carry the name, so it is left
  // alone.
  if (!session || session->storage_kind != kSessionInChunks || (session->flags & kSessionFirstChunkPending)) return;
  const int16_t saved = tbx_selected_resource_file();
  tbx_select_resource_file(session->resource_file);
  const bool loading = tbx_resource_loading();
  // With loading off, the lookup gives a handle without reading the chunk's data; the earlier
  // setting is restored whether or not the chunk is found.
  tbx_set_resource_loading(0);
  TbxHandle first = tbx_find_resource_in_current_file(session->first_chunk_type, session->first_chunk_id);
  tbx_set_resource_loading(loading ? 1 : 0);
  unsigned char pname[256] = {};
  tbx_cstr_to_pstr(name.substr(0, 255).c_str(), pname);
  if (first) {
    tbx_set_resource_info(first, session->first_chunk_id, pname);
    tbx_mark_resource_changed(first);
    tbx_release_resource_memory(first);
  }
  tbx_select_resource_file(saved);
}

std::string make_date_time_name(uint32_t seconds) {
  unsigned char date[256] = {}, time[256] = {};
  tbx_date_text(seconds, 0, date);
  tbx_time_text(seconds, false, time);
  return std::string(reinterpret_cast<const char*>(date + 1), date[0]) + " " +
         std::string(reinterpret_cast<const char*>(time + 1), time[0]);
}

std::string background_session_name() { return make_date_time_name(background_start()); }

void set_background_session_start(uint32_t seconds) { background_start() = seconds; }
