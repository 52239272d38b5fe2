// Builds the pattern and nozzle libraries that ship with the program in its default content
// folder: make_default_libraries <default content folder>. The pictures are drawn here, so that
// the shipped content is made from the sources like everything else of the build.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "content/current_nozzle.h"
#include "content/item_library_file.h"
#include "document/tree/canvas_creation.h"
#include "document/tree/cruiser.h"
#include "document/tree/layer.h"
#include "kernel_memory.h"
#include "PicDB/picture_database.h"
#include "rip.h"
#include "tbx_file.h"
#include "Tiles/tile_manager.h"

namespace {

using Pixel = uint32_t (*)(int x, int y);

// The top byte of a pixel is its transparency: 0 opaque, 255 empty.
constexpr uint32_t kEmpty = 0xFFFFFFFF;

uint32_t rgb(int r, int g, int b) {
  return static_cast<uint32_t>(r) << 16 | static_cast<uint32_t>(g) << 8 | static_cast<uint32_t>(b);
}

// A row of bricks of 32 by 16 with their mortar; tiled with each row shifted by half a brick
// (type 2, offset 16).
uint32_t brick(int x, int y) {
  const bool mortar = y == 15 || x % 32 == 31;
  const int shade = ((x / 32) * 37) % 30;
  return mortar ? rgb(214, 208, 196) : rgb(150 + shade, 62 + shade / 2, 44);
}

// A checkerboard of 16-pixel squares in two greens.
uint32_t check(int x, int y) { return ((x / 16 + y / 16) % 2) ? rgb(58, 120, 70) : rgb(190, 220, 160); }

// Dots on blue, each column of tiles dropped by half a tile (type 3).
uint32_t dot(int x, int y) {
  const double dx = x - 15.5, dy = y - 15.5;
  return dx * dx + dy * dy < 90 ? rgb(250, 214, 80) : rgb(40, 70, 140);
}

// Round drops of four colours, one to a 40 by 40 cell, with soft edges.
uint32_t confetti(int x, int y) {
  static const uint32_t colours[4] = {rgb(220, 40, 60), rgb(40, 150, 220), rgb(250, 190, 30), rgb(60, 180, 90)};
  const int cell = (y / 40) * 2 + x / 40;
  const double dx = x % 40 - 19.5, dy = y % 40 - 19.5;
  const double r = std::sqrt(dx * dx + dy * dy);
  if (r >= 15) return kEmpty;
  const uint32_t transparency = r < 13 ? 0u : static_cast<uint32_t>(255 * (r - 13) / 2);
  return transparency << 24 | colours[cell];
}

// Leaves: a pointed ellipse turned by the cell's number, in greens and browns.
uint32_t leaf(int x, int y) {
  static const uint32_t colours[6] = {rgb(70, 140, 50), rgb(110, 160, 40), rgb(160, 150, 40),
                                      rgb(190, 110, 30), rgb(150, 70, 30), rgb(90, 120, 40)};
  const int cell = (y / 48) * 3 + x / 48;
  const double angle = cell * 0.9;
  const double dx = x % 48 - 23.5, dy = y % 48 - 23.5;
  const double u = dx * std::cos(angle) + dy * std::sin(angle), v = -dx * std::sin(angle) + dy * std::cos(angle);
  const double edge = 8.0 * (1.0 - (u / 20.0) * (u / 20.0));
  if (std::fabs(u) >= 20 || std::fabs(v) >= edge) return kEmpty;
  return colours[cell];
}

// A layer's stored bounds shrink to its content; a nozzle keeps its whole grid of cells through
// two all but empty corner pixels.
constexpr uint32_t kAllButEmpty = 0xFEFFFFFF;

layer* drawn(int16_t height, int16_t width, Pixel pixel) {
  layer* l = create_layer(height, width, kEmpty);
  if (!l) return nullptr;
  std::vector<uint32_t> row(static_cast<size_t>(width));
  IPictureDatabase* db = l->plane_database(plane_colour);
  for (int16_t y = 0; y < height; ++y) {
    for (int16_t x = 0; x < width; ++x) row[static_cast<size_t>(x)] = pixel(x, y);
    if (y == 0 && row.front() == kEmpty) row.front() = kAllButEmpty;
    if (y == height - 1 && row.back() == kEmpty) row.back() = kAllButEmpty;
    db->pb_put(y, 0, width, row.data());
  }
  return l;
}

bool add(ItemLibraryFile* file, layer* item, const char* name) {
  if (!item) return false;
  unsigned char pname[256];
  pname[0] = static_cast<unsigned char>(std::string(name).size());
  std::string(name).copy(reinterpret_cast<char*>(pname) + 1, pname[0]);
  ItemRef where;
  add_library_item(file, item, pname, true, 0, 0, &where);
  release_cruiser(item);
  return where.block >= 0;
}

layer* pattern(int16_t height, int16_t width, Pixel pixel, int16_t type, int16_t offset) {
  layer* l = drawn(height, width, pixel);
  if (!l) return nullptr;
  l->wrap_around = 1;
  l->wrap_values[0] = type;
  l->wrap_values[1] = offset;
  return l;
}

ItemLibraryFile* new_library(const std::string& folder, const char* name, uint32_t signature) {
  std::filesystem::create_directories(folder);
  std::filesystem::remove(folder + "/" + name);
  FileLocation place;
  if (tbx_path_to_file_location((folder + "/" + name).c_str(), &place, nullptr) != kTbxNoErr &&
      tbx_path_to_file_location((folder + "/" + name).c_str(), &place, nullptr) != kTbxFileNotFoundErr)
    return nullptr;
  if (!create_item_library(place.name, place.volume, place.parentId, signature)) return nullptr;
  return open_item_library(place.name, place.volume, place.parentId);
}

bool nozzle_layout(int16_t rank1, int16_t cell) {
  ImageHoseLayout& layout = current_nozzle_state().layout;
  layout.rank = 1;
  layout.item_count[0] = rank1;
  layout.item_count[1] = 1;
  layout.item_count[2] = 1;
  layout.cell_height = cell;
  layout.cell_width = cell;
  current_nozzle_state().use_brush_grid = 0;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_default_libraries <default content folder>\n");
    return 2;
  }
  const std::string content = argv[1];
  char scratch[] = "/tmp/brisal_libraries_XXXXXX";
  if (!mkdtemp(scratch)) return 1;
  std::string folder = std::string(scratch) + "/";
  unsigned char prefs[256] = {static_cast<unsigned char>(folder.size())};
  folder.copy(reinterpret_cast<char*>(prefs) + 1, folder.size());
  IRIP::SetSystemPreferences(prefs, true);
  IRIP::SetPhysicalMemoryUsage(50);
  if (!IRIP::init()) return 1;
  bool made = true;
  if (ItemLibraryFile* patterns = new_library(content + "/Patterns", "Brisal Patterns", kPatternLibrarySignature)) {
    // Listed from the last stored to the first.
    made &= add(patterns, pattern(32, 32, dot, 3, 16), "Dots");
    made &= add(patterns, pattern(64, 64, check, 1, 0), "Checks");
    made &= add(patterns, pattern(16, 64, brick, 2, 16), "Bricks");
    close_item_library(patterns);
  } else {
    made = false;
  }
  if (ItemLibraryFile* nozzles = new_library(content + "/Nozzles", "Brisal Nozzles", kNozzleLibrarySignature)) {
    made &= nozzle_layout(6, 48) && add(nozzles, drawn(96, 144, leaf), "Leaves");
    made &= nozzle_layout(4, 40) && add(nozzles, drawn(80, 80, confetti), "Confetti");
    close_item_library(nozzles);
  } else {
    made = false;
  }
  ITileManager::instance().cleanupTiles();
  ITileManager::finalize();
  std::filesystem::remove_all(scratch);
  if (!made) std::fprintf(stderr, "make_default_libraries: the libraries could not be made in %s\n", content.c_str());
  return made ? 0 : 1;
}
