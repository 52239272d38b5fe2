#include "tbx_stdfile.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "kernel_paths.h"
#include "module_resources.h"
#include "tbx_dialog_answers.h"
#include "tbx_event.h"
#include "tbx_file.h"
#include "tbx_file_internal.h"
#include "tbx_globals.h"
#include "TbxFileTypeEntry.h"
#include "TbxInitRecord.h"
#include "user_constants.h"
#include "win32_comdlg.h"
#include "win32_strings.h"

namespace {

namespace fs = std::filesystem;

// The answers a test queues name the chooser's OK and Cancel by the Toolbox numbers.
constexpr int16_t kOk = 1;
constexpr int16_t kCancel = 2;
constexpr uint32_t kAnyType = fourcc("????");
// Room for the chosen path, in UTF-16 units.
constexpr DWORD kPathUnits = 1024;
// Posted to the chooser's child dialog: the next queued answer is due.
constexpr UINT kMsgApplyQueuedAnswer = WM_APP + 0x3A1;
// The chooser's child dialog looks for windows behind it that need drawing this often.
constexpr UINT_PTR kUpdateTimer = 0x3A2;
constexpr UINT kUpdateTimerMs = 40;
// At most this many update events in one look: a window that asks to be drawn again while it is
// drawn cannot hold the chooser up.
constexpr int kUpdatesPerLook = 64;

struct Request {
  const char* kind = "open";
  bool save = false;
  std::string prompt;
  std::string default_name;
  std::vector<uint32_t> types;
  int16_t template_id = 0;
  TbxFileDialogProc proc = nullptr;
  TbxUpdateProc update = nullptr;
};

struct StdFileState {
  std::vector<uint32_t> save_types;
  std::vector<uint32_t> dialog_types;
  int16_t dialog_type_choice = -1;
};

StdFileState& sf() {
  static StdFileState s;
  return s;
}

// One dialog on the window layer's file chooser: the chooser's window (the handle the program's
// procedure is given), its child dialog with the template's controls, and what the run decided.
struct Running {
  const Request* request = nullptr;
  TbxFileReply* reply = nullptr;
  OPENFILENAMEW* record = nullptr;
  HWND native = nullptr;
  HWND child = nullptr;
  std::string shown;  // what the answer records name the dialog by
  std::string last_selection;
  int16_t type_index = -1;  // the chosen entry of the offered types, -1 all
  std::vector<uint32_t> offered;
  std::wstring default_extension;  // what a saved name without an extension gets
  bool end_ok = false;
  bool end_cancel = false;
  bool skip_existence = false;
  bool ended_by_procedure = false;
  bool confirmed = false;
  bool ended = false;
  bool answering = false;  // the OK being pressed is a queued answer's
};
Running* running = nullptr;
std::vector<Running*> running_dialogs;

Running* running_of(HWND dialog) {
  for (Running* r : running_dialogs)
    if (r->native == dialog && dialog) return r;
  return nullptr;
}

Running* running_of_child(HWND child) {
  for (Running* r : running_dialogs)
    if (r->child == child && child) return r;
  return nullptr;
}

std::string pstr(const unsigned char* p) { return p ? std::string(reinterpret_cast<const char*>(p + 1), p[0]) : std::string(); }

std::string current_folder() {
  char path[1024] = {};
  if (tbx_get_current_folder(path, sizeof path) == kTbxNoErr && path[0]) return path;
  std::error_code ec;
  return fs::current_path(ec).string();
}

// Where a file dialog opens: the current folder. One that is named but not there yet (a new
// account's documents folder) is made for a save when the folder it lies in is there, as the
// save would make it; otherwise the dialog opens in the nearest folder above it that is there,
// never in whatever folder the program was started from.
// The answer is a disk path (UTF-8), as the chooser takes it.
std::string dialog_start_folder(bool save) {
  const fs::path folder(plat::tbx_posix_path(current_folder().c_str()));
  std::error_code ec;
  if (fs::is_directory(folder, ec)) return folder.string();
  if (save && folder.has_parent_path() && fs::is_directory(folder.parent_path(), ec) &&
      fs::create_directory(folder, ec))
    return folder.string();
  for (fs::path up = folder.parent_path(); !up.empty(); up = up.parent_path()) {
    if (fs::is_directory(up, ec)) return up.string();
    if (up == up.root_path()) break;
  }
  return folder.string();
}

// The chooser and the disk name files in UTF-8; the program and the file layer take names in
// the system code page, so every path handed to them is converted, or a name with a letter
// outside ASCII would be read as other letters and the file saved under a name nobody chose.
std::string program_path(const std::string& disk_path) { return plat::tbx_native_path(disk_path); }

bool type_offered(const Request& r, uint32_t type) {
  if (r.types.empty()) return true;
  return std::any_of(r.types.begin(), r.types.end(), [&](uint32_t t) { return t == type || t == kAnyType; });
}

// Whether the path comes back from the program's code page as it was: a letter the code page
// lacks turns into '?', which names another file than the one chosen (and two such names the same
// one).
bool kept_by_code_page(const std::string& disk_path) { return plat::tbx_code_page_keeps(disk_path); }

// A folder whose letters the code page lacks reaches the program whole, but a file's own name is
// what the program shows and edits as text in its code page, so such a name is not taken.
bool name_in_code_page(const std::string& name) {
  const std::string held = plat::tbx_native_path(name);
  return held.empty() || held[0] != plat::kWholePathMark;
}

// Why the program cannot be handed the path, in words for the user; empty when the name itself is
// not at fault.
std::wstring refusal_reason(const std::string& path) {
  const fs::path p(path);
  if (!kept_by_code_page(p.filename().string()) || !name_in_code_page(p.filename().string()))
    return L"The file name holds letters that cannot be used in a file name here.\nUse a name in other letters.";
  if (!kept_by_code_page(p.parent_path().string()))
    return L"The folder's name holds letters that cannot be used here.\nChoose another folder.";
  if (program_path(p.filename().string()).size() > static_cast<size_t>(kTbxFileLocationNameMax))
    return L"The file name is too long.\nType a name of at most " + std::to_wstring(kTbxFileLocationNameMax) +
           L" letters.";
  return {};
}

// Fills the reply for the path; false when the dialog cannot accept it.
bool confirm(const Request& r, const std::string& path, TbxFileReply* reply) {
  *reply = TbxFileReply{};
  if (path.empty() || !kept_by_code_page(path) || !name_in_code_page(fs::path(path).filename().string())) return false;
  const std::string named = program_path(path);
  FileLocation location;
  if (tbx_path_to_file_location(named.c_str(), &location, nullptr) != kTbxNoErr || location.name[0] == 0) return false;
  uint32_t type = 0;
  if (r.save) {
    const std::vector<uint32_t>& table = sf().dialog_types;
    const int16_t chosen = running ? running->type_index : -1;
    if (chosen >= 0 && chosen < static_cast<int16_t>(table.size())) type = table[static_cast<size_t>(chosen)];
    else type = sf().save_types.empty() ? 0 : sf().save_types.front();
  } else if (running && running->skip_existence) {
    running->skip_existence = false;
  } else {
    int16_t volume = 0;
    uint32_t folder_id = 0;
    unsigned char name[256];
    if (tbx_path_to_typed_file_location(named.c_str(), &type, &volume, &folder_id, name) != kTbxNoErr) return false;
    std::error_code ec;
    if (fs::is_directory(path, ec) || !type_offered(r, type)) return false;
  }
  reply->good = 1;
  reply->type = type;
  reply->workingFolder = tbx_open_working_folder(location.volume, location.parentId);
  std::memcpy(reply->name, location.name, location.name[0] + 1u);
  // The next dialog starts where this one ended.
  tbx_set_current_folder(program_path(fs::path(path).parent_path().string()).c_str());
  return true;
}

// The program's description of a type, or its four characters.
std::string type_description(uint32_t type) {
  if (type == kTbxAllFileTypes) return "All known files";
  if (type == kAnyType) return "All files";
  if (const TbxFileTypeEntry* table = tbx_file_types())
    for (const TbxFileTypeEntry* e = table; e->type != 0; ++e)
      if (e->type == type && e->description[0]) return std::string(e->description, strnlen(e->description, sizeof e->description));
  std::string code(4, ' ');
  for (int i = 0; i < 4; ++i) code[static_cast<size_t>(i)] = static_cast<char>(type >> (24 - 8 * i));
  return code;
}

const TbxFileTypeEntry* type_entry(uint32_t type) {
  if (type != kAnyType && type != kTbxAllFileTypes)
    if (const TbxFileTypeEntry* table = tbx_file_types())
      for (const TbxFileTypeEntry* e = table; e->type != 0; ++e)
        if (e->type == type && e->extension[0]) return e;
  return nullptr;
}

std::wstring lower_wide(const char* text, size_t size) {
  std::string s(text, strnlen(text, size));
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return plat::widen(s);
}

// The extension a saved name of the type is given; none for a type without one.
std::wstring extension_of(uint32_t type) {
  const TbxFileTypeEntry* e = type_entry(type);
  return e ? lower_wide(e->extension, sizeof e->extension) : std::wstring();
}

// The chooser lists a type's files by the extension the program's type table gives it and by
// its alternative name, which the type is also known by (a library New named "Untitled.papers");
// a type without an extension lists every file (the choice is checked against the type when it
// is made).
std::wstring pattern_of(uint32_t type) {
  const TbxFileTypeEntry* e = type_entry(type);
  if (!e) return L"*.*";
  std::wstring pattern = L"*." + extension_of(type);
  const std::wstring alternative = lower_wide(e->alternativeName, sizeof e->alternativeName);
  if (!alternative.empty() && alternative != extension_of(type)) pattern += L";*." + alternative;
  return pattern;
}

// The types the dialog's type box offers after its first entry, which lists them all: the
// program's type table when it has several entries (or one, for a save), else the types asked.
std::vector<uint32_t> offered_types(const Request& r) {
  const std::vector<uint32_t>& table = sf().dialog_types;
  if (table.size() > 1 || (r.save && !table.empty())) return table;
  return r.save ? sf().save_types : r.types;
}

// An open dialog of several types lists an entry of every one of them first. A dialog of one type
// offers just that type, for an "all known files" entry would promise more than it lists; a save
// offers only the types it can write, one each, since a file is saved as one type: its entries
// are the program's table in order, so the n-th entry is the table's n-th type. A dialog given no
// types keeps the one entry that lists every file.
bool lists_every_type(const Request& r, const std::vector<uint32_t>& offered) {
  return offered.empty() || (!r.save && offered.size() != 1);
}

// The filter index (from 1) of the entry of offered type index (-1 the entry of every type).
int filter_index_of(const Request& r, const std::vector<uint32_t>& offered, int index) {
  const int first = lists_every_type(r, offered) ? 2 : 1;
  return std::clamp(index + first, 1, static_cast<int>(offered.size()) + first - 1);
}
int type_index_of(const Request& r, const std::vector<uint32_t>& offered, int filter_index) {
  return filter_index - (lists_every_type(r, offered) ? 2 : 1);
}

// The chooser's filter list: label and patterns of each entry, each ended by a zero, the list
// by a second one.
std::wstring filter_list(const Request& r, const std::vector<uint32_t>& offered) {
  std::vector<std::wstring> patterns;
  for (uint32_t t : offered) {
    std::wstring p = pattern_of(t);
    if (std::find(patterns.begin(), patterns.end(), p) == patterns.end()) patterns.push_back(p);
  }
  std::wstring all;
  if (patterns.empty() || std::find(patterns.begin(), patterns.end(), L"*.*") != patterns.end()) {
    all = L"*.*";
  } else {
    for (const auto& p : patterns) all += (all.empty() ? L"" : L";") + p;
  }
  std::wstring list;
  if (lists_every_type(r, offered)) list = plat::widen(type_description(kTbxAllFileTypes)) + L'\0' + all + L'\0';
  for (uint32_t t : offered) {
    std::wstring p = t == kTbxAllFileTypes ? all : pattern_of(t);
    list += plat::widen(type_description(t)) + L" (" + p + L")" + L'\0' + p + L'\0';
  }
  return list + L'\0';
}

// The extension of the chosen entry of the offered types, for a saved name typed without one;
// none for the first entry (every type) or a type without an extension.
std::wstring extension_for(const std::vector<uint32_t>& offered, int index) {
  if (index < 0 || index >= static_cast<int>(offered.size())) return L"";
  return extension_of(offered[static_cast<size_t>(index)]);
}

void choose_default_extension(Running& s) {
  if (!s.request->save) return;
  s.default_extension = extension_for(s.offered, s.type_index);
  s.record->lpstrDefExt = s.default_extension.empty() ? nullptr : s.default_extension.c_str();
}

// The controls of the program's dialog template (a dialog resource of its module) as the
// chooser's child dialog; OK and Cancel are the chooser's own.
std::optional<plat::DialogTemplate> template_items(int16_t template_id) {
  if (!template_id) return std::nullopt;
  TbxInitRecord* init = tbx_init_record();
  // The program's dialog layouts are localised: its language library holds them, the program
  // module the rest.
  std::optional<plat::DialogTemplate> t;
  if (init && init->localisationInstance)
    t = plat::find_dialog_template(init->localisationInstance, MAKEINTRESOURCEA(template_id));
  if (!t) t = plat::find_dialog_template(init ? init->programInstance : nullptr, MAKEINTRESOURCEA(template_id));
  if (!t) return std::nullopt;
  std::erase_if(t->items, [](const plat::DialogTemplate::Item& c) { return c.id == IDOK || c.id == IDCANCEL; });
  return t;
}

// Tells the procedure; its answer (TRUE refuses an OK).
INT_PTR notify(const Request& r, UINT code, const std::string* path) {
  if (!r.proc || !running) return FALSE;
  const std::string named = path ? program_path(*path) : std::string();
  return r.proc(running->native, WM_NOTIFY, code, path ? reinterpret_cast<LPARAM>(named.c_str()) : 0);
}

void press(Running& s, int id) {
  if (!s.native || !IsWindow(s.native)) return;
  if (id == IDCANCEL) s.ended = true;
  SendMessageW(s.native, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(s.native, id)));
}

