#include "tbx_stdfile.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "tbx_control.h"
#include "tbx_dialog.h"
#include "tbx_dialog_answers.h"
#include "tbx_draw.h"
#include "tbx_event.h"
#include "tbx_file.h"
#include "tbx_memory.h"
#include "tbx_menu.h"
#include "tbx_port.h"
#include "tbx_rect.h"
#include "tbx_resource.h"
#include "tbx_window.h"
#include "TbxFileTypeEntry.h"
#include "TbxInitRecord.h"
#include "module_resources.h"
#include "tbx_globals.h"
#include "user_constants.h"
#include "win32_strings.h"

namespace {

namespace fs = std::filesystem;

// The layer's own layout of the dialog; the template's items go below it.
enum : int16_t { kOk = 1, kCancel = 2, kPrompt = 3, kName = 4, kList = 5, kFolder = 6, kTypes = 7 };
constexpr int16_t kWidth = 420;
constexpr int16_t kListTop = 44;
constexpr int16_t kRowHeight = 16;
constexpr int16_t kRows = 10;
constexpr int16_t kScrollBarWidth = 16;
constexpr const char* kParentName = "..";
constexpr int16_t kBaseHeight = kListTop + kRows * kRowHeight + 96;
// The id of the type pop-up's menu (the layer's own, never installed in the bar).
constexpr int16_t kTypeMenuId = 32001;
constexpr uint32_t kAnyType = fourcc("????");
constexpr uint32_t kFolderType = fourcc("fold");

struct Entry {
  std::string name;
  bool folder = false;
};

struct Request {
  const char* kind = "open";
  bool save = false;
  ShortPoint where;
  std::string prompt;
  std::string default_name;
  std::vector<uint32_t> types;
  int16_t template_id = 0;
  TbxFileDialogProc proc = nullptr;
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

// The dialog being run (its list item is drawn from here).
struct Running {
  std::string folder;
  std::vector<Entry> entries;
  int16_t selected = -1;
  int16_t top = 0;
  uint32_t last_click = 0;
  TbxMenuHandle type_menu = nullptr;
  std::vector<uint32_t> offered;  // the pop-up's entries after "all"
  TbxDialogPtr dialog = nullptr;
  HWND native = nullptr;
  std::vector<std::pair<int16_t, uint32_t>> commands;  // template items and their numbers
  int16_t type_index = -1;  // the chosen entry of the type table, -1 all
  bool end_ok = false;
  bool end_cancel = false;
  bool skip_existence = false;
  int16_t scroll_item = 0;  // the list's scroll bar
};
Running* running = nullptr;
std::vector<Running*> running_dialogs;

Running* running_of(HWND dialog) {
  for (Running* r : running_dialogs)
    if (r->native == dialog) return r;
  return nullptr;
}

int16_t item_of_command(const Running& r, uint32_t command) {
  for (auto [item, number] : r.commands)
    if (number == command) return item;
  return 0;
}

std::string pstr(const unsigned char* p) { return p ? std::string(reinterpret_cast<const char*>(p + 1), p[0]) : std::string(); }

void to_pstr(const std::string& s, unsigned char* out) {
  size_t n = std::min<size_t>(s.size(), 255);
  out[0] = static_cast<unsigned char>(n);
  std::memcpy(out + 1, s.data(), n);
}

std::string current_folder() {
  char path[1024] = {};
  if (tbx_get_current_folder(path, sizeof path) == kTbxNoErr && path[0]) return path;
  std::error_code ec;
  return fs::current_path(ec).string();
}

bool type_offered(const Request& r, uint32_t type) {
  if (r.types.empty()) return true;
  return std::any_of(r.types.begin(), r.types.end(), [&](uint32_t t) { return t == type || t == kAnyType; });
}

std::vector<Entry> list_folder(const Request& r, const std::string& folder) {
  std::vector<Entry> out;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(folder, ec)) {
    std::string name = e.path().filename().string();
    if (name.empty() || name[0] == '.') continue;
    bool is_folder = e.is_directory(ec);
    if (!is_folder && !r.save) {
      uint32_t type = 0;
      int16_t volume = 0;
      uint32_t folder_id = 0;
      unsigned char n[256];
      if (tbx_path_to_typed_file_location(e.path().string().c_str(), &type, &volume, &folder_id, n) != kTbxNoErr ||
          !type_offered(r, type))
        continue;
    }
    out.push_back({name, is_folder});
  }
  std::sort(out.begin(), out.end(), [](const Entry& a, const Entry& b) { return a.name < b.name; });
  // The way up comes first, where there is one.
  const fs::path here(folder);
  if (here.has_relative_path()) out.insert(out.begin(), Entry{kParentName, true});
  return out;
}

// Fills the reply for the path; false when the dialog cannot accept it.
bool confirm(const Request& r, const std::string& path, TbxFileReply* reply) {
  *reply = TbxFileReply{};
  if (path.empty()) return false;
  if (r.save) {
    // A folder the dialog started in that is not there yet (the documents folder, on a new
    // account) is made now that something is saved in it.
    std::error_code made;
    fs::create_directories(fs::path(path).parent_path(), made);
  }
  FileLocation location;
  if (tbx_path_to_file_location(path.c_str(), &location, nullptr) != kTbxNoErr || location.name[0] == 0) return false;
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
    if (tbx_path_to_typed_file_location(path.c_str(), &type, &volume, &folder_id, name) != kTbxNoErr) return false;
    std::error_code ec;
    if (fs::is_directory(path, ec) || !type_offered(r, type)) return false;
  }
  reply->good = 1;
  reply->type = type;
  reply->workingFolder = tbx_open_working_folder(location.volume, location.parentId);
  std::memcpy(reply->name, location.name, location.name[0] + 1u);
  // The next dialog starts where this one ended.
  tbx_set_current_folder(fs::path(path).parent_path().string().c_str());
  return true;
}

