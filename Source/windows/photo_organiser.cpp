/*
 * Offers the open document to the organiser program as a JPEG. The menu item is enabled by the
 * same registry lookup that later supplies the program to start. The command builds a suggested
 * path, lets the name prompt and the replace alert settle it, saves under it and only then starts
 * the program; a cancelled prompt or a failed save ends the command before that. Saving borrows
 * the document's own folder, name and type for its duration.
 */
#include "windows/photo_organiser.h"

#include <algorithm>
#include <cstring>

#include "QZFile.h"
#include "QZStringUTF8.h"
#include "app/dialogs/alerts.h"
#include "app/dialogs/dialog_items.h"
#include "app/dialogs/dialog_services.h"
#include "app/graphics/cursor_registry.h"
#include "app/text/pstring_helpers.h"
#include "app/text/string_lists.h"
#include "commands/MenuItemUpdateRecord.h"
#include "commands/command_table.h"
#include "commands/menu_conditions.h"
#include "commands/menu_state.h"
#include "document/tree/DocFileInfo.h"
#include "document/tree/canvas.h"
#include "document/tree/document_globals.h"
#include "files/save_flow.h"
#include "tbx_alert.h"
#include "tbx_control.h"
#include "tbx_dialog.h"
#include "tbx_menu.h"
#include "tbx_window.h"
#include "win32_registry.h"
#include "win32_shell.h"

namespace {

constexpr int16_t kDocumentOpenCondition = 2;
constexpr int16_t kJpegFileType = 9;
constexpr DWORD kValueBytes = 260;
constexpr int16_t kOk = 1, kCancel = 2, kNameField = 3;
constexpr int16_t kSelectAll = 32767;

// Only a plain REG_SZ value counts. A registry string need not be stored with its terminator, so
// the length is bounded by the buffer; a value longer than 260 bytes makes the query fail and
// gives false, with out untouched.
bool read_string_value(HKEY key, const char* name, std::string& out) {
  char buffer[kValueBytes] = {};
  DWORD type = 0, size = kValueBytes;
  if (RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size) != ERROR_SUCCESS ||
      type != REG_SZ)
    return false;
  out.assign(buffer, strnlen(buffer, sizeof buffer));
  return true;
}

bool name_filter(TbxDialogPtr d, TbxEventRecord* e, int16_t* item) { return dialog_key_filter(e, d, item); }

}  // namespace

std::string find_photo_organiser_executable() {
  HKEY key = nullptr;
  if (RegOpenKeyA(HKEY_LOCAL_MACHINE, kPhotoOrganiserKey, &key) != ERROR_SUCCESS) return {};
  std::string directory, executable;
  // Both values must be present, and they are joined below as they stand: no separator is put
  // between them. The key is closed before the result is judged, so neither outcome leaves it
  // open.
  const bool found = read_string_value(key, "Directory", directory) && read_string_value(key, "Executable", executable);
  RegCloseKey(key);
  if (!found) return {};
  std::string path = directory + executable;
  if (path.size() > 1023) path.resize(1023);
  return path;
}

// The default update runs first; an item the record has disabled keeps what it set, as does this
// one while the main menus are off. The document condition is asked before the registry, which is
// therefore read only with a document open.
void update_send_to_organiser_item(const MenuItemUpdateRecord* record) {
  default_update_menu_item(record);
  if (!record || !record->enabled || main_menus_disabled()) return;
  TbxMenuHandle menu = tbx_find_menu(record->menu_id);
  if (!menu) return;
  if (query_menu_condition(kDocumentOpenCondition) && !find_photo_organiser_executable().empty())
    tbx_enable_menu_item(menu, record->item);
  else
    tbx_disable_menu_item(menu, record->item);
}

