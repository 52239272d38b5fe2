// A tile engine with a small budget and pictures whose colour plane the test fills.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "PicDB/picture_database.h"
#include "Tiles/tile_manager.h"
#include "kernel_memory.h"
#include "layer.h"
#include "rip.h"

class SamplingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::set_physical_memory_override(128ull << 20);
    char pattern[] = "/tmp/sampling_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder_ = std::string(pattern) + "/";
    unsigned char pascal[256] = {static_cast<unsigned char>(folder_.size())};
    std::copy(folder_.begin(), folder_.end(), pascal + 1);
    IRIP::SetSystemPreferences(pascal, true);
    IRIP::SetPhysicalMemoryUsage(75);
    ASSERT_TRUE(IRIP::init());
  }
  void TearDown() override {
    for (layer* l : layers_) release_cruiser(l);
    ITileManager::instance().cleanupTiles();
    ITileManager::finalize();
    plat::set_physical_memory_override(0);
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
  }

  // A layer whose colour plane holds value(column, row).
  layer* make(int16_t width, int16_t height, const std::function<uint32_t(int, int)>& value) {
    auto* l = new layer;
    l->width = width;
    l->height = height;
    EXPECT_TRUE(l->planes[0].adopt(IRIP::CreatePictureDatabase(width, height, 0, tdt_pixel32, 0, 0), l));
    std::vector<uint32_t> row(static_cast<size_t>(width));
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) row[x] = value(x, y);
      l->planes[0].database()->pb_put(static_cast<int16_t>(y), 0, width, row.data());
    }
    layers_.push_back(l);
    return l;
  }
  static void tile(layer* l, int16_t mode, int16_t offset) {
    l->wrap_around = 1;
    l->wrap_values[0] = mode;
    l->wrap_values[1] = offset;
  }

  std::string folder_;
  std::vector<layer*> layers_;
};
