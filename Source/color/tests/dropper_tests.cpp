#include <gtest/gtest.h>

#include "recorded_session.h"

#include <string>
#include <vector>

#include "color/current_colours.h"
#include "color/mixer/dirty_brush.h"
#include "color/dropper.h"
#include "color/edited_colour.h"
#include "color/packed_hls.h"
#include "document/tree/LayerMask.h"
#include "document/tree/canvas.h"
#include "document/tree/canvas_creation.h"
#include "document/tree/document_globals.h"
#include "document/tree/layer.h"
#include "dabworks.h"
#include "kernel_memory.h"
#include "paint/brush_host.h"
#include "PicDB/picture_database.h"
#include "rip.h"
#include "scripts/script_player.h"
#include "scripts/script_registry.h"
#include "scripts/session_script.h"
#include "selection/ChannelEntry.h"
#include "selection/layer_masks.h"
#include "selection/masks/mask_rows.h"
#include "tile_engine_run.h"

namespace {

using Vantyr::Brisal::Tools::DocMousePoint;

constexpr uint32_t kLeft = 0x00102030, kRight = 0x80405060;  // the right half carries a top byte

// A 16 x 8 canvas, its left half kLeft and its right half kRight, with a recording session.
class Dropper : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(tiles.start("dropper", 64ull << 20));
    ASSERT_TRUE(register_builtin_script_commands());
    init_brush_engine();
    reset_current_colours();
    edit_current_colour();
    doc = new canvas;
    doc->width = 16;
    doc->height = 8;
    ASSERT_TRUE(doc->planes[0].adopt(IRIP::CreatePictureDatabase(16, 8, 0, tdt_pixel32, 0, 0), doc));
    std::vector<uint32_t> row(16);
    for (int x = 0; x < 16; ++x) row[x] = x < 8 ? kLeft : kRight;
    for (int16_t y = 0; y < 8; ++y) doc->planes[0].database()->pb_put(y, 0, 16, row.data());
    recording.start();
  }
  void TearDown() override {
    doc->current_channel = nullptr;
    release_cruiser(doc);
    edited_colour() = EditedColour{};
    reset_current_colours();
    tiles.stop();
  }
  DocMousePoint at(int h, int v, uint32_t modifiers = 0) {
    DocMousePoint p;
    p.doc = doc;
    p.doc_h = p.window_h = h;
    p.doc_v = p.window_v = v;
    p.modifiers = modifiers;
    return p;
  }
  std::string recorded() { return recording.text(); }
  riptest::TileEngineRun tiles;
  canvas* doc = nullptr;
  RecordedSession recording;
};

// The colour follows the pointer while the button is held; one record is written at the release.
TEST_F(Dropper, APickFollowsThePointerAndRecordsOnceAtTheRelease) {
  DocMousePoint press = at(2, 2);
  dropper_mouse_down(press, false);
  EXPECT_TRUE(dropper_active());
  EXPECT_EQ(current_colours().current, kLeft);
  EXPECT_EQ(painting_colour(), kLeft);
  EXPECT_EQ(colour_hls_values().current, rgb_to_hls(kLeft));
  DocMousePoint move = at(12, 3);
  dropper_mouse_drag(move, false);
  EXPECT_EQ(current_colours().current, kRight & 0x00FFFFFFu);
  EXPECT_EQ(recorded(), "");
  dropper_mouse_up(move, false);
  EXPECT_FALSE(dropper_active());
  EXPECT_EQ(recorded(), "color red 64 green 80 blue 96\n");
}

TEST_F(Dropper, ADragThatKeepsItsWindowPointAppliesNothing) {
  DocMousePoint press = at(2, 2);
  dropper_mouse_down(press, false);
  current_colours().current = 0x777777;
  DocMousePoint same = at(2, 2);
  same.doc_h = 12;  // only the window point counts
  dropper_mouse_drag(same, false);
  EXPECT_EQ(current_colours().current, 0x777777u);
  dropper_mouse_up(same, false);
}

// Shift alone samples the current channel-list row: a layer row gives the grey of its pixel's top
// byte, no row gives black. Shift with another modifier samples the composite.
TEST_F(Dropper, ShiftAloneSamplesTheCurrentTarget) {
  ChannelEntry row{};
  row.kind = kChannelEntryLayer;
  row.owner = doc;
  doc->current_channel = &row;
  DocMousePoint press = at(12, 2, 0x200);
  dropper_mouse_down(press, false);
  EXPECT_EQ(current_colours().current, 0x808080u);
  dropper_mouse_up(press, false);
  doc->current_channel = nullptr;
  DocMousePoint none = at(2, 2, 0x200);
  dropper_mouse_down(none, false);
  EXPECT_EQ(current_colours().current, 0u);
  dropper_mouse_up(none, false);
  DocMousePoint both = at(2, 2, 0x200 | 0x800);
  dropper_mouse_down(both, false);
  EXPECT_EQ(current_colours().current, kLeft);
  dropper_mouse_up(both, false);
}