void draw_list(TbxDialogPtr dialog, int16_t item) {
  ShortRect r;
  tbx_get_dialog_item(dialog, item, nullptr, nullptr, &r);
  tbx_erase_rect(&r);
  tbx_frame_rect(&r);
  if (!running) return;
  TbxFontInfo fi;
  tbx_get_font_info(&fi);
  for (int16_t row = 0; row < kRows; ++row) {
    int16_t i = static_cast<int16_t>(running->top + row);
    if (i >= static_cast<int16_t>(running->entries.size())) break;
    const Entry& e = running->entries[static_cast<size_t>(i)];
    ShortRect line{static_cast<int16_t>(r.top + 1 + row * kRowHeight), static_cast<int16_t>(r.left + 1),
                   static_cast<int16_t>(r.top + 1 + (row + 1) * kRowHeight), static_cast<int16_t>(r.right - 1)};
    std::string text = e.folder ? e.name + "/" : e.name;
    tbx_move_pen_to(static_cast<int16_t>(line.left + 4), static_cast<int16_t>(line.top + fi.ascent + 1));
    tbx_draw_text(text.data(), static_cast<int32_t>(text.size()));
    if (i == running->selected) tbx_invert_rect(&line);
  }
}

// Dialog units of the program's templates in pixels of the layer's interface font.
int16_t px_h(int32_t units) { return static_cast<int16_t>(units * 6 / 4); }
int16_t px_v(int32_t units) { return static_cast<int16_t>(units * 13 / 8); }

// Button styles of the template's controls.
constexpr uint32_t kButtonTypeMask = 0xF;
constexpr uint32_t kCheckBoxStyles[] = {2, 3, 5, 6};
constexpr uint32_t kRadioStyles[] = {4, 9};
constexpr uint32_t kGroupBoxStyle = 7;
constexpr uint32_t kVisibleStyle = 0x10000000;

