/*
 * Holds the application-level services around the frame: the tablet object, switching to and from
 * the background, the document named on the command line, palette placement, window redraws, the
 * change_file script command and the palette mode listeners. The tablet and command-line states
 * live in function statics that the functions here share. Suspend and resume pass the switch on to
 * the tablet, the floating windows and the document highlights. Redraws go to the handler recorded
 * for the window.
 */
#include "app/frame/app_services.h"

#include <cstring>
#include <string>
#include <vector>

#include "app/frame/main_window.h"
#include "app/frame/main_window_handlers.h"
#include "app/frame/run_loop.h"
#include "app/frame/shutdown.h"
#include "app/graphics/screen_geometry.h"
#include "app/text/text_conversions.h"
#include "files/file_commands.h"
#include "Framework/DataSourceRegistry.h"
#include "paint/paint_automation.h"
#include "palettes/palette_help_tags.h"
#include "palettes/palette_list.h"
#include "palettes/palette_visibility.h"
#include "QZTablet.h"
#include "scripts/pstring_records.h"
#include "scripts/script_player.h"
#include "scripts/script_registry.h"
#include "scripts/script_text.h"
#include "scripts/session_script.h"
#include "scripts/session_paths.h"
#include "selection/private_clipboard.h"
#include "ShortRect.h"
#include "tbx_file.h"
#include "tbx_globals.h"
#include "tbx_memory.h"
#include "tbx_port.h"
#include "tbx_window.h"
#include "TbxAppFile.h"
#include "tbx_event.h"
#include "TbxEventRecord.h"
#include "TbxWindowRecord.h"
#include "win32_user.h"
#include "windows/BrslDocWindow.h"
#include "windows/BrslEditArea.h"
#include "windows/document_lifecycle.h"
#include "windows/edit_area_registry.h"

namespace {

// The object can exist without a tablet being connected, so presence is kept apart from the
// pointer.
struct TabletState {
  TWIN_QZTablet* tablet = nullptr;
  uint8_t present = 0;
};

TabletState& tablet_state() {
  static TabletState state;
  return state;
}

// taken marks the command line as used up, and result keeps the answer for later calls.
struct CommandLineState {
  bool taken = false;
  int32_t result = 0;
};

CommandLineState& command_line() {
  static CommandLineState state;
  return state;
}

// The two types order their sides differently: RECT runs left, top, right, bottom, ShortRect top,
// left, bottom, right. Each side is narrowed to 16 bits.
ShortRect short_rect_of(const RECT& r) {
  return ShortRect{static_cast<int16_t>(r.top), static_cast<int16_t>(r.left), static_cast<int16_t>(r.bottom),
                   static_cast<int16_t>(r.right)};
}

}  // namespace

bool create_tablet() {
  TabletState& s = tablet_state();
  s.present = 0;
  s.tablet = TQZTablet::Create(250, 10000);
  if (!s.tablet) tbx_exit_to_system();
  if (s.tablet->TabletPresent()) s.present = 1;
  // The tablet driver may leave the x87 control word changed.
  set_fpu_control_word(saved_fpu_control_word());
  return true;
}

// Clears the pointer and the flag too, so that app_suspend() and app_resume() skip the tablet and
// a second call does no harm.
void delete_tablet() {
  TabletState& s = tablet_state();
  delete s.tablet;
  s.tablet = nullptr;
  s.present = 0;
}

bool tablet_present() { return tablet_state().present != 0; }

TWIN_QZTablet* tablet_object() { return tablet_state().tablet; }

// Does nothing once shutdown is done. The highlight is taken off every window that has an edit
// area and a document window, not just the front one, while app_resume() gives it back to the
// front document alone.
void app_suspend() {
  if (run_loop_flags().shutdownDone) return;
  main_window_state().applicationActive = 0;
  if (TWIN_QZTablet* tablet = tablet_state().tablet) tablet->ApplicationToBackground();
  if (clipboard_export_pending) export_clipboard_to_system();
  automatic_cloning_flag() = 0;
  if (palettes_shown()) dismiss_palette_tooltip();
  set_floating_windows_active(false);
  for (TbxWindowRecord* w = tbx_front_window(); w; w = w->nextWindow)
    if (BrslEditArea* area = edit_area_for_window(w))
      if (BrslDocWindow* window = area->GetDocWindow()) window->SetHilited(false);
}

