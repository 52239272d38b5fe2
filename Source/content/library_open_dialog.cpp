#include "content/library_open_dialog.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <string>

#include "app/dialogs/alerts.h"
#include "app/dialogs/file_choosing.h"
#include "app/files/file_references.h"
#include "app/files/resource_files.h"
#include "app/text/string_lists.h"
#include "commands/help_documents.h"
#include "content/item_library_file.h"
#include "files/file_paths.h"
#include "files/saved_sf_state.h"
#include "scripts/script_library_file.h"
#include "tbx_basics.h"
#include "tbx_file.h"
#include "tbx_resource.h"
#include "tbx_stdfile.h"
#include "resource_file.h"
#include "win32_user.h"

namespace {

constexpr int16_t kPromptList = 400;
constexpr int16_t kMessageList = 1;
constexpr int16_t kUntitledItem = 6;
constexpr int16_t kCannotOpenNewLibraryAlert = 19;
constexpr int16_t kOnlineLibrariesItem = 155;
constexpr int16_t kScriptLibraryKind = 4;

constexpr LibraryFileKind kLibraryFileKinds[] = {
    {1, {fourcc("KWPP"), 0}, 148},
    {2, {fourcc("KWPF"), 0}, 149},
    {3, {fourcc("KWBL"), fourcc("JPRE")}, 143},
    {4, {fourcc("J4SD"), fourcc("KWSE")}, 151},
    {5, {fourcc("PICD"), 0}, 144},
    {6, {fourcc("KWGZ"), fourcc("JPRE")}, 145},
    {7, {fourcc("KWWZ"), fourcc("JPRE")}, 152},
    {8, {fourcc("KWLZ"), fourcc("JPRE")}, 146},
    {9, {fourcc("PATL"), 0}, 150},
    {10, {fourcc("NOZL"), 0}, 147},
};

// A new library of each kind: its extension, file type, the prompt of its save dialog (string
// list 1) and whether the open dialog offers New for it.
struct NewLibraryKind {
  const char* extension;
  uint32_t file_type;
  int16_t prompt_item;
  bool offers_new;
};
constexpr NewLibraryKind kNewLibraryKinds[10] = {
    {".papers", fourcc("KWPP"), 141, false},   {".selections", fourcc("KWPF"), 142, true},
    {".BLK", fourcc("KWBL"), 204, false},      {".scripts", fourcc("J4SD"), 205, true},
    {".portfolio", fourcc("PICD"), 237, true}, {".GRD", fourcc("KWGZ"), 323, false},
    {".WEV", fourcc("KWWZ"), 322, false},      {".LIT", fourcc("KWLZ"), 321, true},
    {".patterns", fourcc("PATL"), 489, false}, {".nozzles", fourcc("NOZL"), 490, true},
};

const NewLibraryKind* new_library_kind(int16_t kind) {
  return kind >= 1 && kind <= 10 ? &kNewLibraryKinds[kind - 1] : nullptr;
}

bool is_data_file_kind(int16_t kind) { return kind == 4 || kind == 5 || kind == 9 || kind == 10; }

// How a file that records no type (a copy out of an archive or from another system, or of an
// older shipped library) shows itself by its contents to be a library of the kind. The resource
// libraries are resource files, whose openers find the kind's items in them (the paper library's
// tells when it has none); an item library's header carries the kind's signature, its own file
// type. A script library's directory carries no such mark, and its opener takes the form the
// file is read in from its name: one without its type stays refused.
bool contents_fit_kind(int16_t kind, const std::string& path) {
  if (kind == kScriptLibraryKind) return false;
  if (is_data_file_kind(kind)) {
    const LibraryFileKind* row = library_file_kind(kind);
    std::ifstream in(path, std::ios::binary);
    unsigned char word[4] = {};
    if (!row || !in.read(reinterpret_cast<char*>(word), sizeof word)) return false;
    const uint32_t signature = (uint32_t{word[0]} << 24) | (uint32_t{word[1]} << 16) |
                               (uint32_t{word[2]} << 8) | uint32_t{word[3]};
    return signature == row->file_types[0];
  }
  return plat::ResourceFile::peek_file_kind(path, nullptr, nullptr);
}

// A chosen file of no recorded type is let past the dialog's type check when its contents are
// those of the kind's libraries: its opener then takes it, or tells why not, as it does for the
// library it opens at start by name.
void pass_untyped_library_file(HWND dialog, int16_t kind, const char* path) {
  FileLocation chosen;
  uint8_t is_folder = 0;
  TbxFileInfo info;
  if (!path || file_spec_from_path(path, &chosen, &is_folder) != 0 || is_folder ||
      tbx_get_file_info(&chosen, &info) != kTbxNoErr || info.type != 0)
    return;
  TQZStringUTF8 on_disk;
  if (!path_from_folder_and_name(on_disk, chosen.volume, chosen.parentId, chosen.name) ||
      !contents_fit_kind(kind, on_disk.Bytes()))
    return;
  tbx_file_dialog_skip_existence_check(dialog);
}

FolderRef* remembered_folder(int16_t kind) {
  // The slot and the dialog's remembered folder share one layout: folder id, negated volume.
  static_assert(sizeof(SavedFolderSlot) == sizeof(FolderRef));
  return reinterpret_cast<FolderRef*>(SavedSFState::Instance()->Folder(kind));
}

bool same_location(const FileLocation& a, const FileLocation& b) {
  return a.volume == b.volume && a.parentId == b.parentId && a.name[0] == b.name[0] &&
         std::memcmp(a.name + 1, b.name + 1, a.name[0]) == 0;
}

// An item of the template, which lies in a child dialog of the chooser.
HWND template_item(HWND dialog, int id) {
  if (!dialog) return nullptr;
  if (HWND direct = GetDlgItem(dialog, id)) return direct;
  for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
    if (HWND item = GetDlgItem(child, id)) return item;
  return nullptr;
}

void follow_selection(LibraryOpenDialogState& s, const char* path) {
  FileLocation chosen;
  if (!path || file_spec_from_path(path, &chosen) != 0) return;
  s.selection = chosen;
  if (same_location(s.selection, s.last_selection)) return;
  s.last_selection = s.selection;
  if (HWND preview = template_item(s.dialog, kLibraryPreviewItem)) InvalidateRect(preview, nullptr, FALSE);
}

// A resource library is opened for writing, else for reading, with the current resource file
// kept.
int16_t open_new_resource_library(const FileLocation& made) {
  const int16_t previous = tbx_selected_resource_file();
  int16_t ref = open_resource_file(made.volume, made.parentId, made.name, 3);
  if (ref == kNoResourceFile) ref = open_resource_file(made.volume, made.parentId, made.name, 1);
  tbx_select_resource_file(previous);
  if (ref == kNoResourceFile) error_alert(kCannotOpenNewLibraryAlert);
  return ref;
}

}  // namespace