uint8_t item_kind_of(const plat::DialogTemplate::Item& c) {
  std::string cls = plat::narrow(c.window_class);
  if (plat::iequals(cls, "BUTTON")) {
    uint32_t type = c.style & kButtonTypeMask;
    if (std::find(std::begin(kCheckBoxStyles), std::end(kCheckBoxStyles), type) != std::end(kCheckBoxStyles))
      return kTbxCheckItem;
    if (std::find(std::begin(kRadioStyles), std::end(kRadioStyles), type) != std::end(kRadioStyles))
      return kTbxRadioItem;
    if (type == kGroupBoxStyle) return kTbxStaticTextItem | kTbxItemDisabled;
    return kTbxButtonItem;
  }
  if (plat::iequals(cls, "EDIT")) return kTbxEditTextItem;
  if (plat::iequals(cls, "STATIC")) return kTbxStaticTextItem | kTbxItemDisabled;
  return kTbxUserItem | kTbxItemDisabled;
}

// The controls of the program's dialog template (a Win32 dialog resource of its module), below
// the layer's own items. Each keeps its command number, which presses hand the procedure.
void add_template_items(TbxDialogPtr dialog, int16_t template_id, int16_t* height,
                        std::vector<std::pair<int16_t, uint32_t>>* commands) {
  if (!template_id) return;
  TbxInitRecord* init = tbx_init_record();
  std::optional<plat::DialogTemplate> t =
      plat::find_dialog_template(init ? init->programInstance : nullptr, MAKEINTRESOURCEA(template_id));
  if (!t) return;
  int16_t bottom = *height;
  for (const auto& c : t->items) {
    // OK and Cancel are the layer's own; hidden controls stay out of view.
    if (c.id == 1 || c.id == 2 || !(c.style & kVisibleStyle)) continue;
    ShortRect rect{static_cast<int16_t>(*height + px_v(c.y)), px_h(c.x),
                   static_cast<int16_t>(*height + px_v(c.y + c.cy)), px_h(c.x + c.cx)};
    unsigned char text[256] = {};
    if (!c.text.is_number) to_pstr(plat::narrow(c.text.text), text);
    int16_t item = tbx::append_item(dialog, item_kind_of(c), rect, text);
    if (item) commands->push_back({item, c.id});
    bottom = std::max<int16_t>(bottom, static_cast<int16_t>(rect.bottom + 10));
  }
  *height = bottom;
}

// The program's description of a type, or its four characters.
std::string type_description(uint32_t type) {
  if (const TbxFileTypeEntry* table = tbx_file_types())
    for (const TbxFileTypeEntry* e = table; e->type != 0; ++e)
      if (e->type == type && e->description[0]) return std::string(e->description, strnlen(e->description, sizeof e->description));
  std::string code(4, ' ');
  for (int i = 0; i < 4; ++i) code[static_cast<size_t>(i)] = static_cast<char>(type >> (24 - 8 * i));
  return code;
}