std::wstring name_field(const Running& s) {
  wchar_t text[kPathUnits] = {};
  GetDlgItemTextW(s.native, edt1, text, kPathUnits);
  return text;
}

void set_name_field(Running& s, const std::wstring& name) { SetDlgItemTextW(s.native, edt1, name.c_str()); }

// The file the name field names now, when it is one that exists.
void forward_selection(Running& s) {
  wchar_t path[kPathUnits] = {};
  SendMessageW(s.native, CDM_GETFILEPATH, kPathUnits, reinterpret_cast<LPARAM>(path));
  const std::string chosen = plat::path_from_wide(path);
  std::error_code ec;
  if (chosen.empty() || !fs::is_regular_file(chosen, ec) || chosen == s.last_selection) return;
  s.last_selection = chosen;
  notify(*s.request, kTbxFileDialogSelection, &chosen);
}

// The chooser's OK on a name: the procedure may keep the dialog up, then the reply is filled.
bool accept(Running& s) {
  const Request& r = *s.request;
  const std::string path = plat::path_from_wide(s.record->lpstrFile);
  if (notify(r, kTbxFileDialogFileOk, &path)) return false;
  if (confirm(r, path, s.reply)) {
    s.confirmed = s.ended = true;
    return true;
  }
  if (!r.save) s.record->Flags |= OFN_FILEMUSTEXIST;
  std::wstring reason = refusal_reason(path);
  if (reason.empty()) reason = L"This file cannot be used here.";
  if (s.answering)
    tbx::unexpected_modal(r.kind, r.template_id,
                          "the dialog does not accept \"" + path + "\": " + plat::path_from_wide(reason.c_str()));
  wchar_t title[256] = {};
  GetWindowTextW(s.native, title, 256);
  MessageBoxW(s.native, (plat::wide_from_path(path) + L"\n" + reason).c_str(), title, MB_OK | MB_ICONWARNING);
  return false;
}

