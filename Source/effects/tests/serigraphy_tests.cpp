// Serigraphy's spot-colour separation: the contour coverage of a cell, the L*a*b* distance, the
// layer names by ink colour, a separation into a new top layer of opaque ink where the colour
// matches and transparency elsewhere, its record, note and undo, and the dialog through its row
// (Separate then Cancel takes the layer away again, Separate then OK keeps it).
#include <gtest/gtest.h>

#include "dialog_answer.h"
#include "document_window_test.h"

#include <cmath>
#include <vector>

#include "color/serigraphy/serigraphy.h"
#include "color/serigraphy/spot_color.h"
#include "command_rows.h"
#include "document/undo/undo_checkpoint.h"
#include "document/undo/undo_redo.h"
#include "effects/cascade_filters.h"
#include "PicDB/picture_database.h"

namespace {

TEST(ContourCells, CoverageByTheCornersInside) {
  struct Case {
    float a, b, c, d, area;
  } cases[] = {
      {-1, -1, -1, -1, 0}, {1, 1, 1, 1, 1}, {1, -1, -1, -1, 0.125f}, {1, 1, -1, -1, 0.5f},
      {-1, 1, 1, 1, 0.875f}, {3, -1, -1, -1, 0.28125f}, {0, 0, 0, 0, 0},
  };
  for (const Case& k : cases)
    EXPECT_FLOAT_EQ(contour_cell_area(k.a, k.b, k.c, k.d), k.area) << k.a << " " << k.b << " " << k.c << " " << k.d;
}

TEST(SpotColorDistance, LabOfTheEndsAndTheWeightedTerms) {
  const LabHueChroma white = color_to_lab_hue_chroma(0x00FFFFFF);
  EXPECT_NEAR(white.l, 100.0f, 0.05f);
  EXPECT_NEAR(white.chroma, 0.0f, 0.2f) << "the white reciprocals are rounded, so white keeps a trace of colour";
  EXPECT_NEAR(color_to_lab_hue_chroma(0x00000000).l, 0.0f, 1e-4f);
  // Y of a grey is its level / 255 (the row of Y sums to 1): below the knee L is 903.3 Y.
  EXPECT_NEAR(color_to_lab_hue_chroma(0x00020202).l, 903.3f * 2 * 0.003921569f, 0.01f) << "dark greys take the linear branch";
  SpotColorParams& p = spot_color_params();
  const SpotColorParams kept = p;
  p = SpotColorParams{};
  set_spot_reference(0x00FFFFFF);
  EXPECT_NEAR(spot_color_distance(0x00000000), 1.0f, 0.001f) << "white to black is 100 apart, times 0.01";
  p.dist_weighting = 0;
  p.lum_weighting = 0.5f;
  EXPECT_NEAR(spot_color_distance(0x00000000), 0.5f, 0.001f);
  p.lum_weighting = 0;
  EXPECT_EQ(spot_color_distance(0x00123456), 0.0f);
  EXPECT_EQ(spot_cut_level(), 0.0f);
  p = kept;
}

TEST(SpotColorLayers, AreNamedByTheInkColour) {
  EXPECT_EQ(spot_layer_name_item(0x00000000), 620);
  EXPECT_EQ(spot_layer_name_item(0x00FFFFFF), 619);
  EXPECT_EQ(spot_layer_name_item(0x00808080), kGreyInkNameItem);
  EXPECT_EQ(spot_layer_name_item(0x00FF0000), 613);
  EXPECT_EQ(spot_layer_name_item(0x000000FF), 615);
}

class Serigraphy : public effectstest::DocumentWindowTest {
 protected:
  Serigraphy() : DocumentWindowTest(20, 40, 0x00FFFFFF) {}
  void SetUp() override {
    DocumentWindowTest::SetUp();
    kept_ = spot_color_params();
    paint(c, ShortRect{0, 0, 20, 40}, 0x000000FF);
    paint(c, ShortRect{0, 0, 20, 10}, 0x00FF0000);
    SpotColorParams& p = spot_color_params();
    p = SpotColorParams{};
    p.edge = 0;
    p.color1 = 0x00FF0000;
    p.color2 = 0x0000FF00;
  }
  void TearDown() override {
    spot_color_params() = kept_;
    DocumentWindowTest::TearDown();
  }
  int layers() const {
    int n = 0;
    for (const ListNode* i = c->children.next; i && i != &c->children; i = i->next) ++n;
    return n;
  }
  layer* top_layer() const {
    return list_head_empty(c->children) ? nullptr : dynamic_cast<layer*>(cruiser::from_link(c->children.prev));
  }
  SpotColorParams kept_;
};

TEST_F(Serigraphy, PlayedBackTheMatchingColourBecomesOpaqueInkOnANewTopLayer) {
  const int before = layers();
  run_spot_color(1);
  ASSERT_EQ(layers(), before + 1);
  layer* l = top_layer();
  ASSERT_NE(l, nullptr);
  const int16_t dh = l->origin_h, dv = l->origin_v;
  EXPECT_EQ(at(l, static_cast<int16_t>(5 - dh), static_cast<int16_t>(5 - dv)), 0x0000FF00u) << "red: opaque ink";
  EXPECT_EQ(at(l, static_cast<int16_t>(30 - dh), static_cast<int16_t>(5 - dv)) >> 24, 255u) << "blue: transparent";
  EXPECT_EQ(l->note.rfind("spot_color edge  0.00000 threshold  0.28000", 0), 0u) << l->note;
  EXPECT_EQ(recorded_words(kSpotColorOpcode).size(), 1u);
  undo_last_operation(false);
  EXPECT_EQ(layers(), before);
}

TEST_F(Serigraphy, WithEveryWeightingZeroTheWholeAreaBecomesInk) {
  spot_color_params().dist_weighting = 0;
  run_spot_color(1);
  layer* l = top_layer();
  ASSERT_NE(l, nullptr);
  EXPECT_EQ(at(l, static_cast<int16_t>(30 - l->origin_h), static_cast<int16_t>(5 - l->origin_v)), 0x0000FF00u);
}

TEST_F(Serigraphy, SeparateThenCancelTakesTheLayersAwaySeparateThenOkKeepsThem) {
  const int before = layers();
  effectstest::DialogAnswer answer(desktop_, 14);
  answer.clicks({12, 2});
  testkit::run_command_row("MenuSurfaceControl|Serigraphy");
  EXPECT_TRUE(answer.seen());
  EXPECT_EQ(layers(), before);
  answer.clicks({12, 1});
  testkit::run_command_row("MenuSurfaceControl|Serigraphy");
  EXPECT_TRUE(answer.seen());
  EXPECT_EQ(layers(), before + 1);
  ASSERT_NE(newest_undo_record(c), nullptr);
  EXPECT_EQ(newest_undo_record(c)->operation, kSpotColorOpcode);
}

}  // namespace