TbxDialogPtr build(const Request& r, std::vector<std::pair<int16_t, uint32_t>>* commands) {
  int16_t height = kBaseHeight;
  ShortRect bounds{r.where.v, r.where.h, static_cast<int16_t>(r.where.v + height),
                   static_cast<int16_t>(r.where.h + kWidth)};
  TbxDialogPtr d = tbx::make_dialog(bounds, kTbxShadowBoxProc, nullptr, false, 0, nullptr, 0, kTbxInFront, 0);
  if (!d) return nullptr;
  static const unsigned char kOkTitle[] = "\x02OK";
  static const unsigned char kSaveTitle[] = "\x04Save";
  static const unsigned char kCancelTitle[] = "\x06" "Cancel";
  int16_t buttons = static_cast<int16_t>(kListTop + kRows * kRowHeight + 40);
  tbx::append_item(d, kTbxButtonItem, ShortRect{buttons, 330, static_cast<int16_t>(buttons + 20), 400},
                   r.save ? kSaveTitle : kOkTitle);
  tbx::append_item(d, kTbxButtonItem, ShortRect{buttons, 250, static_cast<int16_t>(buttons + 20), 320}, kCancelTitle);
  unsigned char text[256];
  to_pstr(r.prompt, text);
  tbx::append_item(d, kTbxStaticTextItem | kTbxItemDisabled, ShortRect{8, 12, 24, 408}, text);
  to_pstr(r.default_name, text);
  int16_t name_top = static_cast<int16_t>(kListTop + kRows * kRowHeight + 10);
  tbx::append_item(d, kTbxEditTextItem, ShortRect{name_top, 15, static_cast<int16_t>(name_top + 16), 405}, text);
  tbx::append_item(d, kTbxUserItem,
                   ShortRect{kListTop, 12, static_cast<int16_t>(kListTop + kRows * kRowHeight + 2), 408 - kScrollBarWidth},
                   nullptr);
  tbx_set_dialog_item(d, kList, kTbxUserItem, reinterpret_cast<void*>(&draw_list), nullptr);
  to_pstr(running ? running->folder : std::string(), text);
  tbx_truncate_text(text, 396);
  tbx::append_item(d, kTbxStaticTextItem | kTbxItemDisabled, ShortRect{26, 12, 42, 408}, text);
  int16_t types_top = static_cast<int16_t>(buttons + 28);
  static const unsigned char kNoTitle[1] = {0};
  tbx::append_item(d, kTbxControlItem, ShortRect{types_top, 15, static_cast<int16_t>(types_top + 20), 240}, kNoTitle,
                   kTbxPopupButtonProc);
  if (running) {
    static const unsigned char kMenuTitle[] = "\x05Types";
    static const unsigned char kAll[] = "\x0F" "All known files";
    running->type_menu = tbx_create_menu(kTypeMenuId, kMenuTitle);
    if (running->type_menu) {
      tbx_append_menu_item(running->type_menu, kAll);
      running->offered = r.save ? sf().save_types : r.types;
      for (uint32_t type : running->offered) {
        to_pstr(type_description(type), text);
        tbx_append_menu_item(running->type_menu, text);
      }
      tbx_native_popup_set_menu(d, kTypes, running->type_menu, 1);
    }
  }
  add_template_items(d, r.template_id, &height, commands);
  // The list's scroll bar comes last, so that the template's items keep their numbers.
  const int16_t scroll = tbx::append_item(
      d, kTbxControlItem,
      ShortRect{kListTop, 408 - kScrollBarWidth, static_cast<int16_t>(kListTop + kRows * kRowHeight + 2), 408}, kNoTitle,
      kTbxScrollBarProc);
  if (running) running->scroll_item = scroll;
  if (height != kBaseHeight) tbx_size_window(d, kWidth, height, false);
  return d;
}

std::string text_of_item(TbxDialogPtr d, int16_t item) {
  void* h = nullptr;
  tbx_get_dialog_item(d, item, nullptr, &h, nullptr);
  unsigned char t[256];
  tbx_get_item_text(h, t);
  return pstr(t);
}

// The scroll bar's range after the list changed: as many steps as rows that do not show.
void sync_scroll_bar(TbxDialogPtr d) {
  if (!running || !running->scroll_item) return;
  void* h = nullptr;
  tbx_get_dialog_item(d, running->scroll_item, nullptr, &h, nullptr);
  auto* bar = static_cast<TbxControlHandle>(h);
  if (!bar) return;
  const int32_t hidden_rows = static_cast<int32_t>(running->entries.size()) - kRows;
  tbx_set_control_max(bar, static_cast<int16_t>(std::clamp<int32_t>(hidden_rows, 0, INT16_MAX)));
  tbx_set_control_view_size(bar, kRows);
  tbx_set_control_value(bar, running->top);
}

// A press in the list's scroll bar: the dialog leaves the response to its program, so the arrows
// move the list by a row and the bar's pages by a page here (a dragged thumb has set its value).
void scroll_click(TbxDialogPtr d) {
  void* h = nullptr;
  tbx_get_dialog_item(d, running->scroll_item, nullptr, &h, nullptr);
  auto* bar = static_cast<TbxControlHandle>(h);
  if (!bar) return;
  ShortPoint p;
  tbx_mouse_position(&p);
  const int16_t part = tbx_test_control(bar, p);
  const int16_t step = part == kTbxInUpButton     ? -1
                       : part == kTbxInDownButton ? 1
                       : part == kTbxInPageUp     ? -kRows
                       : part == kTbxInPageDown   ? kRows
                                                  : 0;
  if (step) tbx_set_control_value(bar, static_cast<int16_t>(tbx_get_control_value(bar) + step));
  running->top = tbx_get_control_value(bar);
  tbx_draw_dialog(d);
}