// A press of a template control: the program's procedure decides, and may end the dialog.
void template_command(Running& s, int id) {
  const Request& r = *s.request;
  if (r.proc && r.proc(s.native, WM_COMMAND, static_cast<WPARAM>(id), 0)) {
    s.ended_by_procedure = true;
    press(s, IDCANCEL);
    return;
  }
  if (s.end_cancel) {
    press(s, IDCANCEL);
  } else if (s.end_ok) {
    s.end_ok = false;
    press(s, IDOK);
  }
}

void ask_next_answer(Running& s) {
  if (!s.ended && s.child) PostMessageW(s.child, kMsgApplyQueuedAnswer, 0, 0);
}

// Without a person the queued answers drive the chooser as a person would: the type chosen,
// the path typed into the name field and OK, Cancel, or a template control pressed.
void apply_queued_answer(Running& s) {
  const Request& r = *s.request;
  tbx::ModalAnswer answer;
  if (!tbx::take_answer(r.kind, r.template_id, s.shown, &answer)) {
    // A test may answer the chooser itself; otherwise nobody ever will.
    if (tbx::unattended() && plat::common_dialog_answers().pending() == 0) tbx::unexpected_modal(r.kind, r.template_id, s.shown);
    return;
  }
  if (answer.item == kTbxFileDialogTypeControl) {
    // The answer names a type of the offered ones; the box's entry is found as the dialog's own.
    const int entry = filter_index_of(r, s.offered, std::atoi(answer.path.c_str())) - 1;
    SendDlgItemMessageW(s.native, cmb1, CB_SETCURSEL, static_cast<WPARAM>(entry), 0);
    SendMessageW(s.native, WM_COMMAND, MAKEWPARAM(cmb1, CBN_SELCHANGE), reinterpret_cast<LPARAM>(GetDlgItem(s.native, cmb1)));
  } else if (answer.item == kOk) {
    std::error_code ec;
    const bool there = fs::exists(answer.path, ec);
    if (fs::is_directory(answer.path, ec) || (!r.save && !s.skip_existence && !there))
      tbx::unexpected_modal(r.kind, r.template_id, "the dialog does not accept \"" + answer.path + "\"");
    set_name_field(s, plat::wide_from_path(answer.path));
    s.last_selection = answer.path;
    notify(r, kTbxFileDialogSelection, &answer.path);
    s.answering = true;
    press(s, IDOK);
    s.answering = false;
  } else if (answer.item == kCancel) {
    press(s, IDCANCEL);
  } else {
    template_command(s, answer.item);
  }
  ask_next_answer(s);
}