// Both strings start with a length byte. For ".jpg" n is 4, so the typed part may have 27 of the
// 31 characters. A name shorter than the extension is refused, as the extension could not be cut
// off it. The name is written only on OK, so a cancel leaves it as it was.
bool prompt_for_file_name(unsigned char* name, const unsigned char* extension) {
  const int16_t n = extension[0];
  if (n >= kOrganiserNameLimit || name[0] < n) return false;
  const int16_t room = static_cast<int16_t>(kOrganiserNameLimit - n);
  TbxDialogPtr d = new_dialog_centered(kOrganiserNameDialog, nullptr, kTbxInFront);
  if (!d) return false;
  unsigned char text[256] = {};
  pstr_from_bytes(pstr_bytes(name).substr(0, static_cast<size_t>(name[0] - n)), text);
  tbx_set_item_text(dialog_item_handle(d, kNameField), text);
  tbx_select_item_text(d, kNameField, 0, kSelectAll);
  set_cursor_by_id(-1, 0);
  tbx_show_window(d);
  draw_default_button_ring(d);
  disable_main_menus(true);
  bool confirmed = false;
  for (;;) {
    // Read on each pass so that OK is dimmed (highlight 255) while the field is empty; the test of
    // text[0] below refuses OK for an empty field as well.
    tbx_get_item_text(dialog_item_handle(d, kNameField), text);
    if (void* ok = dialog_item_handle(d, kOk))
      tbx_set_control_highlight(static_cast<TbxControlHandle>(ok), text[0] == 0 ? 255 : 0);
    int16_t item = 0;
    tbx_run_modal_dialog_step(name_filter, &item);
    if (item == kOk && text[0] != 0) {
      tbx_get_item_text(dialog_item_handle(d, kNameField), text);
      pstr_from_bytes(pstr_bytes(text) + pstr_bytes(extension), name);
      confirmed = true;
      break;
    }
    if (item == kCancel) break;
    if (item == kNameField && text[0] > room) {
      text[0] = static_cast<unsigned char>(room);
      tbx_set_item_text(dialog_item_handle(d, kNameField), text);
      tbx_select_item_text(d, kNameField, room, room);
    }
  }
  tbx_free_dialog(d);
  disable_main_menus(false);
  return confirmed;
}

bool choose_organiser_copy_name(std::string& path) {
  const std::string folder = TQZFile::JustPathFromPathName(TQZStringUTF8(path.c_str())).Bytes();
  unsigned char name[256] = {};
  pstr_from_bytes(path.substr(std::min(folder.size(), path.size())), name);
  static const unsigned char kExtension[] = "\x04.jpg";
  for (;;) {
    if (!prompt_for_file_name(name, kExtension)) return false;
    const std::string chosen = folder + pstr_bytes(name);
    TQZFile* file = TQZFile::Create(TQZStringUTF8(chosen.c_str()));
    // A file object that could not be made counts as no existing file. Cancel in the replace alert
    // goes round again, with the name just typed as the prompt's starting text.
    const bool exists = file && file->Exists();
    if (file) file->Dispose();
    if (!exists) break;
    unsigned char message[256] = {};
    get_indexed_pstring(message, kOrganiserTextList, kOrganiserReplaceText);
    tbx_set_alert_params(message, name, nullptr, nullptr);
    if (show_alert_style2(kOrganiserReplaceAlert) != kCancel) break;
  }
  path = folder + pstr_bytes(name);
  return true;
}

// The canvas is pointed at the copy for the length of the save: folder, name and type are taken
// first, as copies, and put back whatever the save answers. A document without file_info gets one
// that stays, with type 1 afterwards.
bool save_jpeg_copy_at_path(const std::string& path) {
  canvas* c = current_canvas;
  if (!c) return false;
  const int16_t type = c->file_info ? c->file_info->file_type : 1;
  const std::string name = c->file_name, folder = c->folder_path();
  if (!c->file_info) c->file_info = new DocFileInfo;
  c->set_folder_path(TQZFile::JustPathFromPathName(TQZStringUTF8(path.c_str())).Bytes());
  TQZFile* file = TQZFile::Create(TQZStringUTF8(path.c_str()));
  c->set_file_name(file ? file->GetName().Bytes() : path);
  if (file) file->Dispose();
  c->file_info->SetType(kJpegFileType);
  const int16_t result = save_document(c, 1, false, false, true);
  c->set_folder_path(folder);
  c->set_file_name(name);
  c->file_info->SetType(type);
  return result == 0;
}

void send_to_photo_organiser(CommandInvocation*) {
  canvas* c = current_canvas;
  if (!c) return;
  char pictures[MAX_PATH] = {};
  if (SHGetFolderPathA(nullptr, CSIDL_MYPICTURES, nullptr, SHGFP_TYPE_CURRENT, pictures) != S_OK) return;
  TQZFile* file = TQZFile::Create(TQZStringUTF8(c->file_name.c_str()));
  const std::string base = file ? file->GetNameWithoutExtension().Bytes() : c->file_name;
  if (file) file->Dispose();
  std::string path = std::string(pictures) + "/" + base + ".jpg";
  if (!choose_organiser_copy_name(path)) return;
  if (!save_jpeg_copy_at_path(path)) return;
  // Quoted, so that a path with blanks reaches the organiser as its one parameter.
  const std::string parameter = "\"" + path + "\"";
  ShellExecuteA(nullptr, "open", find_photo_organiser_executable().c_str(), parameter.c_str(), nullptr, 5);
}
