/*
 * Reads auto-painting and smart-stroke styles from XML documents into two in-memory tables, and
 * carries the artist's custom style and the pop-up's chosen item from one run to the next. A
 * document is first gathered whole as attributes by element path; the readers then turn the texts
 * into 16.16 fixed numbers, shorts, flags and bounded names. The tables fill on the first load
 * that finds a style and are left alone after that. At quit the item is stored before the custom
 * style is written, because storing deletes its file; at start-up that file outranks the stored
 * item.
 */
#include "brushes/auto_painting_style_files.h"

#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <sstream>
#include <system_error>

#include "app/dialogs/legacy_popup.h"
#include "brushes/auto_painting_palette.h"
#include "brushes/auto_painting_style_choice.h"
#include "content/contents_manager.h"
#include "content/xml_parsing.h"
#include "files/safe_file_write.h"
#include "tbx_memory.h"
#include "tbx_resource.h"

namespace {

using Attributes = std::map<std::string, std::string>;

constexpr int16_t kStyleFolderKind = 24;
constexpr int16_t kSmartStrokeFolderKind = 25;
constexpr int16_t kCustomStyleFileKind = 26;
constexpr int32_t kFixedPi = 205888;
constexpr int32_t kFixed180 = 180 << 16;

// What a style document holds: each element's attributes, keyed by the element's path.
struct StyleDocument {
  int depth = 0;
  std::vector<std::string> path;
  std::map<std::string, Attributes> first;      // the first element of each path
  std::vector<Attributes> passes;                // every smart-stroke pass, in order
};

// The path holds the open elements, root first, and the key leaves the root out, so a nested
// element gets a key such as auto-painting-style-parameters/smart-strokes-settings. The root's own
// key is empty and is not kept. A repeated element keeps its first attributes in the map, while
// smart-stroke passes are also collected one by one.
void XMLCALL on_start(void* user, const XML_Char* name, const XML_Char** attributes) {
  auto* d = static_cast<StyleDocument*>(user);
  d->path.emplace_back(name);
  std::string key;
  for (size_t i = 1; i < d->path.size(); ++i) key += (i > 1 ? "/" : "") + d->path[i];
  Attributes a;
  collect_xml_attributes(attributes, &a);
  if (key == "smart-stroke-style-parameters") d->passes.push_back(a);
  if (!key.empty() && !d->first.count(key)) d->first[key] = a;
}

void XMLCALL on_end(void* user, const XML_Char*) { static_cast<StyleDocument*>(user)->path.pop_back(); }

bool parse_document(const std::string& path, StyleDocument* d) {
  return parse_xml_file(nullptr, TQZStringUTF8(path.c_str()), on_start, on_end, d);
}

std::string attribute(const Attributes& a, const char* name) {
  auto it = a.find(name);
  return it == a.end() ? std::string() : it->second;
}

// The classic locale fixes the decimal sign as a point, whatever the user's language setting. Text
// after the number is ignored, and text that does not start with a number gives 0.
double text_to_float(const std::string& text) {
  std::istringstream in(text);
  in.imbue(std::locale::classic());
  double v = 0;
  in >> v;
  return in.fail() ? 0.0 : v;
}

// Adding a half before the cast rounds to the nearest step: "0.1" is 6553.6 steps and becomes
// 6554.
int32_t to_fixed(const std::string& text) { return static_cast<int32_t>(text_to_float(text) * 65536.0 + 0.5); }
int16_t to_short(const std::string& text) { return static_cast<int16_t>(std::atoi(text.c_str())); }

// The product is taken in 64 bits because 1.0 times 1.0 is already 2 to the 32nd before the shift.
int32_t fixed_mul(int32_t a, int32_t b) { return static_cast<int32_t>((static_cast<int64_t>(a) * b) >> 16); }
// The divisor must not be zero; the callers here pass constants.
int32_t fixed_div(int32_t a, int32_t b) { return static_cast<int32_t>((static_cast<int64_t>(a) << 16) / b); }

// Cuts the name at 255 bytes and ends it with a zero, so the target needs room for 256.
void copy_name(char* to, const std::string& from) {
  const size_t n = std::min<size_t>(from.size(), 255);
  std::memcpy(to, from.data(), n);
  to[n] = 0;
}

// Sets these fields even when an attribute is missing: numbers then become 0 and names empty. Only
// when the whole element is missing does the record keep its values, since read_style_file then
// skips the call.
void read_parameters(const Attributes& a, AutoPaintingStyle& s) {
  s.smart_blur = to_fixed(attribute(a, "smart-blur"));
  s.edge_effect = to_short(attribute(a, "edge-effect"));
  s.colour_scheme = to_short(attribute(a, "color-scheme"));
  s.paper = to_short(attribute(a, "paper"));
  copy_name(s.brush_category, attribute(a, "brush-category"));
  copy_name(s.brush_variant, attribute(a, "brush-variant"));
  s.custom_stroke_mode = to_short(attribute(a, "custom-stroke-mode"));
}

void read_smart_settings(const Attributes& a, AutoPaintingStyle& s) {
  s.smart_stroke_style = to_short(attribute(a, "smart-stroke-style"));
  s.smart_stroke_detail = to_fixed(attribute(a, "smart-stroke-detail"));
}

// The rotation factor is pi / 180 in 16.16, that is 205888 / 180 cut to 1143. A rotation of 90
// degrees is 5898240 steps and becomes 102870, about 1.57 radians.
void read_random_settings(const Attributes& a, AutoPaintingStyle& s) {
  s.shape = to_short(attribute(a, "shape"));
  s.randomness = to_fixed(attribute(a, "randomness"));
  s.random_pressure = parse_style_bool(attribute(a, "random-pressure"));
  s.pressure = to_fixed(attribute(a, "pressure"));
  s.random_length = parse_style_bool(attribute(a, "random-length"));
  s.length = to_fixed(attribute(a, "length"));
  s.random_rotation = parse_style_bool(attribute(a, "random-rotation"));
  // Degrees in the file, radians in the record, in the 16.16 steps the original values took.
  s.rotation = fixed_mul(to_fixed(attribute(a, "rotation")), fixed_div(kFixedPi, kFixed180));
  s.brush_size = to_fixed(attribute(a, "brush-size"));
  s.number_of_strokes = to_fixed(attribute(a, "number-of-strokes"));
}

// Three decimals, then trailing zeros dropped down to one digit after the point.
std::string number_text(double v) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%5.3f", v);
  std::string s = buffer;
  s.erase(0, s.find_first_not_of(' '));
  // 2.5 is printed as 2.500 and shortened to 2.5; 3 is printed as 3.000 and stops at 3.0.
  const size_t point = s.find('.');
  if (point != std::string::npos) {
    while (s.size() > point + 2 && s.back() == '0') s.pop_back();
  }
  return s;
}

