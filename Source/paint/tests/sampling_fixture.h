// A tile engine with a small budget and pictures whose colour plane the test fills.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "document/tree/layer.h"
#include "kernel_memory.h"
#include "paint_fixture.h"
#include "PicDB/picture_database.h"
#include "rip.h"
#include "Tiles/tile_manager.h"

class SamplingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(tiles_.start("sampling", 128ull << 20));
  }
  void TearDown() override {
    // The layers go before the engine stops, because their planes are databases made by it.
    for (layer* l : layers_) release_cruiser(l);
    tiles_.stop();
  }

  // A layer whose colour plane, of the data type given, holds value(column, row).
  layer* make(int16_t width, int16_t height, const std::function<uint32_t(int, int)>& value,
              tile_data_type type = tdt_pixel32) {
    auto* l = new layer;
    l->width = width;
    l->height = height;
    // Only 32-bit integer and float planes get a value range, -1000000 to 1000000; the other types
    // get 0 to 0.
    const double range = type == tdt_int32 || type == tdt_float32 ? 1e6 : 0;
    EXPECT_TRUE(l->planes[0].adopt(IRIP::CreatePictureDatabase(width, height, 0, type, -range, range), l));
    std::vector<uint32_t> row(static_cast<size_t>(width));
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) row[x] = value(x, y);
      l->planes[0].database()->pb_put(static_cast<int16_t>(y), 0, width, row.data());
    }
    // Kept so that TearDown can release it; a test must not free the layer itself.
    layers_.push_back(l);
    return l;
  }
  // Switches wrapping on for a layer from make(): the tiling mode goes in wrap_values[0] and the
  // brick shift, in pixels, in wrap_values[1].
  static void tile(layer* l, int16_t mode, int16_t offset) {
    l->wrap_around = 1;
    l->wrap_values[0] = mode;
    l->wrap_values[1] = offset;
  }

  painttest::TileEngineRun tiles_;
  std::vector<layer*> layers_;
};