// The chooser's own loop is the window layer's, which never asks for the Toolbox windows'
// update events: the windows behind it are drawn from here, as the main loop would draw them.
void draw_windows_behind(const Running& s) {
  if (!s.request->update) return;
  TbxEventRecord event;
  for (int n = 0; n < kUpdatesPerLook && tbx::pending_update_event(&event); ++n)
    tbx::draw_update_behind(s.request->update, event);
}

UINT_PTR chooser_hook(HWND child, UINT message, WPARAM wparam, LPARAM lparam) {
  Running* s = running_of_child(child);
  if (message == WM_INITDIALOG) {
    s = reinterpret_cast<Running*>(reinterpret_cast<OPENFILENAMEW*>(lparam)->lCustData);
    s->child = child;
    s->native = GetParent(child);
    if (s->request->proc) s->request->proc(s->native, WM_INITDIALOG, 0, 0);
    if (s->request->update) SetTimer(child, kUpdateTimer, kUpdateTimerMs, nullptr);
    return TRUE;
  }
  if (!s) return 0;
  switch (message) {
    case WM_NOTIFY:
      switch (reinterpret_cast<NMHDR*>(lparam)->code) {
        case CDN_INITDONE:
          notify(*s->request, kTbxFileDialogReady, nullptr);
          draw_windows_behind(*s);
          ask_next_answer(*s);
          return 0;
        case CDN_SELCHANGE:
          forward_selection(*s);
          return 0;
        case CDN_TYPECHANGE:
          s->type_index = static_cast<int16_t>(type_index_of(*s->request, s->offered, static_cast<int>(s->record->nFilterIndex)));
          choose_default_extension(*s);
          notify(*s->request, kTbxFileDialogTypeChange, nullptr);
          return 0;
        case CDN_FILEOK: {
          const bool refuse = !accept(*s);
          SetWindowLongPtrW(child, DWLP_MSGRESULT, refuse ? 1 : 0);
          return refuse ? 1 : 0;
        }
        default:
          return 0;
      }
    case WM_COMMAND:
      if (HIWORD(wparam) == BN_CLICKED) template_command(*s, LOWORD(wparam));
      return 0;
    case WM_DRAWITEM:
      // The template's owner-drawn items are the program's to draw.
      return s->request->proc ? static_cast<UINT_PTR>(s->request->proc(s->native, WM_DRAWITEM, wparam, lparam)) : 0;
    case kMsgApplyQueuedAnswer:
      apply_queued_answer(*s);
      return TRUE;
    case WM_TIMER:
      if (wparam != kUpdateTimer) return 0;
      draw_windows_behind(*s);
      return TRUE;
    case WM_DESTROY:
      KillTimer(child, kUpdateTimer);
      return 0;
    default:
      return 0;
  }
}

