// Distress: the coverage of a bilinear patch above zero, the luminance and threshold passes of
// float planes, the effect on the canvas and on a layer with its undo and record, the script
// command and the dialog driven through its row.
#include <gtest/gtest.h>

#include "dialog_answer.h"
#include "document_window_test.h"

#include <bit>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "command_rows.h"
#include "desktop.h"
#include "input_script.h"
#include "rip.h"
#include "tbx_dialog.h"
#include "tbx_window.h"
#include "TbxWindowRecord.h"
#include "win32_user.h"
#include "document/undo/undo_checkpoint.h"
#include "document/undo/undo_redo.h"
#include "effects/distress/distress.h"
#include "effects/float_planes.h"
#include "scripts/script_player.h"
#include "scripts/script_registry.h"
#include "scripts/script_text.h"
#include "scripts/session_script.h"
#include "selection/selection_commands.h"

namespace {

constexpr uint32_t kBlack = 0x00000000, kWhite = 0x00FFFFFF;

double sampled_coverage(double a, double b, double c, double d) {
  constexpr int n = 400;
  int above = 0;
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) {
      const double x = (i + 0.5) / n, y = (j + 0.5) / n;
      const double v = a * (1 - x) * (1 - y) + b * x * (1 - y) + c * (1 - x) * y + d * x * y;
      above += v > 0.0;
    }
  return static_cast<double>(above) / (n * n);
}

TEST(BilinearCoverage, MatchesTheSampledAreaAboveZero) {
  EXPECT_DOUBLE_EQ(bilinear_coverage_above_zero(1, 1, 1, 1), 1.0);
  EXPECT_DOUBLE_EQ(bilinear_coverage_above_zero(-1, -1, -1, -1), 0.0);
  EXPECT_NEAR(bilinear_coverage_above_zero(1, 1, -1, -1), 0.5, 1e-9);
  EXPECT_NEAR(bilinear_coverage_above_zero(1, -1, -1, -1), sampled_coverage(1, -1, -1, -1), 2e-3);
  std::mt19937 random(7);
  std::uniform_real_distribution<double> value(-1.0, 1.0);
  for (int k = 0; k < 40; ++k) {
    const double a = value(random), b = value(random), c = value(random), d = value(random);
    EXPECT_NEAR(bilinear_coverage_above_zero(a, b, c, d), sampled_coverage(a, b, c, d), 3e-3)
        << a << " " << b << " " << c << " " << d;
  }
}

class FloatPlanes : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(tiles_.start("float_planes", 0, 8)); }
  void TearDown() override {
    plane_.release();
    tiles_.stop();
  }
  void make(int16_t w, int16_t h, uint32_t fill) {
    ASSERT_TRUE(plane_.adopt(IRIP::CreatePictureDatabase(w, h, fill, tdt_pixel32, 0.0, 0.0), nullptr));
  }
  uint32_t at(int16_t h, int16_t v) { return plane_.database()->GetPixel(v, h); }
  float value(int16_t h, int16_t v) { return std::bit_cast<float>(at(h, v)); }
  void put(int16_t h, int16_t v, uint32_t x) { plane_.database()->pb_put(v, h, 1, &x); }
  picture_database plane_;
  riptest::TileEngineRun tiles_;
};

TEST_F(FloatPlanes, LuminanceThenThresholdGivesCoverageGreys) {
  make(4, 2, 0);
  put(0, 0, 0x00FF0000);
  put(1, 0, 0x00FFFFFF);
  convert_rect_to_luminance(plane_, ShortRect{0, 0, 2, 4}, nullptr);
  EXPECT_NEAR(value(0, 0), 0.3f, 1e-6);
  EXPECT_NEAR(value(1, 0), 1.0f, 1e-6);
  EXPECT_NEAR(value(2, 0), 0.0f, 1e-6);
  // A column of ones beside zeros: at level 0.5 the pixel whose square reaches from 1 to 0 is
  // covered by half; the last column repeats itself.
  for (int16_t v = 0; v < 2; ++v) {
    put(0, v, std::bit_cast<uint32_t>(1.0f));
    put(1, v, std::bit_cast<uint32_t>(1.0f));
    put(2, v, std::bit_cast<uint32_t>(0.0f));
    put(3, v, std::bit_cast<uint32_t>(0.0f));
  }
  threshold_to_coverage(plane_, ShortRect{0, 0, 2, 4}, 0.5f, nullptr);
  EXPECT_EQ(at(0, 1), kWhite);
  EXPECT_EQ(at(1, 1), 0x00808080u) << "half of 255, rounded";
  EXPECT_EQ(at(2, 1), kBlack);
  EXPECT_EQ(at(3, 1), kBlack);
}

