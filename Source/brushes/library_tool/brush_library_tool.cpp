// Builds the brush libraries the program ships from their sources (Resources/Brushes): every
// variant's definition file written by the program's own definition writer, every category's
// icon and every captured dab drawn and stored as JPEG, and each library's category lookup file.
//
//   brush_library_tool <source folder> <output folder>
//
// The sources: for each library folder L, a category lookup file "L.xml" beside it and inside it
//   library.brush          settings every variant of L starts from
//   C.icon                 how category C's 30 x 30 icon is drawn (becomes C.jpg)
//   C/category.brush       settings the variants of C share (optional)
//   C/V.brush              variant V (becomes C/V.xml)
//   C/V.dab                variant V's captured dab, for a Captured dab type (becomes C/V.jpg)
// A .brush file holds lines "attribute = value" in the definition's own names and value forms
// (reals as written, angles in degrees, names, "A|B" flag lists, "(r,g,b)" colours; a value in
// double quotes keeps its blanks); '#' starts a comment. The variant's name is its file's name. Any problem stops the build with the file,
// the line and what is wrong.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "brush_variant_record.h"
#include "brushes/definition/definition_attributes.h"
#include "brushes/definition/definition_reader.h"
#include "brushes/definition/definition_writer.h"

// After <cstdio>: the library's header takes size_t and FILE as given.
#include <jpeglib.h>

namespace fs = std::filesystem;