void run(const Request& asked, TbxFileReply* reply) {
  if (!reply) return;
  Request r = asked;
  if (!r.update) r.update = tbx_modal_update_proc();
  *reply = TbxFileReply{};
  Running state;
  state.request = &r;
  state.reply = reply;
  state.shown = r.prompt + (r.default_name.empty() ? "" : "\n" + r.default_name);
  state.type_index = sf().dialog_types.size() > 1 || r.save ? sf().dialog_type_choice : -1;
  // A save of its own types, without the program's type table, saves as the first of them.
  if (r.save && sf().dialog_types.empty() && !sf().save_types.empty()) state.type_index = 0;
  Running* outer = running;
  running = &state;
  running_dialogs.push_back(&state);
  auto finish = [&] {
    running_dialogs.erase(std::remove(running_dialogs.begin(), running_dialogs.end(), &state), running_dialogs.end());
    running = outer;
  };
  try {
    const std::vector<uint32_t> offered = offered_types(r);
    const std::wstring filters = filter_list(r, offered);
    if (!lists_every_type(r, offered) && state.type_index < 0) state.type_index = 0;
    std::vector<wchar_t> file(kPathUnits, 0);
    const std::wstring name = plat::widen(r.default_name);
    std::copy_n(name.begin(), std::min<size_t>(name.size(), kPathUnits - 1), file.begin());
    const std::wstring folder = plat::wide_from_path(dialog_start_folder(r.save));
    const std::wstring title = plat::widen(r.prompt);
    std::optional<plat::DialogTemplate> items = template_items(r.template_id);
    OPENFILENAMEW ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = GetActiveWindow();
    ofn.lpstrFilter = filters.c_str();
    ofn.nFilterIndex = static_cast<DWORD>(filter_index_of(r, offered, state.type_index));
    ofn.lpstrFile = file.data();
    ofn.nMaxFile = kPathUnits;
    ofn.lpstrInitialDir = folder.c_str();
    ofn.lpstrTitle = title.empty() ? nullptr : title.c_str();
    // A save goes into a folder that is there (the one it starts in is made before it shows, see
    // dialog_start_folder): a path typed into a folder that is not is refused, never made. It
    // asks before it names a file that exists, as a put-file dialog does, since every caller
    // replaces the file it is given; a read-only one is refused, for the user locked it.
    ofn.Flags = OFN_EXPLORER | OFN_ENABLEHOOK | OFN_ENABLESIZING | OFN_HIDEREADONLY | OFN_NOCHANGEDIR |
                OFN_PATHMUSTEXIST | (r.save ? OFN_OVERWRITEPROMPT | OFN_NOREADONLYRETURN : OFN_FILEMUSTEXIST);
    if (items) {
      ofn.Flags |= OFN_ENABLETEMPLATEHANDLE;
      ofn.hInstance = reinterpret_cast<HINSTANCE>(&*items);
    }
    ofn.lCustData = reinterpret_cast<LPARAM>(&state);
    ofn.lpfnHook = chooser_hook;
    state.record = &ofn;
    state.offered = offered;
    choose_default_extension(state);
    const BOOL chosen = r.save ? GetSaveFileNameW(&ofn) : GetOpenFileNameW(&ofn);
    if (!chosen || !state.confirmed) {
      *reply = TbxFileReply{};
      if (!state.ended_by_procedure && !state.end_cancel) notify(r, kTbxFileDialogCancel, nullptr);
    }
  } catch (...) {
    finish();
    throw;
  }
  finish();
}

}  // namespace

