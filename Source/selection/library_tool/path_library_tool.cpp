// Builds the selection library the program ships (Resources/Paths) with the program's own frisket
// list image writer and thumbnail maker, so a new user starts with paths to place.
//
//   path_library_tool <source file> <library file>
//
// The source holds one path after another: a line `path "Name"` (at most 31 characters), then
// the path's outlines, one a line, in pixels:
//   polygon x1 y1 x2 y2 ...              a closed outline through the points (three at least)
//   oval left top right bottom            an ellipse in that rectangle
//   roundrect left top right bottom r     a rectangle with corners rounded by radius r
// '#' starts a comment. The paths keep the source's order under ids from 128 on, below the ids
// that paths the user stores get. Any problem stops the build with the line and what is wrong.
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "app/files/resource_files.h"
#include "app/files/resource_flipper.h"
#include "selection/frisket.h"
#include "selection/friskets/frisket_list_image.h"
#include "selection/library/path_images.h"
#include "selection/library/selection_library.h"
#include "tbx_file.h"
#include "tbx_globals.h"
#include "tbx_memory.h"
#include "tbx_resource.h"
#include "TbxFileLocation.h"

namespace fs = std::filesystem;

namespace {

constexpr int16_t kFirstShippedPathId = 128;
constexpr size_t kLongestName = 31;
// An ellipse's outline and a rounded corner are drawn with this many points.
constexpr int kOvalPoints = 64;
constexpr int kCornerPoints = 8;
constexpr double kPi = 3.14159265358979323846;

struct BuildError {
  std::string text;
};

[[noreturn]] void fail(int line, const std::string& what) {
  throw BuildError{"line " + std::to_string(line) + ": " + what};
}

struct Point {
  double x, y;
};

struct SourcePath {
  std::string name;
  std::vector<std::vector<Point>> outlines;
};

std::vector<double> numbers(std::istringstream& in, int line) {
  std::vector<double> out;
  std::string word;
  while (in >> word) {
    size_t used = 0;
    double value = 0;
    try {
      value = std::stod(word, &used);
    } catch (const std::exception&) {
      used = 0;
    }
    if (used != word.size() || !std::isfinite(value) || std::fabs(value) > 16000) fail(line, "not a coordinate: " + word);
    out.push_back(value);
  }
  return out;
}

void arc(std::vector<Point>& out, double cx, double cy, double rx, double ry, double from, double to, int steps) {
  for (int i = 0; i <= steps; ++i) {
    const double a = from + (to - from) * i / steps;
    out.push_back(Point{cx + rx * std::cos(a), cy + ry * std::sin(a)});
  }
}

std::vector<Point> outline(const std::string& kind, const std::vector<double>& n, int line) {
  std::vector<Point> out;
  if (kind == "polygon") {
    if (n.size() < 6 || n.size() % 2) fail(line, "a polygon takes three points or more");
    for (size_t i = 0; i < n.size(); i += 2) out.push_back(Point{n[i], n[i + 1]});
    return out;
  }
  if (n.size() < 4 || n[2] <= n[0] || n[3] <= n[1]) fail(line, kind + " takes a rectangle: left top right bottom");
  const double left = n[0], top = n[1], right = n[2], bottom = n[3];
  if (kind == "oval" && n.size() == 4) {
    arc(out, (left + right) / 2, (top + bottom) / 2, (right - left) / 2, (bottom - top) / 2, 0, 2 * kPi, kOvalPoints);
    out.pop_back();  // the outline closes by itself
    return out;
  }
  if (kind == "roundrect" && n.size() == 5) {
    const double r = n[4];
    if (r <= 0 || 2 * r > right - left || 2 * r > bottom - top) fail(line, "the corner radius does not fit the rectangle");
    arc(out, right - r, top + r, r, r, -kPi / 2, 0, kCornerPoints);
    arc(out, right - r, bottom - r, r, r, 0, kPi / 2, kCornerPoints);
    arc(out, left + r, bottom - r, r, r, kPi / 2, kPi, kCornerPoints);
    arc(out, left + r, top + r, r, r, kPi, 3 * kPi / 2, kCornerPoints);
    return out;
  }
  fail(line, "unknown outline: " + kind);
}

std::vector<SourcePath> read_source(const fs::path& file) {
  std::ifstream in(file);
  if (!in) throw BuildError{"cannot read " + file.string()};
  std::vector<SourcePath> paths;
  std::string text;
  for (int line = 1; std::getline(in, text); ++line) {
    if (const size_t hash = text.find('#'); hash != std::string::npos) text.erase(hash);
    std::istringstream words(text);
    std::string kind;
    if (!(words >> kind)) continue;
    if (kind == "path") {
      std::string rest;
      std::getline(words, rest);
      const size_t open = rest.find('"'), close = rest.rfind('"');
      if (open == std::string::npos || close <= open) fail(line, "a path's name goes in double quotes");
      const std::string name = rest.substr(open + 1, close - open - 1);
      if (name.empty() || name.size() > kLongestName) fail(line, "a path's name holds 1 to 31 characters");
      for (const SourcePath& p : paths)
        if (p.name == name) fail(line, "a second path named " + name);
      paths.push_back(SourcePath{name, {}});
      continue;
    }
    if (paths.empty()) fail(line, "an outline before the first path");
    paths.back().outlines.push_back(outline(kind, numbers(words, line), line));
  }
  for (const SourcePath& p : paths)
    if (p.outlines.empty()) throw BuildError{"the path " + p.name + " has no outline"};
  return paths;
}

// One closed frisket per outline (its last point repeats the first), turned clockwise on screen.
TbxHandle path_image(const SourcePath& path) {
  ListHead list;
  list_head_init(list);
  for (const std::vector<Point>& points : path.outlines) {
    auto* f = new Frisket;
    f->flags = kFrisketActive;
    for (const Point& p : points)
      f->points.push_back(FrisketPoint{static_cast<int32_t>(std::lround(p.x * 65536)), static_cast<int32_t>(std::lround(p.y * 65536))});
    f->points.push_back(f->points.front());
    f->last_point = static_cast<int32_t>(f->points.size() - 1);
    orient_frisket(f, 0);
    compute_frisket_bounds(f);
    list_append(list, f->link);
  }
  TbxHandle image = make_frisket_list_image(list, 0, false);
  free_frisket_list(list);
  return image;
}

void pstring(const std::string& text, unsigned char* out) {
  out[0] = static_cast<unsigned char>(text.size());
  for (size_t i = 0; i < text.size(); ++i) out[i + 1] = static_cast<unsigned char>(text[i]);
}

void write_library(const std::vector<SourcePath>& paths, const fs::path& target) {
  std::error_code ignored;
  fs::create_directories(target.parent_path(), ignored);
  fs::remove(target, ignored);  // nothing of an earlier build stays behind
  FileLocation location;
  if (tbx_path_to_file_location(target.string().c_str(), &location, nullptr) != kTbxNoErr ||
      create_resource_file(location.name, location.volume, location.parentId, kSelectionLibraryType,
                           kSelectionLibraryCreator, nullptr) != 0)
    throw BuildError{"cannot create " + target.string()};
  const int16_t ref = open_resource_file(location.volume, location.parentId, location.name, 3);
  if (ref == kNoResourceFile) throw BuildError{"cannot open " + target.string()};
  const int16_t previous = tbx_selected_resource_file();
  tbx_select_resource_file(ref);
  int16_t id = kFirstShippedPathId;
  for (const SourcePath& path : paths) {
    TbxHandle image = path_image(path);
    if (!image) throw BuildError{"no memory for the path " + path.name};
    unsigned char name[256];
    pstring(path.name, name);
    tbx_add_resource_to_file(image, kPathResourceType, id++, name);
    tbx_save_resource(image);
    make_path_thumbnail(image);
    tbx_take_over_resource(image);
    tbx_free_handle(image);
  }
  tbx_select_resource_file(previous);
  tbx_close_resource_file(ref);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: path_library_tool <source file> <library file>\n";
    return 2;
  }
  // The records go to the file in stored (big-endian) order, through the program's own flipper.
  static TbxInitRecord layer{};
  layer.resourceFlipper = flipper_callback;
  layer.flipperTypeList = kFlipperTypeList;
  tbx_init_layer(&layer);
  try {
    write_library(read_source(argv[1]), fs::absolute(argv[2]));
  } catch (const BuildError& e) {
    std::cerr << "path library: " << argv[1] << ": " << e.text << "\n";
    return 1;
  }
  return 0;
}