namespace {

constexpr int kIconSide = 30;
constexpr int kCaptured = 3;
constexpr char kLookupHeader[] = "<brush-category-lookup>";

struct BuildError {
  std::string text;
};

[[noreturn]] void fail(const fs::path& file, int line, const std::string& what) {
  std::ostringstream out;
  out << file.string();
  if (line > 0) out << ':' << line;
  out << ": " << what;
  throw BuildError{out.str()};
}

std::string trimmed(const std::string& s) {
  const size_t a = s.find_first_not_of(" \t\r");
  if (a == std::string::npos) return std::string();
  const size_t b = s.find_last_not_of(" \t\r");
  return s.substr(a, b - a + 1);
}

// The "key = value" lines of a source file, comments and blank lines left out.
struct Setting {
  int line;
  std::string key;
  std::string value;
};

std::vector<Setting> settings_of(const fs::path& file) {
  std::ifstream in(file);
  if (!in) fail(file, 0, "cannot be read");
  std::vector<Setting> out;
  std::string text;
  for (int line = 1; std::getline(in, text); ++line) {
    const size_t hash = text.find('#');
    if (hash != std::string::npos) text.resize(hash);
    text = trimmed(text);
    if (text.empty()) continue;
    const size_t eq = text.find('=');
    if (eq == std::string::npos) fail(file, line, "expected \"attribute = value\"");
    // A value in double quotes keeps its blanks (a code of four blanks, say).
    std::string value = trimmed(text.substr(eq + 1));
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
    out.push_back({line, trimmed(text.substr(0, eq)), value});
  }
  return out;
}

// A variant as its sources build it: the record and the attributes they set.
struct VariantBuild {
  BrushVariantRecord record{};
  uint8_t seen[20] = {};
};

void apply_brush_file(const fs::path& file, VariantBuild& build) {
  for (const Setting& s : settings_of(file)) {
    const DefinitionAttribute* a = definition_attribute_by_name(s.key.c_str());
    if (!a || !has_record_field(*a)) fail(file, s.line, "\"" + s.key + "\" is no attribute of a brush definition");
    if (!a->written) fail(file, s.line, "\"" + s.key + "\" is never written to a definition");
    if (a->form == DefinitionForm::kVersion || a->code == 1)
      fail(file, s.line, "\"" + s.key + "\" is set by the build (the file's name is the variant's)");
    if (!set_definition_attribute(build.record, a->code, s.value.c_str()))
      fail(file, s.line, "\"" + s.value + "\" is no value of \"" + s.key + "\"");
    build.seen[a->code / 8] |= static_cast<uint8_t>(1u << (a->code % 8));
  }
}

// A few integer hashes for texture that comes out the same on every build.
double noise(int x, int y, uint32_t seed) {
  uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u + seed * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return ((h ^ (h >> 16)) & 0xFFFF) / 65535.0;
}

double number(const std::map<std::string, std::string>& values, const char* key, double fallback) {
  auto it = values.find(key);
  return it == values.end() ? fallback : std::atof(it->second.c_str());
}

struct Rgb {
  double r, g, b;
};

Rgb colour(const fs::path& file, const std::map<std::string, std::string>& values, const char* key, Rgb fallback) {
  auto it = values.find(key);
  if (it == values.end()) return fallback;
  int r = 0, g = 0, b = 0;
  if (std::sscanf(it->second.c_str(), "(%d,%d,%d)", &r, &g, &b) != 3) fail(file, 0, std::string(key) + " must be (r,g,b)");
  return {double(r), double(g), double(b)};
}

std::map<std::string, std::string> picture_settings(const fs::path& file, std::initializer_list<const char*> keys) {
  std::map<std::string, std::string> values;
  for (const Setting& s : settings_of(file)) {
    if (std::find_if(keys.begin(), keys.end(), [&](const char* k) { return s.key == k; }) == keys.end())
      fail(file, s.line, "\"" + s.key + "\" is no setting of this picture");
    values[s.key] = s.value;
  }
  return values;
}

// The distance from p to the curve the icons show their mark along, an S from the lower left
// to the upper right.
double distance_to_mark(double px, double py) {
  double best = 1e9;
  for (int i = 0; i <= 200; ++i) {
    const double t = i / 200.0;
    const double x = 4 + 22 * t;
    const double y = 24 - 18 * t + 5 * std::sin(t * 2 * 3.14159265358979);
    best = std::min(best, std::hypot(px - x, py - y));
  }
  return best;
}

void write_jpeg(const fs::path& path, int width, int height, int components, const std::vector<uint8_t>& pixels) {
  FILE* out = std::fopen(path.c_str(), "wb");
  if (!out) fail(path, 0, "cannot be written");
  jpeg_compress_struct c;
  jpeg_error_mgr errors;
  c.err = jpeg_std_error(&errors);
  jpeg_create_compress(&c);
  jpeg_stdio_dest(&c, out);
  c.image_width = static_cast<JDIMENSION>(width);
  c.image_height = static_cast<JDIMENSION>(height);
  c.input_components = components;
  c.in_color_space = components == 1 ? JCS_GRAYSCALE : JCS_RGB;
  jpeg_set_defaults(&c);
  jpeg_set_quality(&c, 92, TRUE);
  jpeg_start_compress(&c, TRUE);
  for (int y = 0; y < height; ++y) {
    JSAMPROW row = const_cast<JSAMPROW>(pixels.data() + static_cast<size_t>(y) * width * components);
    jpeg_write_scanlines(&c, &row, 1);
  }
  jpeg_finish_compress(&c);
  jpeg_destroy_compress(&c);
  std::fclose(out);
}

// A category icon: the mark of its medium on a piece of paper.
//   paper, color    (r,g,b)
//   width           the mark's width in pixels
//   softness        0 a hard edge ... 1 a soft one
//   grain           how much of the paper's tooth shows in the mark, 0 ... 1
//   speckle         0 ... 1: a spray of droplets around the mark
//   opacity         0 ... 1
void draw_icon(const fs::path& source, const fs::path& target) {
  const auto v = picture_settings(source, {"paper", "color", "width", "softness", "grain", "speckle", "opacity"});
  const Rgb paper = colour(source, v, "paper", {250, 248, 242});
  const Rgb ink = colour(source, v, "color", {40, 40, 40});
  const double half = number(v, "width", 2.0) / 2;
  const double soft = std::clamp(number(v, "softness", 0.2), 0.0, 1.0);
  const double grain = std::clamp(number(v, "grain", 0.0), 0.0, 1.0);
  const double speckle = std::clamp(number(v, "speckle", 0.0), 0.0, 1.0);
  const double opacity = std::clamp(number(v, "opacity", 1.0), 0.0, 1.0);
  std::vector<uint8_t> pixels(kIconSide * kIconSide * 3);
  for (int y = 0; y < kIconSide; ++y) {
    for (int x = 0; x < kIconSide; ++x) {
      const double d = distance_to_mark(x + 0.5, y + 0.5);
      const double edge = std::max(0.5, soft * (half + 2));
      double cover = std::clamp((half + edge / 2 - d) / edge, 0.0, 1.0);
      if (grain > 0) cover *= 1 - grain * noise(x, y, 7);
      if (speckle > 0 && d < half * 3 && noise(x, y, 11) > 1 - speckle * 0.5) cover = std::max(cover, 0.8);
      cover *= opacity;
      const double tooth = 1 - 0.06 * noise(x, y, 3);  // the paper itself is not flat
      const Rgb base{paper.r * tooth, paper.g * tooth, paper.b * tooth};
      uint8_t* p = &pixels[(static_cast<size_t>(y) * kIconSide + x) * 3];
      p[0] = static_cast<uint8_t>(std::lround(base.r + (ink.r - base.r) * cover));
      p[1] = static_cast<uint8_t>(std::lround(base.g + (ink.g - base.g) * cover));
      p[2] = static_cast<uint8_t>(std::lround(base.b + (ink.b - base.b) * cover));
    }
  }
  write_jpeg(target, kIconSide, kIconSide, 3, pixels);
}

// A captured dab: grey values, 255 where the dab lays full paint.
//   size            its side in pixels
//   shape           disc | square | stick (a narrow upright bar)
//   softness        0 ... 1
//   grain           0 ... 1: gaps of a rough medium
//   seed            another texture
void draw_dab(const fs::path& source, const fs::path& target) {
  const auto v = picture_settings(source, {"size", "shape", "softness", "grain", "seed"});
  const int size = static_cast<int>(number(v, "size", 32));
  if (size < 4 || size > 256) fail(source, 0, "size must lie between 4 and 256");
  const std::string shape = v.count("shape") ? v.at("shape") : "disc";
  if (shape != "disc" && shape != "square" && shape != "stick") fail(source, 0, "shape must be disc, square or stick");
  const double soft = std::clamp(number(v, "softness", 0.2), 0.0, 1.0);
  const double grain = std::clamp(number(v, "grain", 0.0), 0.0, 1.0);
  const auto seed = static_cast<uint32_t>(number(v, "seed", 1));
  std::vector<uint8_t> pixels(static_cast<size_t>(size) * size);
  const double c = size / 2.0;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const double dx = (x + 0.5 - c) / c;
      const double dy = (y + 0.5 - c) / c;
      double inside;  // 1 at the centre, 0 at the rim
      if (shape == "disc") inside = 1 - std::hypot(dx, dy);
      else if (shape == "square") inside = 1 - std::max(std::fabs(dx), std::fabs(dy));
      else inside = 1 - std::max(std::fabs(dx) * 3, std::fabs(dy));
      double cover = std::clamp(inside / std::max(0.05, soft), 0.0, 1.0);
      if (grain > 0) cover *= 1 - grain * noise(x, y, seed);
      pixels[static_cast<size_t>(y) * size + x] = static_cast<uint8_t>(std::lround(255 * cover));
    }
  }
  write_jpeg(target, size, size, 1, pixels);
}