// A layer away from the canvas's corner: its pixels start at its offset, and its layer mask, which
// covers the canvas too, at the canvas's corner. Either is picked under the pointer.
TEST_F(Dropper, ALayersPixelsAndItsLayerMaskArePickedUnderThePointer) {
  layer* l = create_layer(4, 6, 0x00000000);
  ASSERT_NE(l, nullptr);
  l->origin_h = 5;
  l->origin_v = 2;
  l->bounds = ShortRect{2, 5, 6, 11};
  doc->append_child(l);
  std::vector<uint32_t> row(16);
  for (int16_t y = 0; y < 8; ++y) {
    for (int16_t x = 0; x < 16; ++x) row[static_cast<size_t>(x)] = static_cast<uint32_t>(10 * x + y) << 24;
    if (y < 4) l->planes[0].database()->pb_put(y, 0, 6, row.data());
    ASSERT_TRUE(y > 0 || create_layer_mask(l, l->bounds, ShortRect{0, 0, 8, 16}, 255));
    mask_channel_put_mask(l->layer_mask, y, 0, 16, row.data(), 3);
  }
  ChannelEntry entry{};
  entry.owner = l;
  struct Case {
    uint32_t kind;
    int h, v;
    uint32_t value;
  } const cases[] = {
      {kChannelEntryLayer, 7, 3, 10 * 2 + 1},          // layer pixel (2, 1)
      {kChannelEntryLayerMask, 12, 3, 10 * 12 + 3},    // the mask at the canvas point
      {kChannelEntryLayerMask, 1, 6, 10 * 1 + 6},      // outside the layer, inside the canvas
  };
  for (const Case& k : cases) {
    entry.kind = k.kind;
    entry.mask = k.kind == kChannelEntryLayerMask ? l->layer_mask : nullptr;
    doc->current_channel = &entry;
    DocMousePoint press = at(k.h, k.v, 0x200);
    dropper_mouse_down(press, false);
    EXPECT_EQ(current_colours().current, k.value * 0x010101u) << k.kind << " at " << k.h << "," << k.v;
    dropper_mouse_up(press, false);
  }
  doc->current_channel = nullptr;
}

// The background colour active: the sample becomes the background colour.
TEST_F(Dropper, TheSampleGoesToTheActiveColour) {
  edit_background_colour();
  DocMousePoint press = at(3, 3);
  dropper_mouse_down(press, false);
  dropper_mouse_up(press, false);
  EXPECT_EQ(current_colours().background, kLeft);
  EXPECT_EQ(brush_host_globals.painting_colour[1], kLeft);
  EXPECT_EQ(recorded(), "background_color red 16 green 32 blue 48\n");
}

// A multi-colour load changes no colour and records nothing.
TEST_F(Dropper, AMultiColourLoadChangesNoColour) {
  current_colours().current = 0x445566;
  DocMousePoint press = at(3, 3);
  dropper_mouse_down(press, true);
  DocMousePoint move = at(12, 3);
  dropper_mouse_drag(move, true);
  dropper_mouse_up(move, true);
  EXPECT_EQ(current_colours().current, 0x445566u);
  EXPECT_EQ(recorded(), "");
}

// An oil brush loaded by the dropper takes up the colours the document shows where it is
// clicked, as a single pick would, even with a clear layer current over them.
TEST_F(Dropper, AMultiColourLoadTakesTheColoursShownThroughAClearLayer) {
  layer* clear = create_layer(8, 16, 0xFF000000);
  ASSERT_NE(clear, nullptr);
  clear->bounds = ShortRect{0, 0, 8, 16};
  clear->attributes.opacity = 0xFFFF;
  clear->attributes.mask_enabled = 1;
  doc->append_child(clear);
  doc->current_layer = clear;
  canvas* const was_current = current_canvas;
  picture* const was_target = paint_target;
  const BrushVariantRecord was_brush = current_brush_variant;
  current_canvas = doc;
  paint_target = clear;  // as the last stroke on that layer left it
  current_brush_variant.dab_type = 24;
  current_brush_variant.radius = 1.0f;
  brush_color_change();
  set_dirty_brush_grid_valid(false);
  ASSERT_TRUE(use_multi_color_loading());
  DocMousePoint press = at(3, 3);
  dropper_mouse_down(press, true);
  dropper_mouse_up(press, true);
  EXPECT_TRUE(dirty_brush_grid_valid());
  EXPECT_EQ(sample_dirty_brush_grid(0.5f, 0.5f) & 0x00FFFFFFu, kLeft);
  current_brush_variant = was_brush;
  brush_color_change();
  set_dirty_brush_grid_valid(false);
  paint_target = was_target;
  current_canvas = was_current;
  doc->current_layer = nullptr;
}

}  // namespace
