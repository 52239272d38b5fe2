// Equalize: the levels map from its three parameters, the points the histogram proposes, the
// percentage texts, the pass over the canvas, a layer and a selection with its undo, the script
// command's text and records, and the dialog driven by a person's clicks through its row.
#include <gtest/gtest.h>

#include "dialog_answer.h"
#include "document_window_test.h"

#include <string>
#include <vector>

#include "app/dialogs/dialog_items.h"
#include "app/text/pstring_helpers.h"
#include "color/adjust/tonal_tables.h"
#include "command_rows.h"
#include "desktop.h"
#include "input_script.h"
#include "tbx_dialog.h"
#include "tbx_window.h"
#include "TbxWindowRecord.h"
#include "win32_user.h"
#include "document/undo/undo_checkpoint.h"
#include "document/undo/undo_redo.h"
#include "document/layers/layer_creation.h"
#include "document/tree/picture.h"
#include "effects/equalize/equalize.h"
#include "scripts/script_registry.h"
#include "scripts/script_text.h"
#include "scripts/session_script.h"
#include "scripts/script_player.h"
#include "selection/selection_commands.h"
#include "selection/shape_selections.h"

namespace {

class Equalize : public effectstest::DocumentWindowTest {
 protected:
  Equalize() : DocumentWindowTest(64, 256, 0x00000000) {}
  void SetUp() override {
    DocumentWindowTest::SetUp();
    ASSERT_TRUE(allocate_tonal_tables());
    set_tonal_tables_identity();
    set_decimal_separator('.');
    reset();
    // A grey ramp: column x holds level x in all three channels.
    for (int16_t x = 0; x < 256; ++x) {
      const uint32_t v = static_cast<uint32_t>(x) * 0x010101u;
      paint(c, ShortRect{0, x, 64, static_cast<int16_t>(x + 1)}, v);
    }
  }
  void TearDown() override {
    reset();
    set_decimal_separator(0);
    DocumentWindowTest::TearDown();
  }
  static void reset() {
    EqualizeParameters& p = equalize_parameters();
    p.black_point = 0;
    p.white_point = 255;
    p.gamma_position = 0;
    p.gamma_width = 178;
    p.gamma_slider_value = 0x8000;
  }
  static void set(int16_t black, int16_t white, int16_t position, int16_t width) {
    EqualizeParameters& p = equalize_parameters();
    p.black_point = black;
    p.white_point = white;
    p.gamma_position = position;
    p.gamma_width = width;
  }
  static std::vector<int> map() {
    build_equalize_map();
    return std::vector<int>(tonal_tables.red, tonal_tables.red + 256);
  }
  static std::string text(const unsigned char* p) { return std::string(reinterpret_cast<const char*>(p + 1), p[0]); }
};

TEST_F(Equalize, TheMapClipsBelowBlackAndAboveWhiteAndPutsTheGammaAtHalf) {
  set(50, 200, 89, 178);  // the thumb at the middle of its track: a straight line
  std::vector<int> m = map();
  for (int j = 0; j <= 50; ++j) EXPECT_EQ(m[j], 0) << j;
  for (int j = 200; j < 256; ++j) EXPECT_EQ(m[j], 255) << j;
  EXPECT_EQ(m[125], 128) << "halfway between the points is half intensity";
  for (int j = 51; j < 256; ++j) EXPECT_GE(m[j], m[j - 1]) << j;
  // The four tables hold the same map.
  for (int j = 0; j < 256; ++j) {
    EXPECT_EQ(tonal_tables.green[j], m[j]);
    EXPECT_EQ(tonal_tables.blue[j], m[j]);
    EXPECT_EQ(tonal_tables.master[j], m[j]);
  }
  // The thumb a quarter along: level 50 + 37 of the span becomes one half, so the curve bows up.
  set(50, 200, 44, 178);
  m = map();
  const int g = 50 + (44 * 149 + 88) / 177;
  EXPECT_NEAR(m[g], 128, 1);
  EXPECT_GT(m[125], 128);
}

TEST_F(Equalize, PointsThatMeetOrCrossAndDegenerateTracksStayWithinTheEnds) {
  struct Case {
    int16_t black, white, position, width;
    int below, above;  // the map at levels 10 and 240
  } cases[] = {
      {100, 100, 50, 178, 0, 255},  // equal: from the white point up everything is white
      {200, 100, 50, 178, 0, 255},  // crossed: the later fill wins
      {0, 255, 300, 178, 255, 255}, // the gamma beyond the white point
      {0, 255, 50, 1, 10, 240},     // a one-pixel track: a straight line
      {0, 255, 50, 0, 10, 240},
  };
  for (const Case& k : cases) {
    set(k.black, k.white, k.position, k.width);
    const std::vector<int> m = map();
    EXPECT_EQ(m[10], k.below) << k.black << " " << k.white << " " << k.position << " " << k.width;
    EXPECT_EQ(m[240], k.above) << k.black << " " << k.white << " " << k.position << " " << k.width;
    if (k.black == 100 && k.white == 100) {
      EXPECT_EQ(m[99], 0);
      EXPECT_EQ(m[100], 255);
    }
  }
}

TEST(EqualizePoints, OnePercentIsClippedAtEachEnd) {
  struct Case {
    std::vector<std::pair<int, uint32_t>> counts;
    int16_t black, white;
  } cases[] = {
      {{}, 0, 255},                       // nothing counted: the points stay
      {{{100, 7}}, 99, 100},              // one level: the black point steps down
      {{{0, 7}}, 0, 1},                   // one level at black: the white point steps up
      {{{3, 1}, {40, 500}, {90, 500}, {250, 1}}, 40, 90},
  };
  for (const Case& k : cases) {
    uint32_t counts[256] = {};
    for (auto [level, n] : k.counts) counts[level] = n;
    int16_t black = 0, white = 255;
    place_equalize_points(counts, &black, &white);
    EXPECT_EQ(black, k.black);
    EXPECT_EQ(white, k.white);
  }
  uint32_t uniform[256];
  std::fill(uniform, uniform + 256, 10u);
  int16_t black = 0, white = 255;
  place_equalize_points(uniform, &black, &white);
  EXPECT_EQ(black, 2) << "25 of 2560 clipped: the running sum passes it at the third level";
  EXPECT_EQ(white, 253);
}

TEST_F(Equalize, PercentTextsAreSixCharactersWithTheSystemSeparator) {
  unsigned char t[8];
  const std::pair<int32_t, const char*> cases[] = {{1000, "100.0%"}, {500, " 50.0%"}, {0, "  0.0%"}, {99, "  9.9%"}};
  for (auto [tenths, shown] : cases) {
    format_tenths_percent(tenths, t);
    EXPECT_EQ(text(t), shown);
  }
  format_gamma_percent(0x8000, t, 1);
  EXPECT_EQ(text(t), " 50.0%");
  set_decimal_separator(',');
  format_tenths_percent(1000, t);
  EXPECT_EQ(text(t), "100,0%");
}

TEST_F(Equalize, TheHistogramCountsLuminanceAndProposesThePoints) {
  // Levels 0 .. 255 once a row each, 64 rows: 1 % of 16384 is 163, passed at the third level.
  compute_equalize_histogram(c, ShortRect{0, 0, 64, 256});
  const EqualizeParameters& p = equalize_parameters();
  ASSERT_TRUE(p.histogram);
  EXPECT_EQ(p.histogram[0], 64u);
  EXPECT_EQ(p.histogram[128], 64u);
  EXPECT_EQ(p.black_point, 2);
  EXPECT_EQ(p.white_point, 253);
  // Pure red counts at level 76 (255 x 30 / 100, rounded).
  paint(c, ShortRect{0, 0, 64, 256}, 0x00FF0000);
  compute_equalize_histogram(c, ShortRect{0, 0, 10, 10});
  EXPECT_EQ(p.histogram[77], 100u);
}

// A layer with holes: its empty pixels are no black pixels of the picture, so they neither count
// at level 0 nor pull the black point there.
TEST_F(Equalize, TheHistogramOfALayerLeavesItsEmptyPixelsOut) {
  layer* l = create_layer_at_rect(c, 0, 0, 20, 20, false, false, kEmptyLayerPixel, true, false, false);
  ASSERT_NE(l, nullptr);
  ASSERT_TRUE(l->transparency_flag());
  for (int16_t y = 0; y < 20; ++y)
    for (int16_t x = 0; x < 10; ++x) {
      const uint32_t v = (y < 10 ? 100u : 150u) * 0x010101u;  // opaque
      l->plane_database(plane_colour)->pb_put(static_cast<int16_t>(y - l->origin_v), static_cast<int16_t>(x - l->origin_h), 1, &v);
    }
  const ShortRect area{static_cast<int16_t>(-l->origin_v), static_cast<int16_t>(-l->origin_h),
                       static_cast<int16_t>(20 - l->origin_v), static_cast<int16_t>(20 - l->origin_h)};
  compute_equalize_histogram(l, area);
  const EqualizeParameters& p = equalize_parameters();
  ASSERT_TRUE(p.histogram);
  EXPECT_EQ(p.histogram[0], 0u) << "the empty half";
  EXPECT_EQ(p.histogram[100], 100u);
  EXPECT_EQ(p.histogram[150], 100u);
  EXPECT_EQ(p.black_point, 100);
  EXPECT_EQ(p.white_point, 150);
}

TEST_F(Equalize, ThePassRemapsTheCanvasUnderOneUndoStepAndLeavesTheTablesNeutral) {
  set(64, 192, 89, 178);
  equalize_levels(true);
  EXPECT_EQ(at(c, 32, 5) & 0xFF, 0u);
  EXPECT_EQ(at(c, 128, 5) & 0x00FFFFFFu, 0x00808080u);
  EXPECT_EQ(at(c, 200, 5) & 0xFF, 255u);
  EXPECT_TRUE(tonal_tables_identity);
  EXPECT_EQ(c->document_changed.changed, 1);
  ASSERT_NE(newest_undo_record(c), nullptr);
  EXPECT_EQ(newest_undo_record(c)->operation, kEqualizeOpcode);
  undo_last_operation(false);
  EXPECT_EQ(at(c, 200, 5) & 0xFF, 200u);
}

TEST_F(Equalize, ASelectionWeightsThePassUnlessTheEntireImageIsAsked) {
  ASSERT_TRUE(select_rect_shape(c, ShortRect{0, 0, 32, 256}, false));
  set(64, 192, 89, 178);
  equalize_levels(false);
  EXPECT_EQ(at(c, 200, 5) & 0xFF, 255u) << "inside the selection";
  EXPECT_EQ(at(c, 200, 50) & 0xFF, 200u) << "outside it";
  undo_last_operation(false);
  equalize_levels(true);
  EXPECT_EQ(at(c, 200, 50) & 0xFF, 255u) << "the entire image";
}

TEST_F(Equalize, OnALayerTheLayerChangesAndTheCanvasDoesNot) {
  layer* l = add_layer(0, 0, 20, 20, 0xFF000000 | 0x00C8C8C8);  // opaque level 200
  ASSERT_NE(l, nullptr);
  make_layer_current(c, l);
  set(0, 100, 89, 178);
  equalize_levels(true);
  EXPECT_EQ(at(l, 5, 5) & 0x00FFFFFFu, 0x00FFFFFFu);
  EXPECT_EQ(at(l, 5, 5) >> 24, 0xFFu) << "the layer's mask byte is not the target";
  EXPECT_EQ(at(c, 5, 5) & 0xFF, 5u);
}

TEST_F(Equalize, TheScriptTextBecomesTheRecordAndPrintsAndPlaysBack) {
  ASSERT_TRUE(register_builtin_script_commands());
  attach_recording_session(&recording_);  // registering starts the session list afresh
  const std::pair<const char*, const char*> cases[] = {
      {"equalize black_point 20 white_point 230 gamma 80 gamma_width 178 entire_image\n",
       "equalize black_point 20 white_point 230 gamma 80 gamma_width 178 entire_image\n"},
      {"equalize black_point 300 white_point 230 gamma 80 gamma_width 10\n",
       "equalize black_point 255 white_point 230 gamma 80 gamma_width 50\n"},  // clamped
  };
  for (auto [source, printed_back] : cases) {
    ScriptSession parsed;
    parsed.flags = kSessionOpen;
    ASSERT_TRUE(compile_script_string(source, &parsed)) << source;
    ScriptSession read = parsed;
    read.read_position = 0;
    ScriptRecordHeader h;
    ASSERT_EQ(session_get_bytes(&read, &h, sizeof h, kScriptHeader), kSessionDelivered);
    EXPECT_EQ(h.opcode, kEqualizeOpcode);
    EXPECT_EQ(h.length, kEqualizeRecordLength);
    std::string printed;
    set_script_print_target(&printed);
    EXPECT_TRUE(equalize_command(kScriptPrint, &read, &h, nullptr));
    set_script_print_target(nullptr);
    EXPECT_EQ(printed, printed_back);
  }
  ScriptSession bad;
  bad.flags = kSessionOpen;
  EXPECT_FALSE(compile_script_string("equalize black_point 20 white_point 230 gamma 80\n", &bad));
  EXPECT_FALSE(compile_script_string("equalize black_point 20 white_point 230 gamma 80 gamma_width 90 x\n", &bad));

  // A short record (no gamma width) plays with the width in force and is recorded whole.
  ScriptSession shortened;
  shortened.flags = kSessionOpen;
  const ScriptRecordHeader h{kEqualizeOpcode, 0, kEqualizeShortRecordLength};
  const int16_t fields[] = {1, 64, 192, 89};
  session_put_bytes(&shortened, &h, sizeof h, kScriptHeader);
  session_put_bytes(&shortened, fields, sizeof fields, kScriptWords);
  shortened.read_position = 0;
  ScriptRecordHeader got;
  ASSERT_EQ(session_get_bytes(&shortened, &got, sizeof got, kScriptHeader), kSessionDelivered);
  EXPECT_TRUE(equalize_command(kScriptPlay, &shortened, &got, nullptr));
  EXPECT_EQ(at(c, 200, 5) & 0xFF, 255u);
  EXPECT_EQ(recorded_words(kEqualizeOpcode), (std::vector<std::vector<int16_t>>{{1, 64, 192, 89, 178}}));
  // A record cut short is refused.
  ScriptSession cut;
  cut.flags = kSessionOpen;
  session_put_bytes(&cut, &h, sizeof h, kScriptHeader);
  session_put_bytes(&cut, fields, 4, kScriptWords);
  cut.read_position = 0;
  ASSERT_EQ(session_get_bytes(&cut, &got, sizeof got, kScriptHeader), kSessionDelivered);
  EXPECT_FALSE(equalize_command(kScriptPlay, &cut, &got, nullptr));
}

// Tonal Control > Equalize: the dialog proposes the points from the histogram; Cancel leaves
// the pixels and the points as they were, OK remaps by the proposed points and records them.
TEST_F(Equalize, TheRowOpensTheDialogCancelKeepsAndOkAppliesTheProposedPoints) {
  // Levels 40 .. 215 only: the proposed points fall just inside them.
  for (int16_t x = 0; x < 256; ++x) {
    const uint32_t level = static_cast<uint32_t>(40 + x * 175 / 255);
    paint(c, ShortRect{0, x, 64, static_cast<int16_t>(x + 1)}, level * 0x010101u);
  }
  testkit::DialogAnswer answer(desktop_, 7);
  answer.clicks({2});
  testkit::run_command_row("MenuTonalControl|Equalize");
  EXPECT_TRUE(answer.seen());
  EXPECT_EQ(at(c, 0, 5) & 0xFF, 40u) << "Cancel";
  EXPECT_EQ(equalize_parameters().black_point, 0);
  EXPECT_EQ(equalize_parameters().white_point, 255);
  EXPECT_TRUE(tonal_tables_identity);
  answer.clicks({1});
  testkit::run_command_row("MenuTonalControl|Equalize");
  EXPECT_TRUE(answer.seen());
  EXPECT_EQ(at(c, 0, 5) & 0xFF, 0u) << "the darkest level becomes black";
  EXPECT_EQ(at(c, 255, 5) & 0xFF, 255u);
  const auto records = recorded_words(kEqualizeOpcode);
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0][0], 1) << "the canvas without a selection: the entire image";
  EXPECT_GT(records[0][1], 40);
  EXPECT_LT(records[0][2], 215);
  EXPECT_EQ(records[0][4], equalize_parameters().gamma_width);
}

}  // namespace