// Checks the lookup file's lines (three quoted values: list, index, folder) against the
// categories and copies it.
void copy_lookup(const fs::path& source, const fs::path& target, const std::vector<std::string>& categories) {
  std::ifstream in(source);
  if (!in) fail(source, 0, "the library's category lookup file is missing");
  std::string text;
  std::getline(in, text);
  if (text.find(kLookupHeader) == std::string::npos) fail(source, 1, "the first line must hold <brush-category-lookup>");
  std::vector<std::string> listed;
  for (int line = 2; std::getline(in, text); ++line) {
    std::vector<std::string> quoted;
    for (size_t at = text.find('"'); at != std::string::npos;) {
      const size_t end = text.find('"', at + 1);
      if (end == std::string::npos) break;
      quoted.push_back(text.substr(at + 1, end - at - 1));
      at = text.find('"', end + 1);
    }
    if (quoted.empty()) continue;
    if (quoted.size() != 3 || std::atoi(quoted[0].c_str()) < 1 || std::atoi(quoted[1].c_str()) < 1)
      fail(source, line, "a category line holds a string list, an index and a folder name, each quoted");
    if (std::find(categories.begin(), categories.end(), quoted[2]) == categories.end())
      fail(source, line, "no category folder is named \"" + quoted[2] + "\"");
    listed.push_back(quoted[2]);
  }
  for (const std::string& c : categories)
    if (std::find(listed.begin(), listed.end(), c) == listed.end()) fail(source, 0, "category \"" + c + "\" has no line");
  fs::copy_file(source, target, fs::copy_options::overwrite_existing);
}