void tbx_set_save_file_types(int16_t count, const uint32_t* types) {
  sf().save_types.assign(types, types + (types && count > 0 ? count : 0));
}

void tbx_set_file_dialog_types(int16_t count, int16_t chosen, const uint32_t* table) {
  sf().dialog_types.assign(table, table + (table && count > 0 ? count : 0));
  sf().dialog_type_choice = chosen;
}

void tbx_choose_file(int16_t, int16_t, const unsigned char* prompt, void*, int16_t type_count,
                     const uint32_t* types, TbxUpdateProc update, TbxFileReply* reply) {
  Request r;
  r.prompt = pstr(prompt);
  r.update = update;
  if (types && type_count > 0) r.types.assign(types, types + type_count);
  run(r, reply);
}

void tbx_choose_save_file(int16_t, int16_t, const unsigned char* prompt, const unsigned char* default_name,
                          TbxUpdateProc update, TbxFileReply* reply) {
  Request r;
  r.update = update;
  r.kind = "save";
  r.save = true;
  r.prompt = pstr(prompt);
  r.default_name = pstr(default_name);
  run(r, reply);
}

void tbx_choose_file_with_hook(int16_t, int16_t, const unsigned char* prompt, int16_t type_count,
                               const uint32_t* types, int16_t template_id, TbxFileDialogProc proc,
                               TbxFileReply* reply) {
  Request r;
  r.prompt = pstr(prompt);
  if (types && type_count > 0) r.types.assign(types, types + type_count);
  r.template_id = template_id;
  r.proc = proc;
  run(r, reply);
}

