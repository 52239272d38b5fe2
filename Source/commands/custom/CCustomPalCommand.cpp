#include "commands/custom/CCustomPalCommand.h"

#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>

#include "app/dialogs/alerts.h"
#include "app/dialogs/feature_availability.h"
#include "app/text/pstring_helpers.h"
#include "commands/command_condition_map.h"
#include "commands/control_binding.h"
#include "commands/custom/command_lines.h"
#include "palettes/CScriptSelector.h"
#include "palettes/small_pixmap.h"
#include "commands/custom/library_file_search.h"
#include "commands/menu_commands.h"
#include "content/current_paper.h"
#include "content/library_folders.h"
#include "content/papers/paper_library.h"
#include "content/papers/paper_selector.h"
#include "content/gradients/gradient_library.h"
#include "content/gradients/gradient_selector.h"
#include "content/weaves/weave_library.h"
#include "content/library_change_scripts.h"
#include "content/nozzle_selector.h"
#include "content/pattern_selector.h"
#include "content/papers/paper_scripts.h"
#include "effects/current_gradient.h"
#include "effects/weaves/current_weave.h"
#include "effects/weaves/weave_scripts.h"
#include "scripts/session_script.h"
#include "effects/gradients/gradient_records.h"
#include "content/weaves/weave_selector.h"
#include "palettes/CDropDownListControl.h"
#include "palettes/command_icons.h"
#include "scripts/script_library.h"
#include "scripts/script_library_file.h"
#include "scripts/script_startup.h"
#include "tbx_file.h"
#include "tbx_memory.h"