std::vector<fs::path> sorted_entries(const fs::path& folder) {
  std::vector<fs::path> entries;
  for (const auto& e : fs::directory_iterator(folder)) entries.push_back(e.path());
  std::sort(entries.begin(), entries.end());
  return entries;
}

void build_library(const fs::path& source, const fs::path& target) {
  VariantBuild base;
  base.record.version_number = kWrittenVersionNumber;
  if (fs::exists(source / "library.brush")) apply_brush_file(source / "library.brush", base);
  fs::create_directories(target);
  std::vector<std::string> categories;
  for (const fs::path& category : sorted_entries(source)) {
    if (!fs::is_directory(category)) {
      if (category.filename() != "library.brush" && category.extension() != ".icon")
        fail(category, 0, "is no source of a brush library");
      if (category.extension() == ".icon" && !fs::is_directory(fs::path(category).replace_extension("")))
        fail(category, 0, "an icon without its category");
      continue;
    }
    const std::string name = category.filename().string();
    categories.push_back(name);
    const fs::path icon = source / (name + ".icon");
    if (!fs::exists(icon)) fail(icon, 0, "every category needs its icon");
    draw_icon(icon, target / (name + ".jpg"));
    VariantBuild shared = base;
    if (fs::exists(category / "category.brush")) apply_brush_file(category / "category.brush", shared);
    fs::create_directories(target / name);
    int variants = 0;
    for (const fs::path& file : sorted_entries(category)) {
      const std::string ext = file.extension().string();
      if (file.filename() == "category.brush") continue;
      if (ext == ".dab") {
        if (!fs::exists(fs::path(file).replace_extension(".brush"))) fail(file, 0, "a captured dab without its variant");
        continue;
      }
      if (ext != ".brush") fail(file, 0, "is no source of a brush library");
      const std::string variant = file.stem().string();
      if (variant.size() > 63) fail(file, 0, "a variant's name holds at most 63 characters");
      VariantBuild build = shared;
      apply_brush_file(file, build);
      build.record.variant_name[0] = static_cast<uint8_t>(variant.size());
      std::memcpy(build.record.variant_name + 1, variant.data(), variant.size());
      build.seen[0] |= 0x3;  // the version and the name
      const int16_t missing = complete_definition_fields(build.record, build.seen);
      if (missing >= 0)
        fail(file, 0, std::string("\"") + definition_attribute_by_code(missing)->name +
                          "\" is set neither here nor in category.brush or library.brush");
      const fs::path dab = fs::path(file).replace_extension(".dab");
      if ((build.record.dab_type == kCaptured) != fs::exists(dab))
        fail(file, 0, "a Captured dab type and a .dab picture go together");
      if (fs::exists(dab)) draw_dab(dab, target / name / (variant + ".jpg"));
      std::ofstream out(target / name / (variant + ".xml"));
      write_definition(build.record, out, false);
      if (!out) fail(target / name / (variant + ".xml"), 0, "cannot be written");
      ++variants;
    }
    if (variants == 0) fail(category, 0, "every category needs a variant");
  }
  if (categories.empty()) fail(source, 0, "a library needs a category");
  copy_lookup(fs::path(source.string() + ".xml"), fs::path(target.string() + ".xml"), categories);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: brush_library_tool <source folder> <output folder>\n";
    return 2;
  }
  const fs::path source = argv[1];
  const fs::path target = argv[2];
  try {
    std::error_code ignored;
    fs::remove_all(target, ignored);  // nothing of an earlier build stays behind
    for (const fs::path& library : sorted_entries(source))
      if (fs::is_directory(library)) build_library(library, target / library.filename());
  } catch (const BuildError& e) {
    std::cerr << "brush library: " << e.text << "\n";
    return 1;
  } catch (const fs::filesystem_error& e) {
    std::cerr << "brush library: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
