// A document over the real tile engine for the selection suites: a canvas made as the program
// makes one (with its first channel row), current, and helpers to lay layers on it and read and
// write the mask byte of its pixels.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "document/tree/canvas.h"
#include "document/tree/canvas_creation.h"
#include "document/tree/document_globals.h"
#include "document/tree/layer.h"
#include "PicDB/picture_database.h"
#include "tile_engine_run.h"

namespace seltest {

class SelectionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(tiles_.start("selection", 128ull << 20));
    c = create_canvas(kHeight, kWidth, "doc", 0xFF102030, false);
    ASSERT_NE(c, nullptr);
    current_canvas = c;
  }
  void TearDown() override {
    current_canvas = nullptr;
    release_cruiser(c);
    tiles_.stop();
  }
  // An image layer of w x h pixels, all of them `fill`, with its pixel (0, 0) at (h0, v0).
  layer* add_layer(int16_t w, int16_t h, int16_t h0, int16_t v0, uint32_t fill = 0xFF000000) {
    layer* l = create_layer(h, w, fill);
    EXPECT_NE(l, nullptr);
    l->origin_h = h0;
    l->origin_v = v0;
    l->bounds = ShortRect{v0, h0, static_cast<int16_t>(v0 + h), static_cast<int16_t>(h0 + w)};
    c->append_child(l);
    return l;
  }
  static uint32_t pixel(picture* p, int16_t h, int16_t v) {
    uint32_t value = 0;
    p->plane_database(plane_colour)->pb_get(v, h, 1, &value);
    return value;
  }
  static uint8_t mask_at(picture* p, int16_t h, int16_t v) { return static_cast<uint8_t>(pixel(p, h, v) >> 24); }
  // Sets the mask byte over a rectangle, keeping the colours.
  static void set_mask(picture* p, const ShortRect& r, uint8_t value) {
    std::vector<uint32_t> row(static_cast<size_t>(r.right - r.left));
    for (int16_t y = r.top; y < r.bottom; ++y) {
      p->plane_database(plane_colour)->pb_get(y, r.left, static_cast<int16_t>(row.size()), row.data());
      for (uint32_t& v : row) v = (v & 0x00FFFFFF) | (uint32_t{value} << 24);
      p->plane_database(plane_colour)->pb_put(y, r.left, static_cast<int16_t>(row.size()), row.data());
    }
  }

  static constexpr int16_t kWidth = 300;
  static constexpr int16_t kHeight = 200;
  riptest::TileEngineRun tiles_;
  canvas* c = nullptr;
};

}  // namespace seltest
