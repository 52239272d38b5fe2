// Glass distortion over a real document: the displacement of one row by each kind of map, the
// map sources and sums, the strength, a whole run with undo and its record, the dialog through
// its row, and the script line with its older, shorter forms.
#include <gtest/gtest.h>

#include "command_rows.h"
#include "dialog_answer.h"
#include "document_window_test.h"

#include <string>
#include <vector>

#include "document/layers/layer_creation.h"
#include "document/tree/canvas.h"
#include "document/undo/undo_checkpoint.h"
#include "document/undo/undo_redo.h"
#include "effects/glass/glass_distortion.h"
#include "effects/glass/glass_kernel.h"
#include "effects/glass/glass_passes.h"
#include "effects/surface_texture_soften.h"
#include "PicDB/picture_database.h"
#include "scripts/script_player.h"
#include "scripts/script_registry.h"
#include "scripts/script_text.h"
#include "scripts/session_script.h"
#include "selection/ChannelEntry.h"
#include "selection/draw_mode.h"
#include "selection/selection_commands.h"
#include "selection/channel_list.h"
#include "selection/channels/channel_lookup.h"
#include "document/tree/LayerMask.h"
#include "selection/layer_masks.h"
#include "selection/masks/mask_rows.h"
#include "selection/mask_channels.h"
#include "document/tree/MaskChannel.h"