std::string fixed_text(int32_t v) { return number_text(v / 65536.0); }
std::string bool_text(bool v) { return v ? "True" : "False"; }

bool has_xml_extension(const std::filesystem::path& p) { return p.extension() == ".xml"; }

}  // namespace

bool parse_style_bool(const std::string& text) { return text == "True"; }

std::string auto_painting_style_folder() {
  TQZStringUTF8 name;
  ContentsManager::GetContentName(name, kStyleFolderKind, 0);
  return std::string(ContentsManager::Instance()->GetFolderPath(kDefaultContentFolder).Bytes()) + name.Bytes() + "/";
}

std::string smart_stroke_style_folder() {
  TQZStringUTF8 name;
  ContentsManager::GetContentName(name, kSmartStrokeFolderKind, 0);
  return std::string(ContentsManager::Instance()->GetFolderPath(kDefaultContentFolder).Bytes()) + name.Bytes() + "/";
}

std::string custom_style_file_path() {
  TQZStringUTF8 name;
  ContentsManager::GetContentName(name, kCustomStyleFileKind, 0);
  return std::string(ContentsManager::Instance()->GetFolderPath(kUserContentFolder).Bytes()) + name.Bytes();
}

std::vector<std::string> list_style_files(const std::string& folder) {
  std::vector<std::string> files;
  std::error_code ec;
  if (folder.empty()) return files;
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    if (it->is_directory(ec) || !has_xml_extension(it->path())) continue;
    files.push_back(it->path().string());
  }
  // The directory walk has no specified order, so the sort is what makes two listings agree. It
  // compares characters, not numbers: Style10.xml comes before Style2.xml.
  std::sort(files.begin(), files.end());
  return files;
}