// Shows the folder the name leads to from the one shown ("..": the folder above); the folder
// line, list and scroll bar follow.
void enter_folder(TbxDialogPtr d, const Request& r, const std::string& name) {
  fs::path next = name == kParentName ? fs::path(running->folder).parent_path() : fs::path(running->folder) / name;
  std::error_code ec;
  const fs::path whole = fs::weakly_canonical(next, ec);
  running->folder = (ec ? next : whole).string();
  running->entries = list_folder(r, running->folder);
  running->selected = -1;
  running->top = 0;
  void* h = nullptr;
  tbx_get_dialog_item(d, kFolder, nullptr, &h, nullptr);
  unsigned char text[256];
  to_pstr(running->folder, text);
  tbx_truncate_text(text, 396);
  if (h) tbx_set_item_text(h, text);
  sync_scroll_bar(d);
  tbx_draw_dialog(d);
}

// A click in the list: selects (the name field follows), a second click opens a folder.
void list_click(TbxDialogPtr d, const Request& r) {
  ShortPoint p;
  tbx_mouse_position(&p);
  ShortRect list;
  tbx_get_dialog_item(d, kList, nullptr, nullptr, &list);
  int16_t row = static_cast<int16_t>((p.v - list.top - 1) / kRowHeight + running->top);
  if (row < 0 || row >= static_cast<int16_t>(running->entries.size())) return;
  uint32_t now = tbx_ticks_since_start();
  bool twice = row == running->selected && now - running->last_click <= tbx_double_click_ticks();
  running->last_click = now;
  running->selected = row;
  const Entry& e = running->entries[static_cast<size_t>(row)];
  if (twice && e.folder) {
    enter_folder(d, r, e.name);
    return;
  }
  if (!e.folder) {
    void* h = nullptr;
    tbx_get_dialog_item(d, kName, nullptr, &h, nullptr);
    unsigned char t[256];
    to_pstr(e.name, t);
    tbx_set_item_text(h, t);
    const std::string path = (fs::path(running->folder) / e.name).string();
    if (r.proc) r.proc(running->native, WM_NOTIFY, kTbxFileDialogSelection, reinterpret_cast<LPARAM>(path.c_str()));
  }
  tbx_draw_dialog(d);
}

void set_name_field(TbxDialogPtr d, const std::string& name) {
  void* h = nullptr;
  tbx_get_dialog_item(d, kName, nullptr, &h, nullptr);
  unsigned char t[256];
  to_pstr(name, t);
  if (h) tbx_set_item_text(h, t);
}

// Tells the procedure; its answer (TRUE refuses an OK).
INT_PTR notify(const Request& r, UINT code, const std::string* path) {
  if (!r.proc || !running) return FALSE;
  return r.proc(running->native, WM_NOTIFY, code, path ? reinterpret_cast<LPARAM>(path->c_str()) : 0);
}

