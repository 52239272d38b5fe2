// Closing a document window: the save prompt, the tool's veto, the next current document, the
// disposal and the session record.
#include <cstring>
#include <string>

#include "app/dialogs/alerts.h"
#include "app/frame/app_services.h"
#include "app/frame/startup.h"
#include "app/graphics/cursor_registry.h"
#include "app/graphics/screen_geometry.h"
#include "app/text/text_conversions.h"
#include "commands/document_menus.h"
#include "content/current_nozzle.h"
#include "document/tree/canvas.h"
#include "document/tree/document_globals.h"
#include "effects/underpainting.h"
#include "files/save_flow.h"
#include "files/movies/movie_documents.h"
#include "files/movies/movie_frames.h"
#include "files/text_truncation.h"
#include "prefs/recent_files.h"
#include "QZCharset.h"
#include "scripts/script_controls.h"
#include "scripts/script_player.h"
#include "files/file_commands.h"
#include "scripts/session_script.h"
#include "tbx_alert.h"
#include "tbx_memory.h"
#include "tbx_resource.h"
#include "tbx_window.h"
#include "TbxEventRecord.h"
#include "TbxWindowRecord.h"
#include "tools/tool.h"
#include "tools/tool_stack.h"
#include "tools/tool_suspend_guard.h"
#include "win32_user.h"
#include "windows/BrslDocWindow.h"
#include "windows/BrslEditArea.h"
#include "windows/BrslWinEditArea.h"
#include "windows/document_lifecycle.h"
#include "windows/edit_area_registry.h"

namespace {

constexpr uint32_t kAlertTemplateType = fourcc("ALRT");
constexpr uint16_t kKeyDownEvent = 3;

// The alert's rectangle in the middle of the main monitor below the menu bar.
bool place_save_prompt() {
  TbxHandle t = tbx_find_resource(kAlertTemplateType, kSaveChangesAlert);
  if (!t || !*t) return false;
  tbx_lock_handle(t);
  const ShortRect monitor = main_monitor_rect(get_screen_geometry());
  const int16_t bar = tbx_menu_bar_height();
  auto* bounds = reinterpret_cast<ShortRect*>(*t);
  const int16_t width = static_cast<int16_t>(bounds->right - bounds->left);
  const int16_t height = static_cast<int16_t>(bounds->bottom - bounds->top);
  bounds->left = static_cast<int16_t>(monitor.left + ((monitor.right - monitor.left) - width) / 2);
  bounds->top = static_cast<int16_t>(monitor.top + bar + ((monitor.bottom - monitor.top) - bar - height) / 2);
  bounds->right = static_cast<int16_t>(bounds->left + width);
  bounds->bottom = static_cast<int16_t>(bounds->top + height);
  tbx_unlock_handle(t);
  return true;
}

}  // namespace

bool save_changes_alert_filter(TbxDialogPtr, TbxEventRecord* event, int16_t* item) {
  if (!event || event->what != kKeyDownEvent) return false;
  switch (static_cast<unsigned char>(event->message & 0xFF)) {
    case 3:
    case 13:
    case 'Y':
    case 'y':
      *item = kSaveChangesSave;
      return true;
    case 27:
    case 'C':
    case 'c':
      *item = kSaveChangesCancel;
      return true;
    case 'N':
    case 'n':
      *item = kSaveChangesDontSave;
      return true;
    default:
      return false;
  }
}

bool confirm_save_changes(canvas* c) {
  if (!c || !c->document_changed.changed) return true;
  if (c->brush_creator) return true;
  set_cursor_by_id(-1, 0);
  tbx_select_resource_file(startup_globals().applicationResourceFile);
  std::string name = c->file_name;
  truncate_middle_with_ellipsis(name, kSavePromptNameLength);
  unsigned char parameter[256] = {};
  string_to_pstring_mac(name, parameter);
  tbx_set_alert_params(parameter, nullptr, nullptr, nullptr);
  if (!place_save_prompt()) {
    alert_message_text("unable to issue an alert");
    return false;
  }
  set_cursor_by_id(-1, 0);
  const int16_t answer = run_modal_alert(tbx_alert_with_filter, kSaveChangesAlert, save_changes_alert_filter);
  switch (answer) {
    case kSaveChangesSave:
      if (!save_or_save_as(c, false, 1, true)) return false;
      add_recent_file(utf8_to_w(c->full_path()), utf8_to_w(c->file_name), c->window_bounds_text(), false);
      return true;
    case kSaveChangesCancel:
      return false;
    case -1:
      // The template's item list is missing: nothing was asked, so nothing may be lost.
      alert_message_text("unable to issue an alert");
      return false;
    default:
      return true;
  }
}

bool BrslDocWindow::Close(bool ask) {
  canvas* c = editArea ? editArea->GetCanvas() : nullptr;
  if (!c) return false;
  unsigned char name[256] = {};
  string_to_pstring_mac(c->file_name, name);
  const bool not_current = !editArea->IsCurrent();
  HWND native = NativeWindow();
  if (c->brush_creator && native && IsIconic(native)) {
    ShowWindow(native, SW_RESTORE);
    return false;
  }
  {
    ++tool_suspension_count();
    ToolSuspendGuard guard;
    if (!guard.suspend_tool(Vantyr::Brisal::Tools::kDocumentOperationCommand)) return false;
    photo_panel_resnapshot();
    // A movie's frames live in its file: nothing is asked, its frame is stored below. A played
    // close asks nothing either; one the person chooses while a script is paused asks as ever.
    if (!playback_running() && !c->frame_stack && ask && !confirm_save_changes(c)) return false;
    // The movie is stored and closed with its document, current or not. A frame that cannot be
    // stored would go with the window: it stays open after the alert, so the artist can save the
    // movie somewhere else.
    if (!close_document_movie(c)) return false;
    note_recent_file_closed(utf8_to_w(c->full_path()), c->window_bounds_text());
    const bool was_clone_source = clone_source == c;
    const bool need_next = (window && window->hilited) || editArea->IsCurrent();
    const bool hidden = (c->flags & kCloneSourceFlag) != 0;
    if (need_next) {
      BrslEditArea* next = nullptr;
      for (TbxWindowRecord* w = window ? window->nextWindow : nullptr; w && !next; w = w->nextWindow)
        if (BrslEditArea* area = edit_area_for_window(w); area && area->GetCanvas() &&
                                                          !(area->GetCanvas()->flags & kCloneSourceFlag))
          next = area;
      if (next) {
        if (BrslDocWindow* w = next->GetDocWindow()) w->BringForward();
        set_current_document(next->GetCanvas());
      } else {
        set_current_document(nullptr);
      }
    }
    // From here on the window object is gone.
    Dispose();
    if (!hidden) rebuild_document_menus();
    if (was_clone_source) {
      clone_source = nullptr;
      if (picture* nozzle = current_nozzle_picture()) set_current_nozzle(nozzle);
    }
  }
  if (not_current) record_pstring(kChangeFileOpcode, name);
  record_opcode(kCloseOpcode);
  return true;
}