// The document is parsed in full before the style is touched, so a false result leaves it as it
// was. A file without the parameters element counts as read and changes nothing.
bool read_style_file(const std::string& path, AutoPaintingStyle& style) {
  StyleDocument d;
  if (!parse_document(path, &d)) return false;
  auto params = d.first.find("auto-painting-style-parameters");
  if (params == d.first.end()) return true;
  read_parameters(params->second, style);
  auto smart = d.first.find("auto-painting-style-parameters/smart-strokes-settings");
  if (smart != d.first.end()) read_smart_settings(smart->second, style);
  auto random = d.first.find("auto-painting-style-parameters/random-strokes-settings");
  if (random != d.first.end()) read_random_settings(random->second, style);
  return true;
}

bool read_smart_stroke_file(const std::string& path, SmartStrokeStyle& s) {
  StyleDocument d;
  if (!parse_document(path, &d)) return false;
  // Reset only after a successful parse, so a broken file leaves the record alone. The loader
  // reuses one record for all its files, so entries from pass_count on can hold an earlier file's
  // values and are not passes of this style.
  s.pass_count = 0;
  for (const Attributes& a : d.passes) {
    if (s.pass_count >= kSmartStrokePasses) break;
    const int i = s.pass_count++;
    s.clone_source_smoothing[i] = to_fixed(attribute(a, "clone-source-smoothing"));
    s.avg_stroke_length[i] = to_fixed(attribute(a, "avg-stroke-length"));
    s.min_stroke_length[i] = to_fixed(attribute(a, "min-stroke-length"));
    s.max_stroke_length[i] = to_fixed(attribute(a, "max-stroke-length"));
    s.rand_stroke_length[i] = to_fixed(attribute(a, "rand-stroke-length"));
    s.stroke_sampling[i] = to_fixed(attribute(a, "stroke-sampling"));
    s.gradient_threshold[i] = to_fixed(attribute(a, "gradient-threshold"));
    s.details_threshold[i] = to_fixed(attribute(a, "details-threshold"));
    s.loops[i] = to_fixed(attribute(a, "loops"));
    copy_name(s.brush_category[i], attribute(a, "brush-category"));
    copy_name(s.brush_variant[i], attribute(a, "brush-variant"));
    s.brush_size[i] = to_fixed(attribute(a, "brush-size"));
    const std::string colour = attribute(a, "color");
    // An absent colour is kept apart from black: no attribute gives no_colour 1, while 000000
    // gives no_colour 0 with colour 0. The digits are hexadecimal, so FF8000 becomes 16744448.
    s.no_colour[i] = colour.empty() ? 1 : 0;
    s.colour[i] = colour.empty() ? 0 : static_cast<int32_t>(std::strtoul(colour.c_str(), nullptr, 16));
  }
  return true;
}

bool read_style_name(const std::string& path, const char* element, std::string* name) {
  StyleDocument d;
  if (!parse_document(path, &d)) return false;
  auto it = d.first.find(element);
  *name = it == d.first.end() ? std::string() : attribute(it->second, "style-name");
  return true;
}