namespace {

constexpr int16_t kW = 40, kH = 20;

class GlassDistortion : public effectstest::DocumentWindowTest {
 protected:
  GlassDistortion() : DocumentWindowTest(kH, kW, 0x00FFFFFF) {}
  void SetUp() override {
    DocumentWindowTest::SetUp();
    glass_distortion_settings() = GlassDistortionSettings{};
    // Blue counts the column, green the row: a displacement shows as a change of either.
    for (int16_t y = 0; y < kH; ++y) {
      std::vector<uint32_t> row(kW);
      for (int16_t x = 0; x < kW; ++x) row[x] = 0xFF000000u | static_cast<uint32_t>(y * 4) << 8 | static_cast<uint32_t>(x * 4);
      c->plane_database(plane_colour)->pb_put(y, 0, kW, row.data());
    }
  }
  void TearDown() override {
    release_glass_direction();
    DocumentWindowTest::TearDown();
  }
  std::vector<uint32_t> row_of(int16_t y) {
    std::vector<uint32_t> row(kW + 1);
    c->plane_database(plane_colour)->pb_get(y, 0, kW, row.data());
    return row;
  }
  // One row distorted with a map of one value everywhere (above: the same unless given).
  std::vector<uint32_t> distorted(int16_t y, uint16_t value, int32_t strength, int16_t nsamples, int16_t map,
                                  int16_t quality, uint16_t above_value) {
    std::vector<uint16_t> current(kW + 1, value), above(kW + 1, above_value);
    std::vector<uint32_t> out = row_of(y);
    glass_distort_row(c, 0, y * 65536, current.data(), above.data(), out.data(), kW, strength, nsamples, map, quality, 0,
                      0, 0);
    return out;
  }
};

TEST_F(GlassDistortion, AFlatMapOfSlopesMovesNothingAndAnUnknownQualityChangesNothing) {
  const std::vector<uint32_t> flat = distorted(5, 90, 50 * 65536, 3, 1, 1, 90), kept = row_of(5);
  for (int16_t x = 0; x < kW; ++x) EXPECT_EQ(flat[x], kept[x]) << x;
  ASSERT_TRUE(prepare_glass_direction(2, 0));
  EXPECT_EQ(distorted(5, 3, 65536, 1, 2, 3, 3), row_of(5));
}

TEST_F(GlassDistortion, AlongTheDirectionPixelsMoveByTheMapTimesTheStrength) {
  // Direction 0: across only, two pixels for a map value of 2 at strength 1.
  ASSERT_TRUE(prepare_glass_direction(2, 0));
  const std::vector<uint32_t> across = distorted(5, 2, 65536, 1, 2, 1, 2);
  EXPECT_EQ(across[3], row_of(5)[5]);
  // A quarter turn: down only.
  ASSERT_TRUE(prepare_glass_direction(2, 102944));
  const std::vector<uint32_t> down = distorted(5, 2, 65536, 1, 2, 1, 2);
  EXPECT_EQ(down[3], row_of(7)[3]);
  // Three samples at one, two and three times the move average to the middle one here.
  ASSERT_TRUE(prepare_glass_direction(2, 0));
  const std::vector<uint32_t> averaged = distorted(5, 1, 65536, 3, 2, 1, 1);
  EXPECT_EQ(averaged[3], row_of(5)[5]);
}

TEST_F(GlassDistortion, TheSlopeOfTheMapMovesAcrossAndDown) {
  // The row above lies one higher: the pixel moves down by strength times the difference.
  const std::vector<uint32_t> out = distorted(5, 10, 65536, 1, 1, 1, 12);
  EXPECT_EQ(out[4], row_of(7)[4]);
}

// A layer mask covers the canvas as well as its layer, so its values start at the canvas's corner:
// the value a pixel of the layer takes is the mask's where the displaced point lies over the
// picture, at either quality.
TEST_F(GlassDistortion, ALayerMaskIsDisplacedFromWhereItLiesUnderALayerInsideTheCanvas) {
  layer* l = add_layer(10, 5, 10, 20, 0xFF000000);
  ASSERT_NE(l, nullptr);
  c->set_current_layer(l);
  ASSERT_TRUE(create_layer_mask(l, l->bounds, c->bounds, 255));
  rebuild_channels_list();
  std::vector<uint32_t> values(kW);
  for (int16_t y = 0; y < kH; ++y) {
    for (int16_t x = 0; x < kW; ++x) values[static_cast<size_t>(x)] = static_cast<uint32_t>(3 * x + y) << 24;
    mask_channel_put_mask(l->layer_mask, y, 0, kW, values.data(), 3);
  }
  c->current_channel = find_channel_entry(kChannelEntryLayerMask, 1);
  ASSERT_NE(c->current_channel, nullptr);
  ASSERT_TRUE(prepare_glass_direction(2, 0));  // across only, two pixels for a map value of 2
  std::vector<uint16_t> map(21, 2);
  for (int16_t quality : {1, 2}) {
    for (int16_t y : {0, 4, 8}) {
      std::vector<uint32_t> out(21, 0);
      glass_distort_row(l, 0, y * 65536, map.data(), map.data(), out.data(), 20, 65536, 1, 2, quality, 0, 0, 0);
      // Short of the layer's last row and column, where the bilinear reading is held inside it.
      for (int16_t x = 0; x < 17; ++x)
        ASSERT_EQ(out[static_cast<size_t>(x)] & 0xFF, static_cast<uint32_t>(3 * (x + 2 + 10) + y + 5))
            << "quality " << quality << " at " << x << "," << y;
    }
  }
  c->current_channel = nullptr;
}

// A layer reaching past the canvas's bottom takes its map from its own masks where they lie, off
// the canvas too, not from the canvas's last row: the layer mask and a mask channel of the layer.
TEST_F(GlassDistortion, TheMapFromALayersMaskIsReadWhereTheMaskLiesBeyondTheCanvas) {
  layer* l = add_layer(5, 12, 16, 20, 0xFF000000);  // canvas rows 12 to 27 of 20
  ASSERT_NE(l, nullptr);
  c->set_current_layer(l);
  ASSERT_TRUE(create_layer_mask(l, l->bounds, c->bounds, 255));
  MaskChannel* own = new_mask_channel(l, l->height, l->width);
  ASSERT_NE(own, nullptr);
  own->origin_h = l->origin_h;
  own->origin_v = l->origin_v;
  rebuild_channels_list();
  // Each value counts its canvas row and column.
  for (MaskChannel* m : {static_cast<MaskChannel*>(l->layer_mask), own}) {
    const ShortRect at = mask_bounds_in_canvas(*m);
    std::vector<uint32_t> values(static_cast<size_t>(at.right - at.left));
    for (int16_t y = at.top; y < at.bottom; ++y) {
      for (int16_t x = at.left; x < at.right; ++x)
        values[static_cast<size_t>(x - at.left)] = static_cast<uint32_t>(4 * y + x) << 24;
      mask_channel_put_mask(m, y, at.left, static_cast<int16_t>(values.size()), values.data(), 3);
    }
  }
  std::vector<uint32_t> pixel(32), second(32);
  std::vector<uint8_t> bytes(32);
  glass_row_buffers() = GlassRowBuffers{pixel.data(), second.data(), bytes.data()};
  for (const uint32_t kind : {kChannelEntryLayerMask, kChannelEntryLayerMaskChannel}) {
    const ChannelEntry* entry = find_channel_entry(kind, 1);
    ASSERT_NE(entry, nullptr) << kind;
    int16_t using_source = 0;
    for (int16_t n = 1; n <= channel_count(c) && !using_source; ++n)
      if (nth_channel_entry(n, false) == entry) using_source = static_cast<int16_t>(kGlassChannel + n);
    ASSERT_NE(using_source, 0) << kind;
    for (const int16_t row : {2, 7, 8, 15}) {  // canvas rows 14 and 19 inside, 20 and 27 below it
      std::vector<uint16_t> map(11, 0);
      read_glass_map_row(l, row, 4, 10, using_source, 0, map.data());
      for (int16_t i = 0; i < 10; ++i)
        ASSERT_EQ(map[static_cast<size_t>(i)], 4 * (row + 12) + 4 + i + 5) << kind << " row " << row << " at " << i;
    }
  }
  glass_row_buffers() = GlassRowBuffers{};
}

TEST_F(GlassDistortion, TheAngleOfMapKindThreeComesFromTheTopBitsInTheSoftenedPass) {
  // direc of 100/256 turn: the offset is 100; 200 and its softened 12800 both take entry 44.
  ASSERT_TRUE(prepare_glass_direction(3, 160850));
  ASSERT_EQ(glass_direction().angle_offset, 100);
  std::vector<uint16_t> plain(kW + 1, 200), soft(kW + 1, 12800);
  std::vector<uint32_t> a = row_of(5), b = row_of(5);
  const int32_t strength = 65536 / 50;  // two pixels for the table's hundredfold sine and cosine
  glass_distort_row(c, 0, 5 * 65536, plain.data(), plain.data(), a.data(), kW, strength, 1, 3, 1, 0, 0, 0);
  glass_distort_row(c, 0, 5 * 65536, soft.data(), soft.data(), b.data(), kW, strength, 1, 3, 1, 0, 3 * 65536, 0);
  EXPECT_EQ(a, b);
  EXPECT_NE(a, row_of(5));
}

TEST_F(GlassDistortion, MapSourcesSumsAndStrength) {
  std::vector<uint32_t> pixel(kW + 1), second(kW + 1);
  std::vector<uint8_t> bytes(kW + 1);
  glass_row_buffers() = GlassRowBuffers{pixel.data(), second.data(), bytes.data()};
  std::vector<uint16_t> map(kW + 1), inverted(kW + 1);
  read_glass_map_row(c, 5, 0, kW + 1, kGlassLuminance, 0, map.data());
  read_glass_map_row(c, 5, 0, kW + 1, kGlassLuminance, 1, inverted.data());
  // Green 20, blue 4x: (59 * 20 + 11 * 4x) / 100.
  EXPECT_EQ(map[10], (59 * 20 + 11 * 40) / 100);
  EXPECT_EQ(inverted[10], 255 - map[10]);
  EXPECT_EQ(map[kW], map[kW - 1]);  // the entry past the right edge repeats the last
  glass_row_buffers() = GlassRowBuffers{};

  const uint16_t c0[4] = {3, 7, 7, 0}, a0[4] = {0, 7, 7, 0};
  EXPECT_FLOAT_EQ(sum_glass_map_row(c0, a0, 2, 1), 5.0f + 0.0f);  // sqrt(3^2 + 4^2), then flat
  EXPECT_FLOAT_EQ(sum_glass_map_row(c0, a0, 3, 2), 17.0f);
  EXPECT_FLOAT_EQ(sum_glass_map_row(c0, nullptr, 3, 2), 0.0f);
  EXPECT_EQ(glass_strength(2.0f, 0.0), 4 * 65536);
  EXPECT_EQ(glass_strength(2.0f, 2.0), 2 * 65536);
  EXPECT_EQ(soften_margin(2 * 65536), 4);
  EXPECT_EQ(soften_margin(3 * 65536), 7);
  EXPECT_EQ(soften_margin(50 * 65536), 120);
}

TEST_F(GlassDistortion, PlaybackDistortsAsOneUndoStepAndRecordsTheSettings) {
  for (int32_t soften : {0, 2 * 65536}) {
    SCOPED_TRACE(soften);
    GlassDistortionSettings& s = glass_distortion_settings();
    s.using_source = kGlassLuminance;
    s.map = 2;
    s.soften = soften;
    s.quality = 1;
    s.scale = 1.0f;
    s.normalize = 0.0f;
    const std::vector<uint32_t> before = row_of(10);
    run_glass_distortion(1);
    EXPECT_NE(row_of(10), before);
    EXPECT_EQ(s.normalize, 0.0f) << "an applying pass measures the mean for itself each time";
    undo_last_operation(false);
    EXPECT_EQ(row_of(10), before);
  }
  EXPECT_EQ(recorded_words(kGlassDistortionOpcode).size(), 2u);
}

// A layer's transparency moves with its colour. Empty white pixels (luminance 255) fetch from a
// few pixels to their right and opaque black ones (luminance 0) stay where they are, so the empty
// pixels just left of the black block take it, opaque, the empty pixels right of it fetch empty
// white and stay empty; under a selection of the top rows only those rows change.
class GlassDistortionOnALayer : public GlassDistortion, public ::testing::WithParamInterface<bool> {};

TEST_P(GlassDistortionOnALayer, EmptyPixelsThatFetchTheOpaqueBlockBecomeOpaque) {
  constexpr uint32_t kEmptyWhite = 0xFFFFFFFF, kOpaqueBlack = 0x00000000;
  const bool selected = GetParam();
  {
    // A new layer, as the New Layer command makes it, at the canvas's (5, 5).
    layer* l = create_layer_at_rect(c, 5, 5, 30, 10, false, false, kEmptyWhite, true, false, false);
    ASSERT_NE(l, nullptr);
    const int16_t dh = static_cast<int16_t>(5 - l->origin_h), dv = static_cast<int16_t>(5 - l->origin_v);
    paint(l, ShortRect{dv, static_cast<int16_t>(dh + 10), static_cast<int16_t>(dv + 10), static_cast<int16_t>(dh + 20)},
          kOpaqueBlack, true);
    update_layer_bounds(l, false);
    make_layer_current(c, l);
    const auto read_layer = [&](std::vector<uint32_t>& out) {
      for (int16_t y = 0; y < 10; ++y)
        l->plane_database(plane_colour)->pb_get(static_cast<int16_t>(dv + y), dh, 30, out.data() + y * 30);
    };
    if (selected) {
      // The canvas's rows 5 to 9 (the layer's rows 0 to 4) selected.
      std::vector<uint32_t> row(kW);
      for (int16_t y = 0; y < kH; ++y) {
        c->plane_database(plane_colour)->pb_get(y, 0, kW, row.data());
        for (uint32_t& v : row) v = (v & 0x00FFFFFFu) | (y < 10 ? 0u : 0xFF000000u);
        c->plane_database(plane_colour)->pb_put(y, 0, kW, row.data());
      }
      c->selection_state.mask_selection = 1;
      c->mask_bounds = ShortRect{0, 0, 10, kW};
      apply_draw_mode(c, 2);
    }
    GlassDistortionSettings& s = glass_distortion_settings();
    s.using_source = kGlassLuminance;
    s.map = 2;  // along the direction, 0: to the right
    s.direc = 0;
    s.quality = 1;
    s.nsamples = 1;
    s.soften = 0;
    s.scale = 1.5f;
    const std::vector<uint32_t> canvas_before = [&] {
      std::vector<uint32_t> all;
      for (int16_t y = 0; y < kH; ++y) {
        const std::vector<uint32_t> r = row_of(y);
        all.insert(all.end(), r.begin(), r.begin() + kW);
      }
      return all;
    }();
    std::vector<uint32_t> before(300), after(300);
    read_layer(before);
    run_glass_distortion(1);
    read_layer(after);
    // How far the white fetches depends on the map's mean over the area the pass measures: take
    // the reach from the first row and hold every changed row to it.
    int16_t reach = 0;
    while (reach < 10 && after[9 - reach] == kOpaqueBlack) ++reach;
    EXPECT_GE(reach, 1) << "the empty pixels next to the block take it";
    EXPECT_LE(reach, 4);
    for (int16_t y = 0; y < 10; ++y) {
      const bool changes = !selected || y < 5;
      for (int16_t x = 0; x < 30; ++x) {
        const uint32_t want = changes && x >= 10 - reach && x < 20 ? kOpaqueBlack : before[y * 30 + x];
        EXPECT_EQ(after[y * 30 + x], want) << "row " << y << " column " << x;
      }
    }
    std::vector<uint32_t> canvas_after;
    for (int16_t y = 0; y < kH; ++y) {
      const std::vector<uint32_t> r = row_of(y);
      canvas_after.insert(canvas_after.end(), r.begin(), r.begin() + kW);
    }
    EXPECT_EQ(canvas_after, canvas_before) << "the canvas under the layer is left alone";
    undo_last_operation(false);
    read_layer(after);
    EXPECT_EQ(after, before) << "undo puts the layer back";
  }
}

INSTANTIATE_TEST_SUITE_P(WithAndWithoutASelection, GlassDistortionOnALayer, ::testing::Bool());

TEST_F(GlassDistortion, TheRowShowsTheDialogAndCancelPutsTheSettingsBack) {
  glass_distortion_settings().scale = 2.0f;
  testkit::DialogAnswer answer(desktop_, 14);
  answer.clicks({10, 2});
  testkit::run_command_row("MenuFocus|Glass_Distortion");
  EXPECT_TRUE(answer.seen());
  EXPECT_EQ(glass_distortion_settings().inv, 0);
  EXPECT_EQ(glass_distortion_settings().scale, 2.0f);
  EXPECT_TRUE(recorded_words(kGlassDistortionOpcode).empty());
  answer.clicks({1});
  testkit::run_command_row("MenuFocus|Glass_Distortion");
  EXPECT_TRUE(answer.seen());
  EXPECT_EQ(recorded_words(kGlassDistortionOpcode).size(), 1u);
}

class GlassScript : public GlassDistortion {
 protected:
  // The text compiled and printed back.
  std::string round_trip(const char* text, ScriptRecordHeader* header = nullptr) {
    EXPECT_TRUE(register_builtin_script_commands());
    ScriptSession parsed;
    parsed.flags = kSessionOpen;
    if (!compile_script_string(text, &parsed)) return "refused";
    ScriptSession read = parsed;
    read.read_position = 0;
    ScriptRecordHeader h;
    EXPECT_EQ(session_get_bytes(&read, &h, sizeof h, kScriptHeader), kSessionDelivered);
    if (header) *header = h;
    std::string printed;
    set_script_print_target(&printed);
    EXPECT_TRUE(glass_distortion_script_handler(kScriptPrint, &read, &h, nullptr));
    set_script_print_target(nullptr);
    return printed;
  }
};

TEST_F(GlassScript, TheLineIsClampedShortLinesTakeTheOlderDefaultsAndPrintsInColumns) {
  ScriptRecordHeader h;
  EXPECT_EQ(round_trip("glass_distortion scale 20000 using 9 normalize 0.5 nsamples 0\n", &h),
            "glass_distortion scale 10000.00000 using 6 normalize    0.50000 nsamples 1\t\t\t\t\t\t\t\t\t\t inv 0 direc  "
            "0.0000 quality 1 soften     0.00 map 1 behind 0\n");
  EXPECT_EQ(h.length, kGlassRecordLength);
  EXPECT_EQ(round_trip("glass_distortion scale 1 using 1 normalize 0 nsamples 2 inv 1 direc 3.14159 quality 2 soften 2.5 "
                       "map 2\n"),
            "glass_distortion scale    1.00000 using 1 normalize    0.00000 nsamples 2\t\t\t\t\t\t\t\t\t\t inv 1 direc  "
            "3.1416 quality 2 soften     2.50 map 2 behind 0\n");
  EXPECT_EQ(round_trip("glass_distortion scale 1 using 1 normalize 0 nsamples 2 inv 1\n"), "refused");
}

TEST_F(GlassScript, ATwentyByteRecordOfTwentySamplesPlaysWithTheDirectionalMap) {
  ScriptSession old;
  old.flags = kSessionOpen;
  const ScriptRecordHeader h{kGlassDistortionOpcode, 0, 20};
  const float scale = 1.0f, normalize = 1.0f;
  const int16_t using_source = kGlassLuminance, nsamples = 20;
  session_put_bytes(&old, &h, sizeof h, kScriptHeader);
  session_put_bytes(&old, &scale, 4, kScriptFloats);
  session_put_bytes(&old, &using_source, 2, kScriptWords);
  session_put_bytes(&old, &normalize, 4, kScriptFloats);
  session_put_bytes(&old, &nsamples, 2, kScriptWords);
  ScriptSession read = old;
  read.read_position = kRecordHeaderBytes;
  std::string printed;
  set_script_print_target(&printed);
  EXPECT_TRUE(glass_distortion_script_handler(kScriptPrint, &read, const_cast<ScriptRecordHeader*>(&h), nullptr));
  set_script_print_target(nullptr);
  EXPECT_NE(printed.find("map 1 behind 0"), std::string::npos) << printed;
  read.read_position = kRecordHeaderBytes;
  EXPECT_TRUE(glass_distortion_script_handler(kScriptPlay, &read, const_cast<ScriptRecordHeader*>(&h), nullptr));
  EXPECT_EQ(glass_distortion_settings().map, 2);
  EXPECT_EQ(glass_distortion_settings().quality, 1);
  EXPECT_EQ(glass_distortion_settings().soften, 0);
}

}  // namespace