void app_resume(bool clipboard_changed) {
  main_window_state().applicationActive = 1;
  if (TWIN_QZTablet* tablet = tablet_state().tablet) tablet->ApplicationToForeground();
  if (clipboard_changed) update_edit_command_sources();
  set_floating_windows_active(true);
  if (BrslDocWindow* window = front_document_window()) window->SetHilited(true);
}

// Lets the next open_command_line_document() read the command line again.
void reset_command_line_document() {
  command_line().taken = false;
  command_line().result = 0;
}

int32_t open_command_line_document() {
  CommandLineState& c = command_line();
  if (c.taken) return c.result;
  // Set before any file is opened, so a call that comes in while the document is opening gets 0
  // and does not open it a second time.
  c.taken = true;
  c.result = 0;
  // The layer leaves out a document whose name lost letters on its way into the code page.
  const TbxInitRecord* init = tbx_init_record();
  for (const std::string& document : tbx_command_line_documents(init ? init->commandLine : nullptr)) {
    TbxFileReply reply;
    tell_document_not_found(document.c_str(), tbx_resolve_path(document.c_str(), &reply));
  }
  TbxHandle files = tbx_get_app_files();
  if (!files) return c.result;
  TbxAppFilesHeader header;
  TbxAppFile first;
  if (*files) {
    std::memcpy(&header, *files, sizeof header);
    if (header.count > 0) std::memcpy(&first, *files + sizeof header, sizeof first);
  }
  // The list is the program's copy: nothing else frees it.
  tbx_free_handle(files);
  c.result = header.count;
  if (header.count <= 0) return c.result;
  int16_t volume = 0;
  uint32_t folder = 0;
  tbx_get_open_file_location(first.workingFolder, &volume, &folder);
  // Only the first entry of the list is opened, in the folder its working-folder number resolves
  // to; the print message becomes the last argument. The outcome replaces the count as the
  // remembered result.
  c.result = open_document_file(first.name, volume, folder, header.message == kTbxAppFilesPrint);
  return c.result;
}

// Windows that need no move are left alone. The rectangle tested is the window's normal position,
// not its current outline, so a minimized palette is corrected as well.
void place_palette_windows_on_monitors() {
  const ScreenGeometry& geometry = get_screen_geometry();
  for (PaletteRecord* palette : palette_list()) {
    HWND window = palette->window ? tbx_get_native_window(palette->window) : nullptr;
    if (!window) continue;
    WINDOWPLACEMENT placement{};
    // Windows expects the structure's size to be filled in before the call.
    placement.length = sizeof placement;
    if (!GetWindowPlacement(window, &placement)) continue;
    ShortRect rect = short_rect_of(placement.rcNormalPosition);
    if (!move_rect_onto_monitor(geometry, rect)) continue;
    placement.rcNormalPosition = RECT{rect.left, rect.top, rect.right, rect.bottom};
    placement.flags = 0;
    // SetWindowPlacement also applies a show state, and the one just read does not tell that a
    // window is hidden. Taking it from the window's visibility keeps hidden palettes hidden.
    placement.showCmd = IsWindowVisible(window) ? SW_SHOW : SW_HIDE;
    SetWindowPlacement(window, &placement);
  }
}

void reposition_palette_windows(intptr_t, intptr_t, intptr_t) {
  // The geometry is refreshed first because the placement below reads the same object; otherwise
  // the palettes would be fitted to the old monitors.
  refresh_screen_geometry(get_screen_geometry());
  place_palette_windows_on_monitors();
}