// A count above zero marks the table as loaded. If no style could be read it stays 0, and the next
// call reads the files again.
bool load_auto_painting_styles() {
  AutoPaintingStyleTable& t = auto_painting_style_table();
  if (t.count > 0) return true;
  // One record is carried through the whole loop: an element missing from a file keeps the values
  // of the file read before it, or the reset values at the start. Moving it into the loop would
  // change what incomplete files yield.
  AutoPaintingStyle working = reset_style();
  read_custom_style_file();
  for (const std::string& file : list_style_files(auto_painting_style_folder())) {
    if (t.count >= kAutoPaintingStyleSlots) break;
    // A file that does not parse takes no slot: if the second of three is broken, the third lands
    // at index 1.
    if (!read_style_file(file, working)) continue;
    t.styles[t.count++] = working;
  }
  return t.count > 0;
}

bool load_smart_stroke_styles() {
  SmartStrokeStyleTable& t = smart_stroke_style_table();
  if (t.count > 0) return true;
  SmartStrokeStyle working{};
  for (const std::string& file : list_style_files(smart_stroke_style_folder())) {
    if (t.count >= kSmartStrokeStyleSlots) break;
    if (!read_smart_stroke_file(file, working)) continue;
    t.styles[t.count++] = working;
  }
  return t.count > 0;
}

void read_custom_style_file() {
  const std::string path = custom_style_file_path();
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) return;
  // The file is read into a copy of the present custom style, so missing elements keep their
  // current settings, and a file that fails to parse changes neither the style nor which one is
  // active.
  AutoPaintingStyle style = custom_auto_painting_style;
  if (!read_style_file(path, style)) return;
  custom_auto_painting_style = style;
  make_custom_style_active(false);
}

// The element names and nesting have to match the keys that read_style_file looks up. Fixed values
// go out with three decimals at most.
std::string custom_style_text(const AutoPaintingStyle& s) {
  // A tag stays open across its attribute lines, so the last attribute of each element must pass
  // true to close it.
  const auto line = [](const char* name, const std::string& value, bool last) {
    return std::string("\t\t\t") + name + "=\"" + value + "\"" + (last ? ">" : "") + "\n";
  };
  // Names go out escaped so that a quote or an ampersand in them reads back.
  std::string t = "<?xml version=\"1.0\"?>\n<!-- Custom Auto-Painting Style -->\n<auto-painting-style-definition>\n";
  t += "\t<auto-painting-style-name\n\t\tstyle-name=\"Custom Style\">\n\t</auto-painting-style-name>\n";
  t += "\t<auto-painting-style-parameters\n";
  t += line("smart-blur", fixed_text(s.smart_blur), false);
  t += line("edge-effect", std::to_string(s.edge_effect), false);
  t += line("color-scheme", std::to_string(s.colour_scheme), false);
  t += line("paper", std::to_string(s.paper), false);
  t += line("brush-category", xml_escaped(s.brush_category), false);
  t += line("brush-variant", xml_escaped(s.brush_variant), false);
  t += line("custom-stroke-mode", std::to_string(s.custom_stroke_mode), true);
  t += "\t\t<smart-strokes-settings\n";
  t += line("smart-stroke-style", std::to_string(s.smart_stroke_style), false);
  t += line("smart-stroke-detail", fixed_text(s.smart_stroke_detail), true);
  t += "\t\t</smart-strokes-settings>\n\t\t<random-strokes-settings\n";
  t += line("shape", std::to_string(s.shape), false);
  t += line("randomness", fixed_text(s.randomness), false);
  t += line("random-pressure", bool_text(s.random_pressure), false);
  t += line("pressure", fixed_text(s.pressure), false);
  t += line("random-length", bool_text(s.random_length), false);
  t += line("length", fixed_text(s.length), false);
  t += line("random-rotation", bool_text(s.random_rotation), false);
  // The reverse of the reader's conversion, radians times 180 over pi: 102870 is written as
  // 89.935.
  t += line("rotation", fixed_text(fixed_div(fixed_mul(s.rotation, kFixed180), kFixedPi)), false);
  t += line("brush-size", fixed_text(s.brush_size), false);
  t += line("number-of-strokes", fixed_text(s.number_of_strokes), true);
  t += "\t\t</random-strokes-settings>\n\t</auto-painting-style-parameters>\n</auto-painting-style-definition>\n";
  return t;
}