class Distress : public effectstest::DocumentWindowTest {
 protected:
  Distress() : DocumentWindowTest(60, 80, kWhite) {}
  void SetUp() override {
    DocumentWindowTest::SetUp();
    kept_ = distress_settings();
    // No edge stage, no roughening and the least smoothing: the print follows the image.
    distress_settings() = DistressSettings{12.0f, 0.0f, 1.0f, 0.0f, 0.5f, 3};
    paint(c, ShortRect{0, 0, 60, 40}, kBlack);
  }
  void TearDown() override {
    distress_settings() = kept_;
    DocumentWindowTest::TearDown();
  }
  DistressSettings kept_;
};

TEST_F(Distress, TheCanvasBecomesABlackAndWhitePrintUnderOneUndoStepAndIsRecorded) {
  run_distress(true);
  EXPECT_EQ(at(c, 10, 30) & 0x00FFFFFFu, kBlack);
  EXPECT_EQ(at(c, 70, 30) & 0x00FFFFFFu, kWhite);
  const uint32_t edge = at(c, 39, 30) & 0xFF;
  EXPECT_GT(edge, 0u) << "the edge is soft";
  EXPECT_LT(edge, 255u);
  ASSERT_NE(newest_undo_record(c), nullptr);
  EXPECT_EQ(newest_undo_record(c)->operation, kDistressOpcode);
  EXPECT_EQ(recorded_words(kDistressOpcode).size(), 1u);
  undo_last_operation(false);
  EXPECT_EQ(at(c, 39, 30) & 0x00FFFFFFu, kBlack);
}

TEST_F(Distress, EdgeEmphasisAndRougheningChangeThePrint) {
  // At a low threshold the dark side stays black until the edge stage lifts it near the edge.
  // The edge stage moves every value toward one half by its blur: flat areas meet in the middle
  // and only the light side of the edge stays above a threshold over one half.
  distress_settings().threshold = 0.6f;
  run_distress(true);
  EXPECT_EQ(at(c, 75, 30) & 0xFF, 255u);
  undo_last_operation(false);
  distress_settings().edge_amount = 1.0f;
  distress_settings().edge_size = 4.0f;
  run_distress(true);
  EXPECT_EQ(at(c, 75, 30) & 0xFF, 0u) << "the flat light area falls below the threshold";
  EXPECT_GT(at(c, 41, 30) & 0xFF, 128u) << "the light side of the edge stays";
  undo_last_operation(false);
  // Full grain (no paper texture) with the variance at 1: every value rises by one and the
  // threshold by its own amount, so black lifts over it.
  distress_settings() = DistressSettings{12.0f, 0.0f, 1.0f, 1.0f, 0.4f, kDistressUsingPaperGrain};
  run_distress(true);
  EXPECT_EQ(at(c, 10, 30) & 0x00FFFFFFu, kWhite);
}

// At the full edge amount every flat stretch comes out of the edge stage exactly at one half,
// whatever its tone; with no roughening and the threshold at one half that is the level itself.
// Such a stretch prints by its own tone all over: light paper white, dark ink black, and the
// soft contour between them as before.
class DistressFlatAreas : public effectstest::DocumentWindowTest {
 protected:
  DistressFlatAreas() : DocumentWindowTest(60, 200, kWhite) {}
  void SetUp() override {
    DocumentWindowTest::SetUp();
    kept_ = distress_settings();
  }
  void TearDown() override {
    distress_settings() = kept_;
    DocumentWindowTest::TearDown();
  }
  DistressSettings kept_;
};