void tbx_standard_get_file(ShortPoint, const unsigned char* prompt, void*, int16_t type_count,
                           const uint32_t* types, TbxFileReply* reply, int16_t template_id, TbxFileDialogProc hook) {
  Request r;
  r.prompt = pstr(prompt);
  if (types && type_count > 0) r.types.assign(types, types + type_count);
  // A single chosen entry of the dialog's type choice narrows the list to it (unless it lists all).
  if (sf().dialog_type_choice >= 0 && sf().dialog_type_choice < static_cast<int16_t>(sf().dialog_types.size()) &&
      sf().dialog_types[static_cast<size_t>(sf().dialog_type_choice)] != kTbxAllFileTypes)
    r.types = {sf().dialog_types[static_cast<size_t>(sf().dialog_type_choice)]};
  r.template_id = template_id;
  r.proc = hook;
  run(r, reply);
}

void tbx_standard_put_file(ShortPoint, const unsigned char* prompt, const unsigned char* default_name,
                           TbxFileReply* reply, int16_t template_id, TbxFileDialogProc hook) {
  Request r;
  r.kind = "save";
  r.save = true;
  r.prompt = pstr(prompt);
  r.default_name = pstr(default_name);
  r.template_id = template_id;
  r.proc = hook;
  run(r, reply);
}

