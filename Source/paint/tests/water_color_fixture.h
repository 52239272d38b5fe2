// A canvas with a watercolour layer's needs for the watercolour tests: the tile engine, undo, the
// default brush, the prepared random values and a recording session whose opcodes can be read.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "brush_parameters.h"
#include "color/absorption_tables.h"
#include "document/tree/canvas.h"
#include "document/tree/canvas_creation.h"
#include "document/tree/document_globals.h"
#include "document/undo/undo_pool.h"
#include "paint/brush_host.h"
#include "paint/water_color_diffusion.h"
#include "paint/water_color_layer.h"
#include "paint/water_color_random.h"
#include "PicDB/picture_database.h"
#include "rip.h"
#include "scripts/session_script.h"
#include "tile_engine_run.h"

class WaterColourFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(tiles_.start("water_colour", 0, 50));
    install_undo_pool();
    // The tile engine glazes a watercolour layer through the tables start-up hands it.
    ASSERT_TRUE(load_absorption_tables());
    IRIP::SetAbsorbtionDensityTables(absorption_density_tables().absorption, absorption_density_tables().density);
    c = create_canvas(height_, width_, "/tmp/wc.rif", 0x00FFFFFF, false);
    current_canvas = c;
    saved_ = current_brush_variant;
    current_brush_variant = default_brush_record();
    wind_table().valid = 0;
    free_water_color_random_buffer();
    ASSERT_TRUE(create_water_color_random_buffer(10000));
    water_color_random_reseter.reset(4242);
    recording_.flags = kSessionOpen | kSessionRecording;
    attach_recording_session(&recording_);
  }
  void TearDown() override {
    detach_recording_session(&recording_);
    free_water_color_random_buffer();
    current_brush_variant = saved_;
    current_canvas = nullptr;
    release_cruiser(c);
    IRIP::SetAbsorbtionDensityTables(nullptr, nullptr);
    tiles_.stop();
  }
  water_color_layer* current_water_color_layer() {
    return c->current_layer ? as_water_color_layer(static_cast<picture*>(dynamic_cast<layer*>(c->current_layer)))
                            : nullptr;
  }
  // A plane's value at a canvas point.
  static uint32_t at(water_color_layer* l, int16_t member, int16_t canvas_v, int16_t canvas_h) {
    return l->plane_database(member)->GetPixel(static_cast<int16_t>(canvas_v - l->origin_v),
                                               static_cast<int16_t>(canvas_h - l->origin_h));
  }
  static void put(water_color_layer* l, int16_t member, int16_t canvas_v, int16_t canvas_h, uint32_t value) {
    l->plane_database(member)->pb_put(static_cast<int16_t>(canvas_v - l->origin_v),
                                      static_cast<int16_t>(canvas_h - l->origin_h), 1, &value);
  }
  // The opcodes recorded since the last look.
  std::vector<int16_t> recorded() {
    std::vector<int16_t> out;
    for (size_t i = seen_; i + 8 <= recording_.bytes.size(); i += 8)
      out.push_back(static_cast<int16_t>(recording_.bytes[i] << 8 | recording_.bytes[i + 1]));
    seen_ = recording_.bytes.size();
    return out;
  }
  canvas* c = nullptr;
  // The canvas's size, for a fixture that needs more tiles.
  int16_t height_ = 100, width_ = 100;
  BrushVariantRecord saved_{};
  ScriptSession recording_;
  size_t seen_ = 0;
  riptest::TileEngineRun tiles_;
};