TEST_F(DistressFlatAreas, AFlatAreaOnTheLevelPrintsByItsOwnTone) {
  struct Case {
    const char* picture;
    uint32_t light, dark;  // the right part's tone and the left part's
    int16_t dark_until;    // the columns left of it are dark
    uint32_t light_print, dark_print;
  };
  for (const Case& k : {Case{"flat white", kWhite, kBlack, 0, kWhite, kBlack},
                        Case{"flat black", kWhite, kBlack, 200, kWhite, kBlack},
                        Case{"light and dark greys", 0x00818181u, 0x007E7E7Eu, 100, kWhite, kBlack},
                        Case{"black and white halves", kWhite, kBlack, 100, kWhite, kBlack}}) {
    distress_settings() = DistressSettings{12.0f, 1.0f, 3.0f, 0.0f, 0.5f, kDistressUsingPaperGrain};
    paint(c, ShortRect{0, 0, 60, 200}, k.light);
    paint(c, ShortRect{0, 0, 60, k.dark_until}, k.dark);
    run_distress(true);
    int wrong = 0;
    std::string first;
    for (int16_t y = 0; y < 60; ++y)
      for (int16_t x = 0; x < 200; ++x) {
        // Beside the contour the edge stage lifts the light side and sinks the dark one.
        if (std::abs(x - k.dark_until) <= 2 && k.dark_until % 200 != 0) continue;
        const uint32_t expected = x < k.dark_until ? k.dark_print : k.light_print;
        if ((at(c, x, y) & 0xFFFFFF) != expected && wrong++ == 0)
          first = std::to_string(x) + ", " + std::to_string(y) + ": " + std::to_string(at(c, x, y) & 0xFFFFFF);
      }
    EXPECT_EQ(wrong, 0) << k.picture << ", first at " << first;
    undo_last_operation(false);
  }
}

TEST_F(Distress, OnALayerItsTransparencyIsKept) {
  layer* l = add_layer(0, 0, 20, 20, 0xFF000000);  // empty
  ASSERT_NE(l, nullptr);
  const std::vector<uint32_t> black(10, 0x00000000);  // opaque black on its left half
  for (int16_t y = 0; y < 20; ++y) l->plane_database(plane_colour)->pb_put(y, 0, 10, black.data());
  make_layer_current(c, l);
  run_distress(true);
  EXPECT_EQ(at(l, 5, 5), 0x00000000u);
  EXPECT_EQ(at(l, 15, 5) >> 24, 0xFFu) << "the empty half stays empty";
}

TEST_F(Distress, TheScriptLineBecomesItsRecordAndPrintsBack) {
  ASSERT_TRUE(register_builtin_script_commands());
  attach_recording_session(&recording_);
  ScriptSession parsed;
  parsed.flags = kSessionOpen;
  ASSERT_TRUE(compile_script_string(
      "distress edge_size 12 edge_amount 0.5 smoothing 3 variance 5 threshold 0.5 using 3\n", &parsed));
  ScriptSession read = parsed;
  read.read_position = 0;
  ScriptRecordHeader h;
  ASSERT_EQ(session_get_bytes(&read, &h, sizeof h, kScriptHeader), kSessionDelivered);
  EXPECT_EQ(h.opcode, kDistressOpcode);
  EXPECT_EQ(h.length, kDistressRecordLength);
  const int32_t body = session_tell(&read);
  std::string printed;
  set_script_print_target(&printed);
  EXPECT_TRUE(distress_script_handler(kScriptPrint, &read, &h, nullptr));
  set_script_print_target(nullptr);
  EXPECT_EQ(printed,
            "distress edge_size 12.00000 edge_amount  0.50000 smoothing  3.00000 variance  2.00000 threshold  0.50000 "
            "using 2\n")
      << "variance and using clamped";
  read.read_position = body;
  EXPECT_TRUE(distress_script_handler(kScriptPlay, &read, &h, nullptr));
  EXPECT_EQ(distress_settings().using_source, kDistressUsingCloneLuminance);
  EXPECT_EQ(recorded_words(kDistressOpcode).size(), 1u);
  ScriptSession bad;
  bad.flags = kSessionOpen;
  EXPECT_FALSE(compile_script_string("distress edge_size 12 edge_amount 0.5\n", &bad));
}

TEST_F(Distress, TheRowShowsTheDialogCancelKeepsTheImageAndOkPrintsIt) {
  testkit::DialogAnswer answer(desktop_, 10);
  answer.clicks({2});
  testkit::run_command_row("MenuSurfaceControl|Distress");
  EXPECT_TRUE(answer.seen());
  EXPECT_EQ(newest_undo_record(c), nullptr) << "Cancel";
  answer.clicks({1});
  testkit::run_command_row("MenuSurfaceControl|Distress");
  EXPECT_TRUE(answer.seen());
  ASSERT_NE(newest_undo_record(c), nullptr);
  EXPECT_EQ(newest_undo_record(c)->operation, kDistressOpcode);
  EXPECT_EQ(recorded_words(kDistressOpcode).size(), 1u);
}

}  // namespace