// Builds the update event itself, with the window's address as its message, and calls the window's
// handler directly. Begin and end stay paired even when there is no handler.
void redraw_window_now(TbxWindowRecord* window) {
  if (!window) return;
  tbx_begin_window_redraw(window);
  tbx_set_current_port(&window->port);
  TbxEventRecord update;
  update.what = kTbxUpdateEvent;
  update.message = reinterpret_cast<uintptr_t>(window);
  WindowHandlerRecord* record = get_window_handlers(window);
  if (record && record->update) record->update(record, &update);
  tbx_end_window_redraw(window);
}

// Takes update events until none is left; one that carries no window also ends the loop.
void redraw_windows_waiting_for_updates() {
  TbxEventRecord update{};
  while (tbx_take_next_event(tbx_event_mask_of(kTbxUpdateEvent), &update)) {
    auto* window = reinterpret_cast<TbxWindowRecord*>(update.message);
    if (!window) break;
    redraw_window_now(window);
  }
}

// One function serves every stage of the command, and mode decides what argument means: in the
// parse stage it is the text cursor. Parsing turns text into a stored record; printing and playing
// read the name back from that record. The name buffer holds a length byte and up to 255
// characters.
bool change_file_command(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument) {
  unsigned char name[256] = {};
  switch (mode) {
    case kScriptRegister:
      register_script_command_name("change_file", change_file_command);
      register_script_opcode(kChangeFileOpcode, change_file_command, kChangeFileOpcodeFlags);
      return true;
    case kScriptParse: {
      auto* cursor = static_cast<ScriptTextCursor*>(argument);
      if (!cursor || !script_parse_quoted_pstring(cursor, name, "change_file")) return false;
      // The cursor's own session takes precedence; the one passed in serves when the cursor has
      // none.
      session_put_pstring_record(cursor->session ? cursor->session : session, kChangeFileOpcode, name);
      return true;
    }
    case kScriptPrint: {
      if (!session_get_pstring_payload(session, header, name)) return false;
      script_print_path_line(name, [](const std::string& text) { return "change_file " + text + "\n"; });
      return true;
    }
    case kScriptPlay: {
      if (!session_get_pstring_payload(session, header, name)) return false;
      {
        const std::string recorded(reinterpret_cast<const char*>(name + 1), name[0]);
        const std::string meant = played_document_name(recorded);
        // The name is rewritten only when the lookup changed it, so an unchanged one keeps its
        // recorded bytes. Both the switch and the new record below then use the resulting name.
        if (meant != recorded) string_to_pstring_mac(meant, name);
      }
      make_document_current_by_name(name);
      // Recording sessions note the document change whether or not the document is open.
      record_pstring(kChangeFileOpcode, name);
      return true;
    }
    case kScriptDescribe:
      // The name is the record's only parameter and has no limits to describe: pass it over.
      return session_get_pstring_payload(session, header, name);
    default:
      return false;
  }
}

using Vantyr::Brisal::Framework::IDataListener;
using Vantyr::Brisal::Framework::IDataSource;

// Takes ownership of the wrapped listener. Without a source it is never registered, but still
// deletes the listener at the end.
PaletteModeHandler::PaletteModeHandler(IDataSource* source, IDataListener* owned) : owned_(owned) {
  if (source) source->AddListener(this, false);
}

PaletteModeHandler::~PaletteModeHandler() {
  // Unregistering comes first, so that no change can be passed to the listener once it is deleted.
  if (IDataSource* source = GetSource()) source->RemoveListener(this);
  delete owned_;
}

void PaletteModeHandler::DataChanged(IDataSource* source) {
  if (owned_) owned_->DataChanged(source);
}

// Listens to the docked palettes' width, looked up by name as a source of long values.
PaletteModeVisibilityHandler::PaletteModeVisibilityHandler(IDataListener* owned)
    : PaletteModeHandler(Vantyr::Brisal::Framework::find_data_source<long>(kDockedPalettesWidthSource), owned) {}
