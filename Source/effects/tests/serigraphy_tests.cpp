// Serigraphy: the colour-affinity distance and its level, the contour coverage, separations on
// the canvas under one undo step with their layer, text and record, the script command, and the
// dialog driven through its row.
#include <gtest/gtest.h>

#include "dialog_answer.h"
#include "document_window_test.h"
#include "preview_pixels.h"

#include <bit>
#include <cmath>
#include <string>

#include "command_rows.h"
#include "rip.h"
#include "color/serigraphy/serigraphy_command.h"
#include "color/serigraphy/spot_color.h"
#include "color/current_colours.h"
#include "document/layers/current_layer.h"
#include "document/tree/layer.h"
#include "document/undo/undo_checkpoint.h"
#include "document/undo/undo_redo.h"
#include "effects/database_rects.h"
#include "effects/float_planes.h"
#include "scripts/script_player.h"
#include "scripts/script_registry.h"
#include "scripts/script_text.h"
#include "scripts/session_script.h"

namespace {

constexpr uint32_t kRed = 0x00FF0000, kBlue = 0x000000FF, kGreen = 0x0000FF00, kWhite = 0x00FFFFFF;

class SpotColorParamsScope : public ::testing::Test {
 protected:
  void SetUp() override { kept_ = spot_color_params(); }
  void TearDown() override { spot_color_params() = kept_; }
  SpotColorParams kept_;
};

using SpotColorDistance = SpotColorParamsScope;

TEST_F(SpotColorDistance, WeightsMakeTheDistanceAndTheLevel) {
  SpotColorParams& p = spot_color_params();
  p = SpotColorParams{};
  set_spot_color_reference(kWhite);
  EXPECT_FLOAT_EQ(spot_color_distance(kWhite), 0.0f);
  // White to black: the lightness runs 100 to 0, the distance in hundredths.
  EXPECT_NEAR(spot_color_distance(0x000000), 1.0f, 0.01f);
  EXPECT_FLOAT_EQ(spot_color_level(), 0.28f);
  // The top byte is not the colour.
  EXPECT_FLOAT_EQ(spot_color_distance(0xFFFFFFFF), 0.0f);
  // No weight at all: every pixel is at distance 0 and the level is 0.
  p.dist_weighting = 0;
  EXPECT_FLOAT_EQ(spot_color_distance(0x123456), 0.0f);
  EXPECT_FLOAT_EQ(spot_color_level(), 0.0f);
  // The hue difference takes the short way round the circle.
  p.hue_weighting = 1;
  for (uint32_t pixel : {kRed, kGreen, kBlue, 0x00FF00FFu, 0x0000FFFFu}) {
    set_spot_color_reference(kRed);
    EXPECT_LE(spot_color_distance(pixel), 0.5f) << std::hex << pixel;
  }
  set_spot_color_reference(0x00FF0010);
  const float near_red = spot_color_distance(0x00FF1000);
  EXPECT_LT(near_red, 0.1f) << "colours either side of red are near in hue";
}

TEST(SpotColorLab, DarkColoursTakeTheLinearBranchContinuously) {
  const LabHueChroma black = color_to_lab_hue_chroma(0x000000);
  EXPECT_FLOAT_EQ(black.L, 0.0f);
  EXPECT_NEAR(color_to_lab_hue_chroma(kWhite).L, 100.0f, 0.01f);
  // Around the knee (Y 0.008856, L 8) the lightness climbs without a step.
  float before = color_to_lab_hue_chroma(0x131313).L;
  for (uint32_t v = 20; v < 30; ++v) {
    const float L = color_to_lab_hue_chroma(v << 16 | v << 8 | v).L;
    EXPECT_GT(L, before);
    EXPECT_LT(L - before, 1.5f);
    before = L;
  }
  const LabHueChroma red = color_to_lab_hue_chroma(kRed);
  EXPECT_GE(red.hue, 0.0f);
  EXPECT_LT(red.hue, 1.0f);
  EXPECT_NEAR(red.chroma, std::sqrt(red.a * red.a + red.b * red.b), 1e-4);
}

TEST(SpotColorLayerNames, TheInkColourNamesTheLayer) {
  const struct {
    uint32_t colour;
    int16_t item;
  } cases[] = {{0x000000, 620}, {0x101010, 620}, {kWhite, 619}, {0x808080, 621},
               {kRed, 613},     {kGreen, 614},   {kBlue, 615},  {0x00FFFF00, 616}};
  for (const auto& c : cases) EXPECT_EQ(spot_layer_name_item(c.colour), c.item) << std::hex << c.colour;
  const uint32_t list[3] = {0xFF00FF00, kBlue, kWhite};
  EXPECT_TRUE(color_in_list(kGreen, list, 3)) << "only the low 24 bits count";
  EXPECT_FALSE(color_in_list(kRed, list, 3));
  EXPECT_FALSE(color_in_list(kBlue, list, 1));
}

TEST(ContourCoverage, TheCellAreaByItsInsideCorners) {
  EXPECT_FLOAT_EQ(contour_square_coverage(1, 1, 1, 1), 1.0f);
  EXPECT_FLOAT_EQ(contour_square_coverage(-1, -1, -1, -1), 0.0f);
  EXPECT_FLOAT_EQ(contour_square_coverage(1, -1, -1, -1), 0.125f);
  EXPECT_FLOAT_EQ(contour_square_coverage(1, 1, -1, -1), 0.5f);
  EXPECT_FLOAT_EQ(contour_square_coverage(-1, 1, 1, 1), 1 - 0.125f);
  // The diagonal adds its two corner triangles.
  EXPECT_FLOAT_EQ(contour_square_coverage(1, -1, -1, 1), 0.25f);
  // Zero and NaN are outside.
  EXPECT_FLOAT_EQ(contour_square_coverage(0, 0, 0, std::nanf("")), 0.0f);
}

class Serigraphy : public effectstest::DocumentWindowTest {
 protected:
  explicit Serigraphy(int16_t height = 40, int16_t width = 60) : DocumentWindowTest(height, width, kBlue) {}
  void SetUp() override {
    DocumentWindowTest::SetUp();
    kept_ = spot_color_params();
    spot_color_params() = SpotColorParams{0.0f, 0.28f, 1.0f, 0.0f, 0.0f, 0.0f, kRed, kGreen};
    paint(c, ShortRect{0, 0, 40, 30}, kRed);
  }
  void TearDown() override {
    spot_color_params() = kept_;
    DocumentWindowTest::TearDown();
  }
  layer* spot_layer() { return dynamic_cast<layer*>(c->current_layer); }
  // The layer's pixel over the canvas position.
  static uint32_t over(layer* l, int16_t h, int16_t v) {
    return at(l, static_cast<int16_t>(h - l->origin_h), static_cast<int16_t>(v - l->origin_v));
  }
  SpotColorParams kept_;
};

TEST_F(Serigraphy, APlaybackSeparatesColourOneIntoANewInkLayerUnderOneUndoStep) {
  run_spot_color(1);
  layer* l = spot_layer();
  ASSERT_NE(l, nullptr);
  EXPECT_EQ(l->name, "Green Ink 1");
  EXPECT_EQ(l->note, spot_color_text(spot_color_params()));
  EXPECT_EQ(over(l, 10, 20), kGreen) << "red becomes opaque green ink";
  EXPECT_EQ(over(l, 50, 20) >> 24, 0xFFu) << "blue stays out of the layer";
  EXPECT_EQ(at(c, 10, 20), kRed) << "the image is untouched";
  ASSERT_NE(newest_undo_record(c), nullptr);
  EXPECT_EQ(newest_undo_record(c)->operation, kSpotColorOpcode);
  EXPECT_EQ(recorded_words(kSpotColorOpcode).size(), 1u);
  undo_last_operation(false);
  EXPECT_NE(c->current_layer, l);
}

TEST_F(Serigraphy, TheInkLayerIsTheOnlySelectedLayerAfterASeparationFromALayer) {
  layer* source = add_layer(0, 0, 40, 30, 0x00FF0000u);
  ASSERT_NE(source, nullptr);
  select_layer(c, source, true, false, false);
  run_spot_color(1);
  layer* l = spot_layer();
  ASSERT_NE(l, nullptr);
  ASSERT_NE(l, source);
  EXPECT_TRUE(l->selected);
  EXPECT_FALSE(source->selected) << "the source layer is no longer selected beside the ink layer";
}

// Inside a selection that is not a plain rectangle the ink keeps its coverage where the
// selection holds and fades with the selection's weight, from the canvas and from a layer.
TEST_F(Serigraphy, UnderASoftSelectionTheInkIsWeighedByHowSelectedEachPixelIs) {
  for (const bool on_layer : {false, true}) {
    SCOPED_TRACE(on_layer ? "on a layer" : "on the canvas");
    paint(c, ShortRect{0, 0, 40, 15}, kRed, true);                  // selected
    paint(c, ShortRect{0, 15, 40, 30}, 0x80000000u | kRed, true);   // half selected
    paint(c, ShortRect{0, 30, 40, 60}, 0xFF000000u | kBlue, true);  // not selected
    if (on_layer) {
      // The layer's red and blue are opaque wherever the selection is.
      layer* source = add_layer(0, 0, 40, 60, kBlue);
      ASSERT_NE(source, nullptr);
      paint(source, ShortRect{0, 0, 40, 30}, kRed, true);
      select_layer(c, source, true, false, false);
    }
    c->selection_active = 1;
    c->selection_state.mask_selection = 1;
    c->mask_bounds = ShortRect{0, 0, 40, 30};
    run_spot_color(1);
    c->selection_active = 0;
    c->selection_state.mask_selection = 0;
    layer* l = spot_layer();
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(over(l, 5, 20), kGreen) << "opaque ink where the red is selected";
    const uint32_t half = over(l, 20, 20);
    EXPECT_EQ(half & 0x00FFFFFFu, kGreen);
    EXPECT_NEAR(static_cast<int>(half >> 24), 0x80, 1) << "half the coverage where half selected";
    if (!on_layer) { EXPECT_EQ(over(l, 45, 20) >> 24, 0xFFu) << "no ink outside the selection"; }
  }
}

TEST_F(Serigraphy, WithoutWeightsTheWholeAreaTakesTheInk) {
  spot_color_params().dist_weighting = 0;
  spot_color_params().color2 = 0x00101010;
  run_spot_color(1);
  layer* l = spot_layer();
  ASSERT_NE(l, nullptr);
  EXPECT_EQ(l->name, "Black Ink 1");
  for (int16_t h : {0, 29, 30, 59}) EXPECT_EQ(over(l, h, 5), 0x00101010u) << h;
}

TEST_F(Serigraphy, TheScriptLineIsClampedPrintedPlayedAndDescribedWithoutChangingTheParameters) {
  ASSERT_TRUE(register_builtin_script_commands());
  ScriptSession parsed;
  parsed.flags = kSessionOpen;
  ASSERT_TRUE(compile_script_string("spot_color edge 250 threshold 0.5 dist_weighting 1 hue_weighting 0 sat_weighting 0 "
                                  "lum_weighting 0 red1 255 green1 0 blue1 0 red2 0 green2 0 blue2 255\n",
                                  &parsed));
  ScriptSession read = parsed;
  read.read_position = 0;
  ScriptRecordHeader h;
  ASSERT_EQ(session_get_bytes(&read, &h, sizeof h, kScriptHeader), kSessionDelivered);
  EXPECT_EQ(h.opcode, kSpotColorOpcode);
  EXPECT_EQ(h.length, kSpotColorRecordLength);
  const int32_t body = session_tell(&read);
  std::string printed;
  set_script_print_target(&printed);
  EXPECT_TRUE(spot_color_script_handler(kScriptPrint, &read, &h, nullptr));
  set_script_print_target(nullptr);
  EXPECT_EQ(printed,
            "spot_color edge 100.00000 threshold  0.50000 dist_weighting  1.00000 hue_weighting  0.00000 sat_weighting  "
            "0.00000 lum_weighting  0.00000 red1 255 green1 0 blue1 0 red2 0 green2 0 blue2 255\n");
  const SpotColorParams before = spot_color_params();
  read.read_position = body;
  EXPECT_TRUE(spot_color_script_handler(kScriptDescribe, &read, &h, nullptr));
  EXPECT_EQ(spot_color_params().edge, before.edge);
  read.read_position = body;
  EXPECT_TRUE(spot_color_script_handler(kScriptPlay, &read, &h, nullptr));
  EXPECT_EQ(spot_color_params().edge, 100.0f);
  EXPECT_EQ(spot_color_params().color2, kBlue);
  ASSERT_NE(spot_layer(), nullptr);
  EXPECT_EQ(spot_layer()->name, "Blue Ink 1");
  ScriptSession bad;
  bad.flags = kSessionOpen;
  EXPECT_FALSE(compile_script_string("spot_color edge 1 threshold 0.5\n", &bad));
}

TEST_F(Serigraphy, TheRowShowsTheDialogCancelUndoesItsSeparationsAndOkKeepsThem) {
  testkit::DialogAnswer answer(desktop_, 14);
  answer.clicks({12, 2});
  testkit::run_command_row("MenuSurfaceControl|Serigraphy");
  EXPECT_TRUE(answer.seen());
  EXPECT_EQ(newest_undo_record(c), nullptr) << "Cancel undoes the separation";
  EXPECT_EQ(spot_layer(), nullptr);
  answer.clicks({12, 1});
  testkit::run_command_row("MenuSurfaceControl|Serigraphy");
  EXPECT_TRUE(answer.seen());
  ASSERT_NE(newest_undo_record(c), nullptr);
  EXPECT_EQ(newest_undo_record(c)->operation, kSpotColorOpcode);
  ASSERT_NE(spot_layer(), nullptr);
  // Each separation is recorded as it is made; Cancel takes back the layers, not the record.
  EXPECT_EQ(recorded_words(kSpotColorOpcode).size(), 2u);
}

// OK with nothing changed closes at once: nothing is separated, recorded or made undoable, and the
// document stays as it was and unmarked, whether the source is the canvas or a layer.
TEST_F(Serigraphy, OkWithNothingChangedLeavesTheDocumentAsItWas) {
  for (const bool on_layer : {false, true}) {
    SCOPED_TRACE(on_layer ? "from a layer" : "from the canvas");
    layer* source = nullptr;
    if (on_layer) {
      source = add_layer(0, 0, 40, 30, 0x00FF0000u);
      ASSERT_NE(source, nullptr);
      select_layer(c, source, true, false, false);
    }
    c->document_changed = DocumentChangedRecord{};
    const UndoRecord* before = newest_undo_record(c);
    const cruiser* current = c->current_layer;
    testkit::DialogAnswer answer(desktop_, 14);
    answer.clicks({1});
    testkit::run_command_row("MenuSurfaceControl|Serigraphy");
    EXPECT_TRUE(answer.seen());
    EXPECT_EQ(newest_undo_record(c), before);
    EXPECT_EQ(c->current_layer, current) << "no ink layer";
    EXPECT_TRUE(recorded_words(kSpotColorOpcode).empty());
    EXPECT_FALSE(c->document_changed.changed);
    EXPECT_EQ(c->document_changed.marks, 0u);
    EXPECT_EQ(at(c, 10, 20), kRed);
    if (source) {
      EXPECT_EQ(at(source, 10, 20), 0x00FF0000u);
    }
  }
}

// A picture larger than the preview, which shows its middle part.
class SerigraphyOfALargePicture : public Serigraphy {
 protected:
  SerigraphyOfALargePicture() : Serigraphy(300, 400) {}
  // Rings of red shades about the point, so that the separated ink has soft edges everywhere.
  static void paint_rings(picture* p, int16_t h, int16_t v, uint32_t top_bytes_from_left) {
    std::vector<uint32_t> row(static_cast<size_t>(p->width));
    for (int16_t y = 0; y < p->height; ++y) {
      for (int16_t x = 0; x < p->width; ++x) {
        const int dx = x - h, dy = y - v;
        const auto top = static_cast<uint32_t>(std::clamp((x - static_cast<int>(top_bytes_from_left)) * 3, 0, 255));
        row[static_cast<size_t>(x)] = 0x00FF0000u | static_cast<uint32_t>((dx * dx + dy * dy) / 4 % 256) | top << 24;
      }
      p->plane_database(plane_colour)->pb_put(y, 0, p->width, row.data());
    }
  }
};

// The preview shows what the separation paints, pixel for pixel, at the soft edges of the ink
// too: without smoothing and with it, from the canvas, through a soft selection and from a layer.
TEST_F(SerigraphyOfALargePicture, ThePreviewShowsWhatTheSeparationPaints) {
  const uint32_t kept_colour = current_colours().current;
  layer* source_layer = nullptr;  // made once, for the last case
  for (const int where : {0, 1, 2})
    for (const float edge : {0.0f, 2.5f, 10.0f}) {
      SCOPED_TRACE(::testing::Message() << (where == 0 ? "on the canvas" : where == 1 ? "through a soft selection" : "on a layer")
                                        << ", edge " << edge);
      paint_rings(c, 201, 149, where == 1 ? 150 : 0x7FFF);
      c->selection_active = where == 1 ? 1 : 0;
      c->selection_state.mask_selection = where == 1 ? 1 : 0;
      c->mask_bounds = ShortRect{0, 0, 300, 235};
      if (where == 2 && !source_layer) {
        source_layer = add_layer(20, 30, 250, 300, kBlue);
        ASSERT_NE(source_layer, nullptr);
        paint_rings(source_layer, 151, 119, 0x7FFF);
      }
      if (source_layer) select_layer(c, source_layer, true, false, false);
      picture* source = source_layer ? static_cast<picture*>(source_layer) : c;
      spot_color_params().edge = edge;
      // The dialog separates the main colour, in itself.
      current_colours().current = 0x00FF0040;
      ASSERT_TRUE(effectstest::run_row_keeping_preview(desktop_, "MenuSurfaceControl|Serigraphy", 14, {12, 1}));
      ASSERT_NE(spot_layer(), nullptr);
      EXPECT_EQ(effectstest::preview_differs_from_document(c, source), 0);
      undo_last_operation(false);
    }
  current_colours().current = kept_colour;
}

}  // namespace