namespace Vantyr::Brisal::Commands {

namespace {

constexpr size_t kLongLine = 255;
constexpr int16_t kScriptPlayingControl = 288;

void put(std::ostream& out, const unsigned char* text) {
  out.write(reinterpret_cast<const char*>(text + 1), text[0]);
  out.put('\r');
}

// A line of at most `limit` characters into the field, cut to `keep` characters.
bool read_field(std::istream& in, unsigned char* field, size_t limit, size_t keep) {
  std::string line;
  if (!read_command_line(in, line, limit)) return false;
  copy_cut_pstring(field, line, keep);
  return true;
}

// A signed number after blanks, its digits right after its sign; the text goes on after them.
bool parse_number(const char*& p, int16_t& value) {
  while (*p == ' ' || *p == '\t') ++p;
  char* end = nullptr;
  const long n = std::strtol(p, &end, 10);
  if (end == p) return false;
  value = static_cast<int16_t>(n);
  p = end;
  return true;
}

// "column*row*cells": an asterisk right after each of the first two numbers; anything after the
// third number is ignored.
bool parse_placement(const std::string& line, int16_t& column, int16_t& row, int16_t& cells) {
  const char* p = line.c_str();
  if (!parse_number(p, column) || *p++ != '*') return false;
  if (!parse_number(p, row) || *p++ != '*') return false;
  return parse_number(p, cells);
}

}  // namespace

void CCommand::Write(std::ostream& out) const { out << GetClassName() << '\r'; }

CCustomPalCommand::CCustomPalCommand(const unsigned char* name_, const unsigned char* tip_) {
  if (!name_ || !tip_) throw std::invalid_argument("a custom-palette command needs its name and tip");
  copy_cut_pstring(name, name_, kCommandNameChars);
  copy_cut_pstring(tip, tip_, kLongLine);
}

CCustomPalCommand::~CCustomPalCommand() {
  if (icon) tbx_free_handle(icon);
  icon = nullptr;
}

void CCustomPalCommand::Write(std::ostream& out) const {
  if (name[0] > kCommandNameChars) return;
  CCommand::Write(out);
  write_small_pixmap_text(out, icon);
  put(out, name);
  put(out, tip);
  out << column << '*' << row << '*' << cells << '\r';
}

bool CCustomPalCommand::Read(std::istream& in) {
  if (!CCommand::Read(in)) return false;
  icon = read_small_pixmap_text(in);
  if (in.fail()) return false;
  std::string placement;
  return read_field(in, name, kLongLine, kCommandNameChars) && read_field(in, tip, kLongLine, kLongLine) &&
         read_command_line(in, placement, kLongLine) && parse_placement(placement, column, row, cells);
}

TbxHandle CCustomPalCommand::GetIcon() {
  if (icon) return icon;
  CDropDownListControl* selector = GetSelector();
  if (!selector || selector->cell_count <= 0) return nullptr;
  for (int32_t i = 0; i < selector->cell_count; ++i) {
    if (!std::equal(name, name + name[0] + 1, selector->GetCellName(i))) continue;
    const CListItem* cell = selector->cells[static_cast<size_t>(i)];
    icon = copy_small_pixmap_handle(cell ? cell->icon : nullptr);
    return icon;
  }
  return nullptr;
}

CCmdMenuCmd::CCmdMenuCmd(const unsigned char* name_, const unsigned char* tip_, const unsigned char* command_name_)
    : CCustomPalCommand(name_, tip_) {
  if (!command_name_) throw std::invalid_argument("a menu-command button needs its command name");
  copy_cut_pstring(command_name, command_name_, kCommandNameChars);
}

bool CCmdMenuCmd::Execute() {
  perform_menu_command_by_text(name, nullptr, 0, 0);
  return true;
}

void CCmdMenuCmd::Write(std::ostream& out) const {
  if (command_name[0] > kCommandNameChars || name[0] > kCommandNameChars) return;
  CCustomPalCommand::Write(out);
  put(out, command_name);
}

bool CCmdMenuCmd::Read(std::istream& in) {
  return CCustomPalCommand::Read(in) && read_field(in, command_name, kLongLine, kCommandNameChars);
}

void CCmdMenuCmd::Attach(palette_obj* button) {
  if (!button) return;
  apply_command_condition_map(kConditionMapAttach, nullptr, 0, button, command_name, nullptr);
  bind_control_by_name(true, command_name, button);
}

void CCmdMenuCmd::Detach(palette_obj* button) {
  if (!button) return;
  apply_command_condition_map(kConditionMapDetach, nullptr, 0, button, command_name, nullptr);
  bind_control_by_name(false, command_name, button);
}

CCustomPalLibCommand::CCustomPalLibCommand(const unsigned char* library_name_, const unsigned char* name_,
                                           const unsigned char* tip_)
    : CCustomPalCommand(name_, tip_) {
  if (library_name_) copy_cut_pstring(library_name, library_name_, kCommandNameChars);
}

void CCustomPalLibCommand::Write(std::ostream& out) const {
  if (name[0] > kCommandNameChars) return;
  CCustomPalCommand::Write(out);
  put(out, library_name);
}

bool CCustomPalLibCommand::Read(std::istream& in) {
  return CCustomPalCommand::Read(in) && read_field(in, library_name, kCommandNameChars, kCommandNameChars);
}

namespace {

// A script library's file is of one of these types: the first a resource file, the other a data
// file with its own directory.
constexpr uint32_t kScriptResourceLibraryType = fourcc("KWSE");
constexpr uint32_t kScriptLibraryTypes[2] = {kScriptResourceLibraryType, kScriptLibraryFileType};
constexpr int16_t kScriptLibraryOpenFailed = 174;

// Opens the file where the search left it. A file found nowhere is not made afresh: the library
// that is open stays.
void open_script_library_found(const unsigned char* library_name) {
  search_library_file(kScriptLibraryTypes, 2, library_name);
  const LibraryFileSearchState& found = library_file_search_state();
  TbxFileInfo info;
  if (tbx_get_file_info(found.found_volume, static_cast<uint32_t>(found.found_folder), library_name, &info) != 0) {
    error_alert(kScriptLibraryOpenFailed);
    return;
  }
  char folder[1024] = {};
  if (tbx_folder_path(static_cast<uint32_t>(found.found_folder), found.found_volume, folder, sizeof folder) != 0) return;
  std::string path(folder);
  if (path.empty() || path.back() != '/') path += '/';
  path.append(reinterpret_cast<const char*>(library_name + 1), library_name[0]);
  // A library that cannot be opened is reported by the loader.
  load_script_library(path, info.type != kScriptResourceLibraryType);
}

}  // namespace

bool CCmdDoScript::Execute() {
  const std::string library(reinterpret_cast<const char*>(library_name + 1), library_name[0]);
  if (!library.empty() && library != script_library_name()) open_script_library_found(library_name);
  const std::string script(reinterpret_cast<const char*>(name + 1), name[0]);
  int16_t id = -1;
  if (script_storage_kind == 0) id = find_script_resource_by_name(script);
  else if (script_storage_kind == 1 && current_script_item())
    id = script_library_find_entry(current_script_item(), script);
  if (id == -1) return false;
  return play_stored_script(id);
}

namespace {

// A library other than the one in use is found on the disk below the program's folder (else in
// the user's folder) and opened, and its selector filled; false when it cannot be opened (the
// open reports its own failure).
bool use_library_of_file_type(const unsigned char* library_name, const unsigned char* current, uint32_t file_type,
                              bool (*open)(const unsigned char*, int16_t, uint32_t), void (*refresh)()) {
  if (pstring_equal(library_name, current)) return true;
  const uint32_t types[1] = {file_type};
  search_library_file(types, 1, library_name);
  const LibraryFileSearchState& found = library_file_search_state();
  if (!open(library_name, found.found_volume, static_cast<uint32_t>(found.found_folder))) return false;
  refresh();
  return true;
}

// The button's item of the (now current) library made current and the choice recorded once:
// making an item current records it too, which would put the choice into the session twice. An
// item the library does not hold stays unchosen and is not recorded, so that playing the
// session back does not stop at it.
struct LibraryItemKind {
  bool (*is_current)(const unsigned char* name);
  void (*select)(const unsigned char* name);
  const unsigned char* (*library)();
  bool (*record)(const unsigned char* library, const unsigned char* name);
};

bool choose_and_record(const LibraryItemKind& kind, const unsigned char* name) {
  if (kind.is_current(name)) return true;
  const uint8_t was_suspended = recording_suspended;
  set_recording_suspended(1);
  kind.select(name);
  set_recording_suspended(was_suspended);
  if (!kind.is_current(name)) return false;
  return kind.record(kind.library(), name);
}

const LibraryItemKind kNozzles{[](const unsigned char* n) { return pstring_equal(n, current_nozzle_name()); },
                               [](const unsigned char* n) { select_nozzle_by_name(n); }, nozzle_library_name,
                               record_nozzle_choice};
const LibraryItemKind kPatterns{[](const unsigned char* n) { return pstring_equal(n, current_pattern_name()); },
                                [](const unsigned char* n) { select_pattern_by_name(n, false); },
                                pattern_library_name, record_pattern_choice};
const LibraryItemKind kGradients{[](const unsigned char* n) { return pstring_equal(n, current_gradient_name()); },
                                 select_gradient_in_selector, gradient_library_name, record_gradient_choice};
const LibraryItemKind kWeaves{[](const unsigned char* n) { return pstring_equal(n, current_weave_state().name); },
                              select_weave_by_name, weaving_library_name, record_weave_choice};
const LibraryItemKind kPapers{
    [](const unsigned char* n) { return current_paper_name() == pstr_bytes(n); },
    select_paper_cell_by_name, current_paper_library_name, record_paper_choice};

}  // namespace

bool CCmdSetNozzle::Execute() {
  if (!make_nozzle_library_current(library_name)) return false;
  return choose_and_record(kNozzles, name);
}

// A gradient of another library switches to that library first (the default one by its name).
bool CCmdSetGrad::Execute() {
  if (!use_library_of_file_type(library_name, gradient_library_name(), kGradientLibraryFileType,
                                switch_gradient_library, refresh_gradient_selector))
    return false;
  return choose_and_record(kGradients, name);
}

CDropDownListControl* CCmdSetGrad::GetSelector() { return CGradSelector::Instance(); }
CDropDownListControl* CCmdSetNozzle::GetSelector() { return nozzle_selector(); }
CDropDownListControl* CCmdSetWeave::GetSelector() { return weave_selector(); }
CDropDownListControl* CCmdSetPattern::GetSelector() { return pattern_selector(); }
CDropDownListControl* CCmdSetPaper::GetSelector() { return paper_selector(); }
CDropDownListControl* CCmdDoScript::GetSelector() { return CScriptSelector::Instance(); }

// A weave of another library switches to that library first (the default one by its name).
bool CCmdSetWeave::Execute() {
  if (!use_library_of_file_type(library_name, weaving_library_name(), kWeaveLibraryFileType, switch_weaving_library,
                                refresh_weave_selector))
    return false;
  return choose_and_record(kWeaves, name);
}

bool CCmdSetPattern::Execute() {
  if (!make_pattern_library_current(library_name)) return false;
  return choose_and_record(kPatterns, name);
}

// A paper of another library opens that library first.
bool CCmdSetPaper::Execute() {
  if (!use_library_of_file_type(library_name, current_paper_library_name(), kPaperLibraryFileType,
                                open_paper_library_file, refresh_paper_selector))
    return false;
  return choose_and_record(kPapers, name);
}

void CCmdDoScript::Attach(palette_obj* button) {
  if (button) bind_control_by_id(true, kScriptPlayingControl, button);
}

void CCmdDoScript::Detach(palette_obj* button) {
  if (button) bind_control_by_id(false, kScriptPlayingControl, button);
}

}  // namespace Vantyr::Brisal::Commands