LibraryOpenDialogState& library_open_dialog_state() {
  static LibraryOpenDialogState state;
  return state;
}

const LibraryFileKind* library_file_kind(int16_t kind) {
  for (const LibraryFileKind& row : kLibraryFileKinds)
    if (row.kind == kind) return &row;
  return nullptr;
}

const char* new_library_extension(int16_t kind) {
  const NewLibraryKind* k = new_library_kind(kind);
  return k ? k->extension : nullptr;
}

INT_PTR library_open_dialog_hook(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  LibraryOpenDialogState& s = library_open_dialog_state();
  if (s.done) return 0;
  switch (message) {
    case WM_INITDIALOG: {
      s.dialog = dialog;
      s.last_selection = s.selection;
      const NewLibraryKind* k = new_library_kind(s.kind);
      if (k && !k->offers_new)
        if (HWND button = template_item(dialog, kLibraryNewButton))
          SetWindowPos(button, HWND_BOTTOM, 150, 148, 50, 14, SWP_HIDEWINDOW);
      return 0;
    }
    case WM_NOTIFY:
      switch (wparam) {
        case kTbxFileDialogSelection:
          follow_selection(s, reinterpret_cast<const char*>(lparam));
          return 0;
        case kTbxFileDialogFileOk:
          // The chooser's OK on a name: the dialog goes on to confirm it.
          pass_untyped_library_file(s.dialog ? s.dialog : dialog, s.kind,
                                    reinterpret_cast<const char*>(lparam));
          if (!s.pressing_ok) s.done = 1;
          return 0;
        case kTbxFileDialogCancel:
          s.done = 1;
          return 0;
        default:
          return 0;
      }
    case WM_COMMAND:
      switch (wparam) {
        case kLibraryOnlineButton:
          s.done = 1;
          s.other_pressed = 1;
          return 1;
        case kLibraryNewButton:
          s.done = 1;
          s.new_pressed = 1;
          return 1;
        case kLibraryNameField:
          // A name typed into the field is taken as it stands, also when no such file exists
          // yet, as OK pressed once.
          if (s.pressing_ok) return 0;
          s.pressing_ok = 1;
          tbx_file_dialog_skip_existence_check(s.dialog ? s.dialog : dialog);
          tbx_file_dialog_end(s.dialog ? s.dialog : dialog, true);
          s.pressing_ok = 0;
          return 0;
        default:
          return 0;
      }
    default:
      return 0;
  }
}