void run(const Request& r, TbxFileReply* reply) {
  if (!reply) return;
  *reply = TbxFileReply{};
  Running state;
  state.folder = current_folder();
  Running* outer = running;
  running = &state;
  state.entries = list_folder(r, state.folder);
  TbxCGrafPort* saved_port = nullptr;
  tbx_get_current_port(&saved_port);
  std::vector<std::pair<int16_t, uint32_t>>& commands = state.commands;
  state.type_index = sf().dialog_types.size() > 1 || r.save ? sf().dialog_type_choice : -1;
  TbxDialogPtr d = build(r, &commands);
  if (!d) {
    running = outer;
    return;
  }
  sync_scroll_bar(d);
  HWND native = tbx_get_native_window(d);
  state.dialog = d;
  state.native = native;
  running_dialogs.push_back(&state);
  if (r.proc) r.proc(native, WM_INITDIALOG, 0, 0);
  notify(r, kTbxFileDialogReady, nullptr);
  auto finish = [&] {
    running_dialogs.erase(std::remove(running_dialogs.begin(), running_dialogs.end(), &state), running_dialogs.end());
    tbx_free_dialog(d);
    if (state.type_menu) tbx_free_menu(state.type_menu);
    tbx_set_current_port(saved_port);
    running = outer;
  };
  try {
    std::string shown = r.prompt + (r.default_name.empty() ? "" : "\n" + r.default_name);
    for (;;) {
      tbx::ModalAnswer answer;
      bool answered = tbx::take_answer(r.kind, r.template_id, shown, &answer);
      if (!answered) {
        if (tbx::unattended()) tbx::unexpected_modal(r.kind, r.template_id, shown);
        if (!d->visible) {
          tbx_show_window(d);
          tbx_select_window(d);
          tbx_set_current_port(&d->port);
          tbx_draw_dialog(d);
          tbx_select_item_text(d, kName, 0, 32767);
        }
        answer.item = tbx::run_modal(d, nullptr, r.kind, r.template_id);
        if (answer.item == kOk) {
          std::string name = text_of_item(d, kName);
          if (name.empty()) continue;
          // A folder's name (or "..") typed: the dialog goes there.
          std::error_code ec;
          if (name == kParentName || fs::is_directory(fs::path(running->folder) / name, ec)) {
            enter_folder(d, r, name);
            set_name_field(d, std::string());
            tbx_draw_dialog(d);
            continue;
          }
          answer.path = (fs::path(running->folder) / name).string();
        }
        if (answer.item == running->scroll_item) {
          scroll_click(d);
          continue;
        }
        if (answer.item == kList) {
          list_click(d, r);
          continue;
        }
        if (answer.item == kTypes) {
          // One type, or every offered one again.
          int16_t choice = tbx_get_dialog_item_value(d, kTypes);
          state.type_index = static_cast<int16_t>(choice - 2);
          notify(r, kTbxFileDialogTypeChange, nullptr);
          Request narrowed = r;
          if (choice > 1 && choice - 2 < static_cast<int16_t>(running->offered.size()))
            narrowed.types = {running->offered[static_cast<size_t>(choice - 2)]};
          if (!r.save) running->entries = list_folder(narrowed, running->folder);
          running->selected = -1;
          running->top = 0;
          sync_scroll_bar(d);
          tbx_draw_dialog(d);
          continue;
        }
        // A press of a template item answers with its command number.
        for (auto [item, command] : commands)
          if (item == answer.item) answer.item = static_cast<int16_t>(command);
      }
      if (answered && answer.item == kTbxFileDialogTypeControl) {
        state.type_index = static_cast<int16_t>(std::atoi(answer.path.c_str()));
        notify(r, kTbxFileDialogTypeChange, nullptr);
        continue;
      }
      if (answer.item == kOk) {
        if (answered) {
          set_name_field(d, fs::path(answer.path).filename().string());
          notify(r, kTbxFileDialogSelection, &answer.path);
        }
        // The procedure may keep the dialog open (it waits for another file).
        if (notify(r, kTbxFileDialogFileOk, &answer.path)) continue;
        if (confirm(r, answer.path, reply)) break;
        if (answered)
          tbx::unexpected_modal(r.kind, r.template_id, "the dialog does not accept \"" + answer.path + "\"");
        continue;
      }
      if (answer.item == kCancel) {
        notify(r, kTbxFileDialogCancel, nullptr);
        break;
      }
      // An item of the program's template: its procedure decides.
      if (r.proc && r.proc(native, WM_COMMAND, static_cast<WPARAM>(answer.item), 0)) break;
      if (state.end_cancel) break;
      if (state.end_ok) {
        const std::string path = (fs::path(state.folder) / text_of_item(d, kName)).string();
        if (confirm(r, path, reply)) break;
        state.end_ok = false;
      }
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

void tbx_choose_file(int16_t h, int16_t v, const unsigned char* prompt, void*, int16_t type_count,
                     const uint32_t* types, void*, TbxFileReply* reply) {
  Request r;
  r.where = ShortPoint{v, h};
  r.prompt = pstr(prompt);
  if (types && type_count > 0) r.types.assign(types, types + type_count);
  run(r, reply);
}

void tbx_choose_save_file(int16_t h, int16_t v, const unsigned char* prompt, const unsigned char* default_name, void*,
                          TbxFileReply* reply) {
  Request r;
  r.kind = "save";
  r.save = true;
  r.where = ShortPoint{v, h};
  r.prompt = pstr(prompt);
  r.default_name = pstr(default_name);
  run(r, reply);
}

void tbx_choose_file_with_hook(int16_t h, int16_t v, const unsigned char* prompt, int16_t type_count,
                               const uint32_t* types, int16_t template_id, TbxFileDialogProc proc,
                               TbxFileReply* reply) {
  Request r;
  r.where = ShortPoint{v, h};
  r.prompt = pstr(prompt);
  if (types && type_count > 0) r.types.assign(types, types + type_count);
  r.template_id = template_id;
  r.proc = proc;
  run(r, reply);
}

void tbx_standard_get_file(ShortPoint where, const unsigned char* prompt, void*, int16_t type_count,
                           const uint32_t* types, TbxFileReply* reply, int16_t template_id, TbxFileDialogProc hook) {
  Request r;
  r.where = where;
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

void tbx_standard_put_file(ShortPoint where, const unsigned char* prompt, const unsigned char* default_name,
                           TbxFileReply* reply, int16_t template_id, TbxFileDialogProc hook) {
  Request r;
  r.kind = "save";
  r.save = true;
  r.where = where;
  r.prompt = pstr(prompt);
  r.default_name = pstr(default_name);
  r.template_id = template_id;
  r.proc = hook;
  run(r, reply);
}

TbxResult tbx_choose_folder(const void*, TbxFileRef* out) {
  if (!out) return kTbxParamErr;
  Running state;
  state.folder = current_folder();
  tbx::ModalAnswer answer;
  std::string shown = state.folder;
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
  const std::string name = text_of_item(r->dialog, kName);
  const size_t n = std::min<size_t>(name.size(), static_cast<size_t>(size - 1));
  std::memcpy(out, name.data(), n);
  out[n] = 0;
  return true;
}

void tbx_file_dialog_set_name(HWND dialog, const char* name) {
  if (Running* r = running_of(dialog)) set_name_field(r->dialog, name ? name : "");
}

int16_t tbx_file_dialog_item_value(HWND dialog, uint32_t command) {
  Running* r = running_of(dialog);
  const int16_t item = r ? item_of_command(*r, command) : 0;
  return item ? tbx_get_dialog_item_value(r->dialog, item) : 0;
}

void tbx_file_dialog_set_item_value(HWND dialog, uint32_t command, int16_t value) {
  Running* r = running_of(dialog);
  if (const int16_t item = r ? item_of_command(*r, command) : 0) tbx_set_dialog_item_value(r->dialog, item, value);
}

void tbx_file_dialog_enable_item(HWND dialog, uint32_t command, bool enabled) {
  Running* r = running_of(dialog);
  const int16_t item = r ? item_of_command(*r, command) : 0;
  if (!item) return;
  int16_t kind = 0;
  void* handle = nullptr;
  ShortRect rect;
  tbx_get_dialog_item(r->dialog, item, &kind, &handle, &rect);
  kind = static_cast<int16_t>(enabled ? (kind & ~kTbxItemDisabled) : (kind | kTbxItemDisabled));
  tbx_set_dialog_item(r->dialog, item, kind, handle, &rect);
}

void tbx_file_dialog_set_item_text(HWND dialog, uint32_t command, const char* text) {
  Running* r = running_of(dialog);
  const int16_t item = r ? item_of_command(*r, command) : 0;
  if (!item) return;
  void* handle = nullptr;
  tbx_get_dialog_item(r->dialog, item, nullptr, &handle, nullptr);
  unsigned char t[256];
  to_pstr(text ? text : "", t);
  if (handle) tbx_set_item_text(handle, t);
}

void tbx_file_dialog_end(HWND dialog, bool ok) {
  if (Running* r = running_of(dialog)) (ok ? r->end_ok : r->end_cancel) = true;
}

void tbx_file_dialog_skip_existence_check(HWND dialog) {
  if (Running* r = running_of(dialog)) r->skip_existence = true;
}