void write_custom_style_file() {
  const std::string path = custom_style_file_path();
  // The style saved before stays until the new file is whole.
  const std::string text = custom_style_text(custom_auto_painting_style);
  write_stdio_file_safely(path, "wb", [&](std::FILE* f) {
    return std::fwrite(text.data(), 1, text.size(), f) == text.size();
  });
}

namespace {

constexpr uint32_t kChosenStyleType = 0x53415053;  // 'SAPS'
constexpr int16_t kChosenStyleId = 1;

// The settings file made current for the scope; the one before comes back after.
class ChosenStyleFile {
 public:
  // The selected file is noted before preference_resource_file runs, because saved_ is declared
  // first; swapping the members could change what gets restored. A file_ of -1 means there is no
  // settings file, and the selection is then left alone.
  ChosenStyleFile() : saved_(tbx_selected_resource_file()), file_(preference_resource_file()) {
    if (file_ != -1) tbx_select_resource_file(file_);
  }
  ~ChosenStyleFile() {
    if (saved_ != -1) tbx_select_resource_file(saved_);
  }
  ChosenStyleFile(const ChosenStyleFile&) = delete;
  ChosenStyleFile& operator=(const ChosenStyleFile&) = delete;
  int16_t file() const { return file_; }

 private:
  int16_t saved_;
  int16_t file_;
};

int16_t* style_popup_cell() {
  return auto_painting_style_popup ? auto_painting_style_popup->value_ptr : nullptr;
}

}  // namespace

// Without a bound pop-up it returns before the custom style file is deleted. Past that point the
// file is removed even if the settings file turns out to be unavailable.
void store_auto_painting_state() {
  int16_t* cell = style_popup_cell();
  if (!cell) return;
  std::error_code ec;
  std::filesystem::remove(custom_style_file_path(), ec);
  const int16_t item = *cell;
  ChosenStyleFile scope;
  if (scope.file() == -1) return;
  // The old resource is detached before its handle is freed, so that the file does not go on
  // referring to freed memory, and the new item replaces it instead of joining it.
  if (TbxHandle old = tbx_find_resource_in_current_file(kChosenStyleType, kChosenStyleId)) {
    tbx_detach_resource(old);
    tbx_free_handle(old);
  }
  TbxHandle h = tbx_alloc_handle(sizeof item);
  if (!h) return;
  std::memcpy(*h, &item, sizeof item);
  static const unsigned char kNoName[1] = {0};
  tbx_add_resource_to_file(h, kChosenStyleType, kChosenStyleId, kNoName);
  // A handle that could not be added still belongs to this function and is freed here. Once added
  // it belongs to the settings file, so its memory is released instead.
  if (tbx_last_resource_result() != 0) {
    tbx_free_handle(h);
    return;
  }
  tbx_save_resource(h);
  tbx_release_resource_memory(h);
  tbx_flush_resource_file(scope.file());
}

void restore_auto_painting_state() {
  auto_painting_palette_ready = 1;
  read_custom_style_file();
  int16_t* cell = style_popup_cell();
  if (custom_style_active || !cell) return;
  ChosenStyleFile scope;
  if (scope.file() == -1) return;
  TbxHandle h = tbx_find_resource_in_current_file(kChosenStyleType, kChosenStyleId);
  if (!h) return;
  tbx_load_resource_data(h);
  // A resource shorter than two bytes is ignored and the pop-up keeps its item.
  if (*h && tbx_resource_data_size(h) >= static_cast<int32_t>(sizeof(int16_t))) std::memcpy(cell, *h, sizeof(int16_t));
  tbx_release_resource_memory(h);
}

// The other way round, the deletion in store_auto_painting_state would remove the file just
// written.
void save_auto_painting_state_at_quit() {
  store_auto_painting_state();
  if (custom_style_active) write_custom_style_file();
}