TbxResult tbx_choose_folder(const void*, TbxFileRef* out) {
  if (!out) return kTbxParamErr;
  tbx::ModalAnswer answer;
  const std::string shown = current_folder();
  if (!tbx::take_answer("folder", 0, shown, &answer)) {
    if (tbx::unattended()) tbx::unexpected_modal("folder", 0, shown);
    // A person chooses in the open dialog: the folder of the file chosen there.
    Request r;
    r.kind = "folder";
    r.prompt = "Choose a folder";
    TbxFileReply reply;
    run(r, &reply);
    if (!reply.good) return kTbxUserCanceledErr;
    answer.item = 1;
    answer.path = current_folder();
  }
  if (answer.item != 1) return kTbxUserCanceledErr;
  TbxResult result = tbx_path_to_folder_ref(answer.path.c_str(), out);
  if (result == kTbxNoErr) tbx_set_current_folder(answer.path.c_str());
  return result;
}

bool tbx_use_item_file_dialog() { return false; }

int16_t tbx_file_dialog_type_index(HWND dialog) {
  Running* r = running_of(dialog);
  return r ? r->type_index : -1;
}

bool tbx_file_dialog_name(HWND dialog, char* out, int32_t size) {
  Running* r = running_of(dialog);
  if (!r || !out || size <= 0) return false;
  // The name without the folder a typed path may hold.
  const std::string name = fs::path(plat::path_from_wide(name_field(*r).c_str())).filename().string();
  const size_t n = std::min<size_t>(name.size(), static_cast<size_t>(size - 1));
  std::memcpy(out, name.data(), n);
  out[n] = 0;
  return true;
}

void tbx_file_dialog_set_name(HWND dialog, const char* name) {
  if (Running* r = running_of(dialog)) set_name_field(*r, plat::wide_from_path(name ? name : ""));
}

// The template's controls are in the chooser's child dialog, by their command numbers.
namespace {
HWND template_control(HWND dialog, uint32_t command) {
  Running* r = running_of(dialog);
  return r && r->child ? GetDlgItem(r->child, static_cast<int>(command)) : nullptr;
}
}  // namespace

int16_t tbx_file_dialog_item_value(HWND dialog, uint32_t command) {
  HWND control = template_control(dialog, command);
  return control ? static_cast<int16_t>(SendMessageW(control, BM_GETCHECK, 0, 0)) : 0;
}

void tbx_file_dialog_set_item_value(HWND dialog, uint32_t command, int16_t value) {
  if (HWND control = template_control(dialog, command)) SendMessageW(control, BM_SETCHECK, static_cast<WPARAM>(value), 0);
}

void tbx_file_dialog_enable_item(HWND dialog, uint32_t command, bool enabled) {
  if (HWND control = template_control(dialog, command)) EnableWindow(control, enabled ? TRUE : FALSE);
}

void tbx_file_dialog_show_item(HWND dialog, uint32_t command, bool shown) {
  if (HWND control = template_control(dialog, command)) ShowWindow(control, shown ? SW_SHOW : SW_HIDE);
}

void tbx_file_dialog_size_item(HWND dialog, uint32_t command, int16_t width, int16_t height) {
  if (HWND control = template_control(dialog, command))
    SetWindowPos(control, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void tbx_file_dialog_invalidate_item(HWND dialog, uint32_t command) {
  if (HWND control = template_control(dialog, command)) InvalidateRect(control, nullptr, FALSE);
}

void tbx_file_dialog_set_item_text(HWND dialog, uint32_t command, const char* text) {
  if (HWND control = template_control(dialog, command)) SetWindowTextW(control, plat::widen(text ? text : "").c_str());
}

void tbx_file_dialog_end(HWND dialog, bool ok) {
  if (Running* r = running_of(dialog)) (ok ? r->end_ok : r->end_cancel) = true;
}

void tbx_file_dialog_skip_existence_check(HWND dialog) {
  Running* r = running_of(dialog);
  if (!r) return;
  r->skip_existence = true;
  if (r->record) r->record->Flags &= ~static_cast<DWORD>(OFN_FILEMUSTEXIST);
}