bool create_new_library_file(int16_t* volume, uint32_t* folder, unsigned char* name) {
  LibraryOpenDialogState& s = library_open_dialog_state();
  const NewLibraryKind* k = new_library_kind(s.kind);
  if (!k || !volume || !folder || !name) return false;
  unsigned char default_name[256] = {};
  get_indexed_pstring(default_name, kMessageList, kUntitledItem);
  const size_t extension = std::strlen(k->extension);
  const size_t length = std::min<size_t>(default_name[0] + extension, kTbxFileLocationNameMax);
  std::memcpy(default_name + 1 + default_name[0], k->extension, length - default_name[0]);
  default_name[0] = static_cast<unsigned char>(length);
  unsigned char prompt[256] = {};
  get_indexed_pstring(prompt, kMessageList, k->prompt_item);
  FileLocation made;
  if (!choose_save_file_spec(&made, prompt[0] ? prompt : nullptr, default_name, k->file_type, remembered_folder(s.kind)))
    return false;
  std::memcpy(name, made.name, static_cast<size_t>(made.name[0]) + 1);
  *volume = made.volume;
  *folder = made.parentId;
  if (s.kind == kScriptLibraryKind) {
    create_script_library_file(made.name, made.volume, made.parentId);
    return true;
  }
  if (is_data_file_kind(s.kind)) {
    create_item_library(made.name, made.volume, made.parentId, k->file_type);
    return true;
  }
  replace_with_new_resource_file(made.name, made.volume, made.parentId, k->file_type, kLibraryCreator);
  s.library = open_new_resource_library(made);
  return true;
}

bool choose_library_file(int16_t kind, int16_t* volume, uint32_t* folder, unsigned char* name) {
  const LibraryFileKind* row = library_file_kind(kind);
  if (!row || !volume || !folder || !name) return false;
  LibraryOpenDialogState& s = library_open_dialog_state();
  s = LibraryOpenDialogState{};
  s.kind = kind;
  s.data_file = is_data_file_kind(kind) ? 1 : 0;
  unsigned char prompt[256] = {};
  get_indexed_pstring(prompt, kPromptList, row->prompt_item);
  const int16_t type_count = row->file_types[1] ? 2 : 1;
  FileLocation chosen;
  uint32_t type = 0;
  const bool confirmed = choose_open_file_spec_with_hook(&chosen, &type, prompt[0] ? prompt : nullptr, type_count,
                                                         row->file_types, remembered_folder(kind), kLibraryOpenTemplate,
                                                         library_open_dialog_hook);
  if (s.other_pressed) {
    unsigned char address[256] = {};
    get_indexed_pstring(address, kPromptList, kOnlineLibrariesItem);
    if (address[0]) open_url_in_browser(std::string(reinterpret_cast<const char*>(address + 1), address[0]));
    return false;
  }
  if (s.new_pressed) {
    if (!create_new_library_file(volume, folder, name)) return false;
    // The callers open the library they are handed by its name: the dialog's own opening goes.
    if (s.library != kNoResourceFile) {
      tbx_close_resource_file(s.library);
      s.library = kNoResourceFile;
    }
    return true;
  }
  if (!confirmed) return false;
  *volume = chosen.volume;
  *folder = chosen.parentId;
  std::memcpy(name, chosen.name, sizeof chosen.name);
  return true;
}
