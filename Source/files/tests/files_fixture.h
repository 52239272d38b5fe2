// What the document-file tests run under: the file sandbox with the resource flipper handed to
// the layer (so that the program's records come out of resource files in memory order), the
// program's main resource file open (the default code tree, the texts and alerts), and a folder
// of the test's own.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "document/tree/canvas.h"
#include "document/tree/canvas_creation.h"
#include "document/tree/document_globals.h"
#include "Framework/StringTable.h"
#include "PicDB/picture_database.h"
#include "program_alerts.h"
#include "program_flipper.h"
#include "tbx_file_sandbox.h"
#include "tile_engine_run.h"
#include "user_answers.h"

namespace filestest {

class FilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testkit::install_program_flipper();
    alerts = std::make_unique<testkit::ProgramAlerts>();
    ASSERT_TRUE(alerts->open());
    folder = tbxtest::test_folder("files-");
    StringTable::Instance()->LoadFile(TQZStringUTF8(BRISAL_FILES_STRINGS), false);
    plat::message_box_answers().clear();
  }
  void TearDown() override { alerts.reset(); }

  std::unique_ptr<testkit::ProgramAlerts> alerts;
  std::string folder;
};

// The same with the tile engine running, and documents made of known pixels.
class DocumentFilesTest : public FilesTest {
 protected:
  void SetUp() override {
    FilesTest::SetUp();
    ASSERT_TRUE(tiles.start("files_test", 0, 50));
  }
  void TearDown() override {
    current_canvas = nullptr;
    paint_target = nullptr;
    FilesTest::TearDown();
    tiles.stop();
  }
  // A canvas whose pixel (x, y) is pattern(x, y, seed).
  static canvas* make_canvas(int16_t h, int16_t w, const std::string& path, uint32_t seed = 1) {
    canvas* c = create_canvas(h, w, path, 0x00FFFFFF, false);
    if (!c) return nullptr;
    std::vector<uint32_t> row(static_cast<size_t>(w));
    for (int16_t y = 0; y < h; ++y) {
      for (int16_t x = 0; x < w; ++x) row[static_cast<size_t>(x)] = pattern(x, y, seed) & 0x00FFFFFF;
      c->plane_database(plane_colour)->pb_put(y, 0, w, row.data());
    }
    return c;
  }
  static uint32_t pattern(int32_t x, int32_t y, uint32_t seed) {
    uint32_t v = static_cast<uint32_t>(x * 7 + y * 13) * 2654435761u ^ seed * 40503u;
    return (v & 0xFF00FFFF) | (static_cast<uint32_t>((x + y + seed) & 0xFF) << 16);
  }
  // An image layer over the rectangle, its pixels pattern(x, y, seed) with the top byte 0.
  static layer* add_layer(canvas* c, const ShortRect& r, uint32_t seed, const std::string& name) {
    layer* l = create_layer_for_rect(c, r, 0xFF000000);
    if (!l) return nullptr;
    l->bounds = r;
    l->origin_h = static_cast<int16_t>(r.left - l->frame_h);
    l->origin_v = static_cast<int16_t>(r.top - l->frame_v);
    l->name = name;
    l->tree_level = 1;
    l->attributes.mask_enabled = 1;
    const int16_t w = static_cast<int16_t>(r.right - r.left);
    std::vector<uint32_t> row(static_cast<size_t>(w));
    for (int16_t y = r.top; y < r.bottom; ++y) {
      for (int16_t x = r.left; x < r.right; ++x) row[static_cast<size_t>(x - r.left)] = pattern(x, y, seed) & 0x00FFFFFF;
      l->plane_database(plane_colour)->pb_put(static_cast<int16_t>(y - l->origin_v),
                                              static_cast<int16_t>(r.left - l->origin_h), w, row.data());
    }
    return l;
  }
  // The pixels of a picture's colour plane over its bounds.
  static std::vector<uint32_t> pixels_of(picture* p) {
    const ShortRect& b = p->bounds;
    std::vector<uint32_t> out;
    const int16_t w = static_cast<int16_t>(b.right - b.left);
    std::vector<uint32_t> row(static_cast<size_t>(std::max<int16_t>(w, 0)));
    for (int16_t y = b.top; y < b.bottom; ++y) {
      p->plane_database(plane_colour)->pb_get_extended(static_cast<int16_t>(y - p->origin_v),
                                                       static_cast<int16_t>(b.left - p->origin_h), w, row.data());
      out.insert(out.end(), row.begin(), row.end());
    }
    return out;
  }

  riptest::TileEngineRun tiles;
};

}  // namespace filestest
