#include "color/sets/color_set_files.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <vector>

#include "app/dialogs/alerts.h"
#include "app/dialogs/file_dialogs.h"
#include "app/files/file_references.h"
#include "app/files/preferences.h"
#include "app/text/string_lists.h"
#include "color/color_commands.h"
#include "color/sets/color_set_editing.h"
#include "color/sets/color_set_window.h"
#include "color/sets/color_set_scripts.h"
#include "commands/control_binding.h"
#include "content/contents_manager.h"
#include "Framework/CStringSubstitution.h"
#include "content/mixer_file_locations.h"
#include "files/file_paths.h"
#include "files/safe_file_write.h"
#include "kernel_paths.h"
#include "win32_strings.h"
#include "scripts/script_controls.h"
#include "scripts/script_player.h"
#include "scripts/session_script.h"
#include "TbxFileLocation.h"
#include "tbx_alert.h"
#include "tbx_memory.h"

namespace {

constexpr int16_t kUserFolder = 3;
constexpr int32_t kLineLimit = 255;
constexpr int16_t kLabelList = 22, kOpenColorSetLabel = 122;

// The numbers of a setting line, each a key of the file.
struct FileSettings {
  int16_t rows = 10, columns = 10, width = 36, height = 32, text_height = 18, modified = 0, spacing = 2;
};

struct SwatchLine {
  uint32_t colour = 0;
  std::optional<uint32_t> alternate;
  int32_t hue = 0, saturation = 0, value = 0;
  std::string name;
};

class Cursor {
 public:
  explicit Cursor(const std::string& text) : text_(text) {}
  void Blanks() {
    while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\t')) ++at_;
  }
  bool Literal(const char* word) {
    Blanks();
    const size_t n = std::strlen(word);
    if (at_ + n > text_.size()) return false;
    for (size_t i = 0; i < n; ++i)
      if (std::toupper(static_cast<unsigned char>(text_[at_ + i])) != word[i]) return false;
    at_ += n;
    return true;
  }
  bool Integer(int32_t* out) {
    Blanks();
    size_t end = at_;
    if (end < text_.size() && text_[end] == '-') ++end;
    const size_t digits = end;
    while (end < text_.size() && std::isdigit(static_cast<unsigned char>(text_[end]))) ++end;
    if (end == digits) return false;
    *out = static_cast<int32_t>(std::strtol(text_.substr(at_, end - at_).c_str(), nullptr, 10));
    at_ = end;
    return true;
  }
  bool Fraction(double* out) {
    Blanks();
    size_t end = at_;
    if (end < text_.size() && (text_[end] == '-' || text_[end] == '+')) ++end;
    const size_t start = end;
    while (end < text_.size() && (std::isdigit(static_cast<unsigned char>(text_[end])) || text_[end] == '.')) ++end;
    if (end == start) return false;
    *out = std::strtod(text_.substr(at_, end - at_).c_str(), nullptr);
    at_ = end;
    return true;
  }
  // "AR" or "HV" followed by a blank or a colon.
  bool Tag(const char* tag) {
    Blanks();
    if (at_ + 2 >= text_.size()) return false;
    if (std::toupper(static_cast<unsigned char>(text_[at_])) != tag[0] ||
        std::toupper(static_cast<unsigned char>(text_[at_ + 1])) != tag[1])
      return false;
    const char next = text_[at_ + 2];
    if (next != ' ' && next != '\t' && next != ':') return false;
    at_ += 2;
    return true;
  }
  // The name follows the one blank that separates it from the colour part; any further blanks
  // are the name's own, as the writer gives them back.
  std::string Name() {
    if (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\t')) ++at_;
    return text_.substr(at_);
  }
  size_t position() const { return at_; }
  void Restore(size_t at) { at_ = at; }

 private:
  const std::string& text_;
  size_t at_ = 0;
};

std::vector<std::string> file_lines(const std::string& path, bool* opened) {
  std::ifstream in(path, std::ios::binary);
  *opened = static_cast<bool>(in);
  std::vector<std::string> lines;
  if (!in) return lines;
  const std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::string line;
  for (char c : all) {
    if (c == '\r' || c == '\n') {
      if (!line.empty()) lines.push_back(line);
      line.clear();
    } else if (static_cast<int32_t>(line.size()) < kLineLimit) {
      line += c;
    }
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

// A setting line: 1 read, 0 not a setting line, -1 a key without a readable number.
int setting_line(const std::string& line, FileSettings& s) {
  size_t i = 0;
  while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
  size_t end = i;
  if (end >= line.size() || !std::isalpha(static_cast<unsigned char>(line[end]))) return 0;
  while (end < line.size() && std::isalnum(static_cast<unsigned char>(line[end]))) ++end;
  std::string key = line.substr(i, end - i);
  for (char& c : key) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  int16_t* field = key == "ROWS" ? &s.rows : key == "COLS" ? &s.columns : key == "WIDTH" ? &s.width
                 : key == "HEIGHT" ? &s.height : key == "TEXTHEIGHT" ? &s.text_height
                 : key == "MODIFIED" ? &s.modified : key == "SPACING" ? &s.spacing : nullptr;
  if (!field) return 0;
  const std::string rest = line.substr(end);
  Cursor cursor(rest);
  int32_t value = 0;
  if (!cursor.Integer(&value)) return -1;
  *field = static_cast<int16_t>(value);
  return 1;
}

// Each component of a colour is a byte; a larger number would carry into its neighbour.
bool colour_component(int32_t c) { return c >= 0 && c <= 255; }

// Names are code-page text, but a set written in a UTF-8 editor holds them in UTF-8, whose
// bytes would show as other letters. Such a name is read in the code page's letters when the
// code page has them all; any other name keeps its bytes, so that saving gives them back.
std::string code_page_name(const std::string& name) {
  const std::string letters = plat::narrow(plat::from_utf8(name));
  return plat::to_utf8(plat::widen(letters)) == name ? letters : name;
}

bool swatch_line(const std::string& line, SwatchLine* out) {
  Cursor c(line);
  int32_t r = 0, g = 0, b = 0;
  if (!(c.Literal("R") && c.Literal(":") && c.Integer(&r) && c.Literal(",") && c.Literal("G") && c.Literal(":") &&
        c.Integer(&g) && c.Literal(",") && c.Literal("B") && c.Literal(":") && c.Integer(&b)))
    return false;
  if (!colour_component(r) || !colour_component(g) || !colour_component(b)) return false;
  out->colour = static_cast<uint32_t>(r * 65536 + g * 256 + b);
  const size_t before_alternate = c.position();
  if (c.Tag("AR")) {
    int32_t ar = 0, ag = 0, ab = 0;
    if (!(c.Literal(":") && c.Integer(&ar) && c.Literal(",") && c.Literal("AG") && c.Literal(":") && c.Integer(&ag) &&
          c.Literal(",") && c.Literal("AB") && c.Literal(":") && c.Integer(&ab)))
      return false;
    if (!colour_component(ar) || !colour_component(ag) || !colour_component(ab)) return false;
    out->alternate = static_cast<uint32_t>(ar * 65536 + ag * 256 + ab);
  } else {
    c.Restore(before_alternate);
  }
  const size_t before_variability = c.position();
  if (c.Tag("HV")) {
    double h = 0, s = 0, v = 0;
    if (!(c.Literal(":") && c.Fraction(&h) && c.Literal(",") && c.Literal("SV") && c.Literal(":") && c.Fraction(&s) &&
          c.Literal(",") && c.Literal("VV") && c.Literal(":") && c.Fraction(&v)))
      return false;
    const auto fixed = [](double x) { return static_cast<int32_t>(std::trunc(x * 65536.0 + 0.5)); };
    out->hue = fixed(h);
    out->saturation = fixed(s);
    out->value = fixed(v);
  } else {
    c.Restore(before_variability);
  }
  out->name = code_page_name(c.Name());
  return true;
}

// Alert texts are code-page text; the file names the alerts carry are UTF-8, whose bytes would
// read there as other letters.
void report(int16_t item, const std::string& utf8) {
  alert_message_text(filled_message(1, item, plat::display_text_from_utf8(utf8).c_str()).c_str());
}

std::string choose_file(int16_t prompt) {
  const uint32_t types[] = {0x54455854 /* 'TEXT' */, kColorSetFileType};
  TQZStringUTF8 chosen;
  uint32_t type = 0;
  std::wstring title;
  get_indexed_wstring(title, 1, prompt);
  if (!run_file_open_dialog(chosen, &type, TQZStringUTF8(title), 2, types, mixer_colors_dialog_location())) return {};
  return chosen.StrGet();
}

void push_controls(int16_t sort_order) {
  const CurrentColorSet& set = current_color_set_state();
  const ColorCommandsState& d = color_commands_state();
  set_bound_controls_short(122, d.swatch_height, false);
  set_bound_controls_short(123, d.swatch_width, false);
  set_bound_controls_short(120, set.rows, false);
  set_bound_controls_short(115, set.columns, false);
  set_bound_controls_bool(117, set.text_height != 0, false);
  set_bound_controls_bool(116, set.spacing != 0, false);
  set_bound_controls_bool(118, d.color_set_locked != 0, false);
  set_bound_controls_short(121, sort_order, false);
  for (int16_t control : {115, 116, 117, 120, 121, 122, 123}) enable_bound_controls(true, control, false);
}

void apply_settings(const FileSettings& s) {
  CurrentColorSet& set = current_color_set_state();
  ColorCommandsState& d = color_commands_state();
  set.rows = s.rows;
  set.columns = s.columns;
  d.swatch_width = s.width;
  d.swatch_height = s.height;
  set.text_height = s.text_height;
  set.spacing = s.spacing;
  d.color_set_grid_shown = set.spacing == 1 ? 1 : 0;
  d.color_set_names_shown = set.text_height > 5 ? 1 : 0;
}

// The lines of the given file, or of the one the open dialog chooses; false when cancelled or
// when the file cannot be opened (error alert 605).
bool lines_of_chosen_file(const std::string& given, std::string* path, std::vector<std::string>* lines) {
  *path = given.empty() ? choose_file(227) : given;
  if (path->empty()) return false;
  bool opened = false;
  *lines = file_lines(*path, &opened);
  if (opened) return true;
  report(kColorSetOpenAlert, *path);
  return false;
}

// A file is let in only when the set it makes can be shown and counted: a grid of at least
// one row and column and at most 32000 cells' worth, and no more swatches than the count
// holds. Otherwise error alert 605 names the file and the set stays as it was.
bool set_unusable(ColorSetGrid grid, int32_t swatches, const std::string& path) {
  if (grid.rows >= 1 && grid.columns >= 1 && swatches <= kColorSetSwatchLimit &&
      2u * static_cast<uint32_t>(grid.rows) * static_cast<uint32_t>(grid.columns) <= 32000u)
    return false;
  report(kColorSetOpenAlert, path);
  return true;
}

// A changed set is about to be replaced: 2 keeps it and opens nothing, 3 adds the chosen file
// to it instead, any other button goes on with the open.
int16_t ask_before_replacing_changed_set() {
  unsigned char label[256] = {}, name[256] = {};
  get_indexed_pstring(label, kLabelList, kOpenColorSetLabel);
  const char* kept = preference_record().content_name_kind14;
  const size_t length = strnlen(kept, sizeof(preference_record().content_name_kind14));
  name[0] = static_cast<unsigned char>(length);
  std::memcpy(name + 1, kept, length);
  tbx_set_alert_params(label, name, nullptr, nullptr);
  return show_alert_style2(kChangedColorSetAlert);
}

std::string content_folder() {
  ContentsManager* contents = ContentsManager::Instance();
  return contents ? std::string(contents->GetFolderPath(kUserFolder).StrGet()) : std::string();
}

}  // namespace

std::string color_set_folder() { return content_folder(); }

std::string current_color_set_path() {
  const std::string folder = content_folder();
  if (folder.empty()) return {};
  std::wstring name;
  if (!get_indexed_wstring(name, 3, 78) || name.empty()) name = L"Brisal Colors.txt";
  return folder + std::string(TQZStringUTF8(name).StrGet());
}

bool open_color_set_file(const std::string& given) {
  CurrentColorSet& set = current_color_set_state();
  if (!playback_running() && set.modified && !save_color_set_file(true)) return false;
  // Saving in place leaves the flag set, and an open from the dialog writes the new set over
  // that same file: without this question the changes would be gone for good.
  if (set.modified) {
    switch (ask_before_replacing_changed_set()) {
      case 2:
        return false;
      case 3:
        append_color_set_file(std::string());
        return true;
      default:
        break;
    }
  }
  std::string path;
  std::vector<std::string> lines;
  if (!lines_of_chosen_file(given, &path, &lines)) return false;
  // The whole file is read and checked before the set is touched, so that a damaged file
  // leaves the set, its grid and its modified flag as they were.
  FileSettings settings;
  std::vector<SwatchLine> swatches;
  for (size_t i = 0; i < lines.size(); ++i) {
    const int setting = setting_line(lines[i], settings);
    if (setting > 0) continue;
    SwatchLine swatch;
    if (setting < 0 || !swatch_line(lines[i], &swatch)) {
      report(kColorSetLineAlert, std::to_string(i + 1));
      return false;
    }
    swatches.push_back(swatch);
  }
  // An opened set shows its marked names in the user's language; an appended one keeps them.
  if (CStringSubstitution* strings = CStringSubstitution::Instance())
    for (SwatchLine& s : swatches) {
      std::string shown;
      strings->SubstituteString(s.name, shown);
      s.name = shown.substr(0, kLineLimit);
    }
  const int32_t count = static_cast<int32_t>(std::min<size_t>(swatches.size(), INT32_MAX));
  if (set_unusable({settings.rows, settings.columns}, count, path)) return false;
  set.modified = settings.modified != 0;
  int32_t names = 0;
  for (const SwatchLine& s : swatches) names += static_cast<int32_t>(s.name.size()) + 1;
  const int32_t records = static_cast<int32_t>(swatches.size()) * kColorSetEntryBytes;
  TbxHandle block = tbx_alloc_handle_clear(records + names + 32);
  use_color_set(block, 0);
  if (!block) {
    error_alert(kOutOfMemoryAlert);
    return false;
  }
  int32_t name_at = records;
  for (size_t i = 0; i < swatches.size(); ++i) {
    const SwatchLine& s = swatches[i];
    ColorSetSwatch record;
    record.saved_position = static_cast<int16_t>(i);
    record.colour = s.colour;
    record.alternate = s.alternate.value_or(s.colour);
    record.name_offset = static_cast<uint32_t>(name_at);
    record.hue_variability = s.hue;
    record.saturation_variability = s.saturation;
    record.value_variability = s.value;
    std::memcpy(*block + name_at, s.name.c_str(), s.name.size() + 1);
    name_at += static_cast<int32_t>(s.name.size()) + 1;
    set.count = static_cast<int16_t>(i + 1);
    write_color_set_swatch(static_cast<int32_t>(i), record);
  }
  apply_settings(settings);
  color_commands_state().color_set_locked = 0;
  color_commands_state().sort_order = 0;
  set.selected = -1;
  if (given.empty()) save_color_set_file(true);
  push_controls(0);
  set.first_visible_row = 0;
  attach_color_set_window();
  refresh_color_set_views();
  return true;
}

bool append_color_set_file(const std::string& given) {
  CurrentColorSet& set = current_color_set_state();
  if (color_set_is_locked() && script_playback_flag == 0) return false;
  if (!set.block) new_empty_color_set();
  std::string path;
  std::vector<std::string> lines;
  if (!lines_of_chosen_file(given, &path, &lines)) return false;
  // Every line is read before one swatch is added: a damaged file adds nothing.
  FileSettings ignored;
  std::vector<SwatchLine> swatches;
  for (size_t i = 0; i < lines.size(); ++i) {
    const int setting = setting_line(lines[i], ignored);
    if (setting > 0) continue;
    size_t first = lines[i].find_first_not_of(" \t");
    if (setting == 0 && (first == std::string::npos || !std::isalpha(static_cast<unsigned char>(lines[i][first])))) continue;
    SwatchLine swatch;
    if (setting < 0 || !swatch_line(lines[i], &swatch)) {
      report(kColorSetLineAlert, std::to_string(i + 1));
      return false;
    }
    swatches.push_back(swatch);
  }
  const int32_t total = static_cast<int32_t>(std::min<size_t>(set.count + swatches.size(), INT32_MAX));
  if (set_unusable(fitted_color_set_grid(set.rows, set.columns, total), total, path)) return false;
  for (const SwatchLine& swatch : swatches) {
    ColorSetSwatch record;
    record.colour = swatch.colour;
    record.alternate = swatch.alternate.value_or(0);
    record.hue_variability = swatch.hue;
    record.saturation_variability = swatch.saturation;
    record.value_variability = swatch.value;
    append_color_set_swatch(record, swatch.name);
  }
  // A replay reads no file: it adds the appended colours one by one.
  std::vector<uint32_t> appended;
  appended.reserve(swatches.size());
  for (const SwatchLine& swatch : swatches) appended.push_back(swatch.colour);
  record_added_colours(appended.data(), static_cast<int32_t>(appended.size()));
  fit_color_set_grid(set.count);
  set.modified = true;
  color_commands_state().color_set_locked = 0;
  push_controls(color_commands_state().sort_order);
  set.first_visible_row = 0;
  attach_color_set_window();
  refresh_color_set_views();
  return true;
}

bool write_color_set_to_path(const std::string& path) {
  const CurrentColorSet& set = current_color_set_state();
  const ColorCommandsState& d = color_commands_state();
  if (path.empty()) return false;
  // The new lines go to a file beside the old one, which they replace only once complete: a
  // full or locked disk leaves the set last saved as it was.
  const SafeWriteResult result = write_stdio_file_safely(path, "wb", [&](std::FILE* f) {
    const std::string kept = std::setlocale(LC_NUMERIC, nullptr) ? std::setlocale(LC_NUMERIC, nullptr) : "C";
    std::setlocale(LC_NUMERIC, "C");
    std::fprintf(f, "ROWS %d\nCOLS %d\nWIDTH %d\nHEIGHT %d\nTEXTHEIGHT %d\nMODIFIED %d\nSPACING %d\n", set.rows,
                 set.columns, d.swatch_width, d.swatch_height, set.text_height, set.modified ? 1 : 0, set.spacing);
    for (int32_t i = 0; i < set.count; ++i) {
      ColorSetSwatch s;
      if (!read_color_set_swatch(i, &s)) continue;
      std::fprintf(f, "R: %03d, G:%03d, B:%03d HV:%1.2f, SV:%1.2f, VV:%1.2f %s\n",
                   static_cast<int>(s.colour >> 16 & 0xFF), static_cast<int>(s.colour >> 8 & 0xFF),
                   static_cast<int>(s.colour & 0xFF), s.hue_variability / 65536.0, s.saturation_variability / 65536.0,
                   s.value_variability / 65536.0, color_set_swatch_name(i).c_str());
    }
    std::setlocale(LC_NUMERIC, kept.c_str());
    return true;
  });
  if (result != SafeWriteResult::kWritten) {
    error_alert(kWriteFailedMessage);
    return false;
  }
  FileLocation location;
  if (file_spec_from_path(path.c_str(), &location) == kTbxNoErr)
    set_file_type_and_creator(location, kColorSetFileType, kColorSetFileCreator);
  return true;
}

bool save_color_set_file(bool in_place) {
  std::string path;
  if (in_place) {
    path = current_color_set_path();
  } else {
    TQZStringUTF8 chosen;
    std::wstring prompt;
    get_indexed_wstring(prompt, 1, 226);
    if (!run_file_save_dialog(chosen, TQZStringUTF8(prompt), TQZStringUTF8("Brisal Colors.txt"), kColorSetFileType,
                              mixer_colors_dialog_location()))
      return false;
    path = chosen.StrGet();
  }
  if (!write_color_set_to_path(path)) return false;
  color_commands_state().sort_order = 0;
  push_controls(0);
  refresh_color_set_views();
  return true;
}

bool save_color_set_if_modified() { return !current_color_set_state().modified || save_color_set_file(true); }

void open_current_color_set_at_startup() {
  const std::string path = current_color_set_path();
  if (path.empty()) return;
  std::ifstream probe(path);
  if (!probe) return;
  probe.close();
  open_color_set_file(path);
}
