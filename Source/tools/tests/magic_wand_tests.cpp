#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "PicDB/picture_database.h"
#include "document/tree/canvas_creation.h"
#include "document/tree/layer.h"
#include "selection/seed_fill.h"
#include "selection/select_none.h"
#include "selection/selection_state.h"
#include "selection/selection_clearing.h"
#include "scripts/builtin_script_commands.h"
#include "scripts/script_player.h"
#include "scripts/session_script.h"
#include "tool_fixture.h"
#include "tools/tool_stack.h"
#include "tools/toolbox/tool_scripts.h"
#include "tools/wand_quantize_tables.h"
#include "tools/wand/magic_wand.h"
#include "tools/wand/wand_cube.h"

namespace {

using tooltest::kW;

uint32_t rgb(uint32_t r, uint32_t g, uint32_t b) { return r << 16 | g << 8 | b; }

// The cell numbering and the widening of a colour set, on the bit set itself.
TEST(WandCube, CellsAreNumberedRedThenBlueThenGreenAndRedWrapsWhenWidened) {
  init_wand_quantize_tables();
  EXPECT_EQ(wand_cell_of(rgb(255, 0, 0)), 63);
  EXPECT_EQ(wand_cell_of(rgb(0, 0, 255)), 64 * 31);
  EXPECT_EQ(wand_cell_of(rgb(0, 255, 0)), 2048 * 63);
  EXPECT_EQ(wand_cell_of(rgb(4, 4, 8)), 1 + 64 + 2048);

  std::vector<uint8_t> set(kWandColourSetBytes, 0);
  const int32_t corner = 63 + 2048 * 63;  // red and green at their top cells, blue 0
  set_colour_set_bit(set.data(), corner);
  dilate_color_set(set.data(), 1, 1, 1);
  EXPECT_TRUE(colour_set_bit(set.data(), 62 + 2048 * 63));
  EXPECT_TRUE(colour_set_bit(set.data(), 0 + 2048 * 63));   // red goes round
  EXPECT_TRUE(colour_set_bit(set.data(), 63 + 2048 * 62));
  EXPECT_FALSE(colour_set_bit(set.data(), 63 + 0));         // green stops at its end
  EXPECT_TRUE(colour_set_bit(set.data(), 63 + 64 + 2048 * 63));
  EXPECT_FALSE(colour_set_bit(set.data(), 63 + 64 * 31 + 2048 * 63));  // nor does blue wrap
}

class MagicWand : public tooltest::ToolTest {
 protected:
  void SetUp() override {
    ToolTest::SetUp();
    init_wand_quantize_tables();
    saved_ = magic_wand_state();
    reset_fill_work_buffers();
    magic_wand_state().target = doc;
    magic_wand_state().owner = doc;
  }
  void TearDown() override {
    MagicWandState& w = magic_wand_state();
    saved_.colour_set.cells = w.colour_set.cells;
    saved_.cube.cells = w.cube.cells;
    w = saved_;
    w.target = nullptr;
    w.owner = nullptr;
    ToolTest::TearDown();
  }
  // The set holding one colour, widened and feathered by the settings.
  static void only(uint32_t colour, int32_t tolerance, int32_t feather) {
    reset_fill_work_buffers();
    set_wand_tolerance(tolerance);
    set_wand_feather(feather);
    add_wand_colour(colour);
    build_wand_cube();
  }
  // Red on the left half, blue on the right, and a red square cut off inside the blue.
  void paint_halves_and_square() {
    IPictureDatabase* db = doc->plane_database(plane_colour);
    std::vector<uint32_t> row(kW);
    for (int16_t y = 0; y < 64; ++y) {
      for (int16_t x = 0; x < kW; ++x) row[x] = x < 32 || (x >= 48 && x < 56 && y >= 8 && y < 16) ? 0x00FF0000 : 0x000000FF;
      db->pb_put(y, 0, kW, row.data());
    }
  }
  // The selection mask of the canvas pixel (0 selected, 255 not).
  uint32_t mask_at(int16_t h, int16_t v) { return doc->plane_database(plane_colour)->GetPixel(v, h) >> 24; }

  MagicWandState saved_;
};

TEST_F(MagicWand, TheToleranceWidensEveryAxisByItsShareOfTheCube) {
  only(rgb(128, 128, 128), 32 << 16, 0);
  // J = 8: red and green 8 cells of 4 values, blue 4 cells of 8 values.
  EXPECT_TRUE(wand_color_matches(rgb(163, 128, 128)));
  EXPECT_FALSE(wand_color_matches(rgb(164, 128, 128)));
  EXPECT_TRUE(wand_color_matches(rgb(128, 96, 128)));
  EXPECT_FALSE(wand_color_matches(rgb(128, 95, 128)));
  EXPECT_TRUE(wand_color_matches(rgb(128, 128, 167)));
  EXPECT_FALSE(wand_color_matches(rgb(128, 128, 168)));

  // 3.4 rounds to 3: J is 0, only the colour's own cell.
  only(rgb(128, 128, 128), 0x36666, 0);
  EXPECT_EQ(magic_wand_state().radius[0], 0);
  EXPECT_TRUE(wand_color_matches(rgb(131, 129, 135)));
  EXPECT_FALSE(wand_color_matches(rgb(132, 128, 128)));

  // Red at the top of its range reaches round to the bottom.
  only(rgb(253, 40, 40), 8 << 16, 0);
  EXPECT_TRUE(wand_color_matches(rgb(3, 40, 40)));
  EXPECT_FALSE(wand_color_matches(rgb(8, 40, 40)));

  // The widest feather makes every colour a member of a non-empty set.
  only(rgb(10, 10, 10), 0, 255 << 16);
  EXPECT_TRUE(wand_color_matches(rgb(250, 250, 250)));
}

TEST_F(MagicWand, APlayedBackClickSelectsTheConnectedColourOrEveryMatchWithoutContiguous) {
  ASSERT_TRUE(register_tool_script_commands());
  paint_halves_and_square();
  struct Case {
    const char* antialias;  // the flags field: 1 antialias, 2 contiguous
    bool square_selected;
  };
  for (const Case& c : {Case{"2", false}, Case{"0", true}}) {
    SCOPED_TRACE(c.antialias);
    ScriptSession session;
    const std::string text = std::string("magic_wand_options tolerance 32 feather 0 antialias ") + c.antialias +
                             " sel_style 0\nmagic_wand_down h 10 v 10\n";
    ASSERT_TRUE(compile_script_string(text, &session));
    PlaybackState state;
    state.script_version = 7;
    ASSERT_TRUE(play_session(&session, &state));
    EXPECT_EQ(mask_at(0, 0), 0u);
    EXPECT_EQ(mask_at(31, 63), 0u);
    EXPECT_EQ(mask_at(32, 0), 255u);
    EXPECT_EQ(mask_at(40, 40), 255u);
    EXPECT_EQ(mask_at(50, 10), c.square_selected ? 0u : 255u);
  }
}

// A click played into a selection twice the size of the one it was recorded in samples at twice
// the point: there the red square, which a click at the recorded point misses for the red half.
TEST_F(MagicWand, AClickPlayedAtTwiceTheSizeSamplesAtTwiceItsPoint) {
  ASSERT_TRUE(register_tool_script_commands());
  paint_halves_and_square();
  ScriptSession session;
  ASSERT_TRUE(compile_script_string(
      "magic_wand_options tolerance 32 feather 0 antialias 2 sel_style 0\nmagic_wand_down h 26 v 6\n", &session));
  PlaybackState state;
  state.script_version = 7;
  state.mapping_active = 1;
  state.scale_h = state.scale_v = 2 * 65536;
  ASSERT_TRUE(play_session(&session, &state));
  EXPECT_EQ(mask_at(50, 10), 0u);
  EXPECT_EQ(mask_at(0, 0), 255u);
  EXPECT_EQ(mask_at(26, 6), 255u);
}

// Ctrl+Shift makes one click contiguous: its replay selects the same connected region, and the
// setting is left off as the click left it.
TEST_F(MagicWand, AClickMadeContiguousByItsKeysReplaysContiguousAndLeavesTheSettingAsItWas) {
  ASSERT_TRUE(register_builtin_script_commands());
  paint_halves_and_square();
  set_wand_tolerance(8 << 16);
  set_wand_feather(0);
  set_wand_contiguous(0);
  set_wand_selection_mode(2);
  ScriptSession recording;
  recording.flags = kSessionOpen | kSessionRecording;
  attach_recording_session(&recording);
  std::unique_ptr<Vantyr::Brisal::Tools::CTool> wand = ToolStack::create_tool(Vantyr::Brisal::Tools::kMagicWandTool);
  desktop.input().at(plat::test::ms(0)).move_to({tooltest::kWindowLeft + 10, tooltest::kWindowTop + 10}).press(plat::test::Button::Left);
  desktop.run_input();
  desktop.input().at(plat::test::ms(0)).after(plat::test::ms(20)).release(plat::test::Button::Left);
  Vantyr::Brisal::Tools::DocMousePoint press =
      at(10, 10, Vantyr::Brisal::Tools::kCtrl | Vantyr::Brisal::Tools::kShift);
  wand->MouseDown(press);
  wand->MouseUp(press);
  detach_recording_session(&recording);
  ASSERT_EQ(mask_at(10, 10), 0u);
  ASSERT_EQ(mask_at(50, 10), 255u);  // the cut-off square is not connected to the click
  clear_canvas_selection(doc);
  ASSERT_EQ(mask_at(10, 10), 255u);
  std::string text;
  recording.read_position = 0;
  ASSERT_TRUE(print_session(&recording, &text));
  recording.read_position = 0;
  PlaybackState state;
  state.script_version = 11;
  ASSERT_TRUE(play_session(&recording, &state)) << text;
  EXPECT_EQ(mask_at(10, 10), 0u);
  EXPECT_EQ(mask_at(50, 10), 255u);
  EXPECT_FALSE(magic_wand_state().contiguous);
}

// A layer's region lands in the canvas's mask at the layer's place, clipped to the canvas; the
// region is the connected one, or every match of the bounds without contiguity.
TEST_F(MagicWand, ALayersRegionIsWrittenIntoTheCanvasMaskWhereTheLayerLies) {
  layer* l = create_layer(16, 16, 0x00FF0000);
  ASSERT_NE(l, nullptr);
  l->origin_h = kW - 8;
  l->origin_v = 4;
  const uint32_t blue = 0x000000FF;
  for (int16_t y = 0; y < 16; ++y) l->plane_database(plane_colour)->pb_put(y, 4, 1, &blue);
  only(0xFF0000, 0, 0);
  FillState& f = fill_state();
  f.fill_canvas = doc;
  f.fill_target = l;
  magic_wand_state().area_set = 0;
  wand_fill_setup();
  EXPECT_EQ(f.FillTestKind, kFillTestWand);
  EXPECT_EQ(f.composite_over_white, 1);
  EXPECT_EQ(f.fill_limit_rect.bottom, 16);
  EXPECT_EQ(f.fill_limit_rect.right, 16);
  ASSERT_TRUE(alloc_fill_bitmap());
  span_fill(10, 2);
  EXPECT_EQ(f.fill_bounds.left, 5);
  EXPECT_EQ(f.fill_bounds.right, 16);
  ASSERT_TRUE(wand_write_mask());
  EXPECT_EQ(mask_at(kW - 3, 4), 0u);   // layer column 5
  EXPECT_EQ(mask_at(kW - 1, 19), 0u);  // layer column 7, its last row
  EXPECT_EQ(mask_at(kW - 4, 4), 255u); // the blue bar
  EXPECT_EQ(mask_at(kW - 3, 3), 255u); // above the layer
  ASSERT_TRUE(alloc_fill_bitmap());
  f.fill_bounds = f.fill_limit_rect;
  wand_select_all_matching();
  EXPECT_TRUE(bitmap_test_bit(fill_bitmap_row(0), 0));
  EXPECT_TRUE(bitmap_test_bit(fill_bitmap_row(15), 15));
  EXPECT_FALSE(bitmap_test_bit(fill_bitmap_row(7), 4));
  ASSERT_TRUE(wand_write_mask());
  EXPECT_EQ(mask_at(kW - 8, 4), 0u);
  free_fill_bitmap();
  f.fill_target = nullptr;
  f.fill_canvas = nullptr;
  release_cruiser(l);
}

TEST_F(MagicWand, OptionsPrintAndParseWholeValues) {
  ASSERT_TRUE(register_tool_script_commands());
  ScriptSession session;
  ASSERT_TRUE(compile_script_string("magic_wand_options tolerance 32 feather 0 antialias 3 sel_style 1\n", &session));
  // The record keeps 32.0 as 16.16, and prints as the line it came from.
  EXPECT_EQ(std::vector<uint8_t>(session.bytes.begin() + 8, session.bytes.begin() + 12), (std::vector<uint8_t>{0, 0x20, 0, 0}));
  std::string printed;
  session.read_position = 0;
  ASSERT_TRUE(print_session(&session, &printed));
  EXPECT_EQ(printed, "magic_wand_options tolerance 32 feather 0 antialias 3 sel_style 1\n");
  ScriptSession over;
  ASSERT_TRUE(compile_script_string("magic_wand_options tolerance 2097152 feather 0 antialias 3 sel_style 1\n", &over));
  printed.clear();
  over.read_position = 0;
  ASSERT_TRUE(print_session(&over, &printed));
  EXPECT_NE(printed.find("tolerance 255 "), std::string::npos) << printed;
  // Out-of-range values are clamped.
  ScriptSession clamped;
  ASSERT_TRUE(compile_script_string("magic_wand_down h -5 v 200000000\n", &clamped));
  printed.clear();
  clamped.read_position = 0;
  ASSERT_TRUE(print_session(&clamped, &printed));
  EXPECT_EQ(printed, "magic_wand_down h 0 v 100000000\n");
}

// A click of the tool itself: the press samples, the release ends its tracking. The wand's mode
// decides what a plain click does; Shift and Alt override it for that click.
TEST_F(MagicWand, TheModeAndTheKeysOfAClickMakeANewSelectionAddToItOrSubtractFromIt) {
  IPictureDatabase* db = doc->plane_database(plane_colour);
  std::vector<uint32_t> row(kW);
  for (int16_t y = 0; y < 64; ++y) {
    for (int16_t x = 0; x < kW; ++x) row[x] = x < 32 ? 0x00FF0000 : x < 64 ? 0x000000FF : 0x0000FF00;
    db->pb_put(y, 0, kW, row.data());
  }
  set_wand_tolerance(8 << 16);
  set_wand_feather(0);
  struct Case {
    int16_t mode;  // 0 subtract, 1 add, 2 new
    uint32_t modifiers;
    int16_t h;
    const char* selected;  // red, blue, green columns
  };
  using Vantyr::Brisal::Tools::kAlt;
  using Vantyr::Brisal::Tools::kShift;
  const Case cases[] = {
      {2, 0, 10, "100"},       // a new selection of the red
      {2, kShift, 40, "110"},  // the blue added
      {2, kAlt, 10, "010"},    // the red taken away
      {2, 0, 70, "001"},       // outside it: a new one again
      {1, 0, 10, "101"},       // the add mode adds the red
      {0, 0, 70, "100"},       // the subtract mode takes the green away
      {0, kShift, 40, "110"},  // Shift adds in the subtract mode
      {1, kAlt, 10, "010"},    // Alt takes away in the add mode
  };
  std::unique_ptr<Vantyr::Brisal::Tools::CTool> wand = ToolStack::create_tool(Vantyr::Brisal::Tools::kMagicWandTool);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << " at " << c.h);
    set_wand_selection_mode(c.mode);
    desktop.input().at(plat::test::ms(0)).move_to({tooltest::kWindowLeft + c.h, tooltest::kWindowTop + 20}).press(plat::test::Button::Left);
    desktop.run_input();
    desktop.input().at(plat::test::ms(0)).after(plat::test::ms(20)).release(plat::test::Button::Left);
    Vantyr::Brisal::Tools::DocMousePoint press = at(c.h, 20, c.modifiers);
    wand->MouseDown(press);
    wand->MouseUp(press);
    std::string got;
    for (int16_t h : {10, 40, 70}) got += mask_at(h, 30) == 0 ? '1' : '0';
    EXPECT_EQ(got, c.selected);
  }
  // Taking away the last selected colour leaves no selection that the menus could offer to drop,
  // invert or copy.
  set_wand_selection_mode(2);
  for (uint32_t modifiers : {0u, static_cast<uint32_t>(kAlt)}) {
    desktop.input().at(plat::test::ms(0)).move_to({tooltest::kWindowLeft + 10, tooltest::kWindowTop + 20}).press(plat::test::Button::Left);
    desktop.run_input();
    desktop.input().at(plat::test::ms(0)).after(plat::test::ms(20)).release(plat::test::Button::Left);
    Vantyr::Brisal::Tools::DocMousePoint press = at(10, 20, modifiers);
    wand->MouseDown(press);
    wand->MouseUp(press);
  }
  EXPECT_NE(mask_at(10, 30), 0);
  EXPECT_FALSE(canvas_has_selection(doc, nullptr));
}

// Select None leaves the mask for Reselect. A wand click that adds after it selects its colour
// alone, and one that subtracts changes nothing, live and played back alike.
TEST_F(MagicWand, AfterSelectNoneAnAddingClickSelectsItsColourAloneAndASubtractingOneNothing) {
  ASSERT_TRUE(register_tool_script_commands());
  IPictureDatabase* db = doc->plane_database(plane_colour);
  std::vector<uint32_t> row(kW);
  for (int16_t y = 0; y < 64; ++y) {
    for (int16_t x = 0; x < kW; ++x) row[x] = x < 32 ? 0x00FF0000 : x < 64 ? 0x000000FF : 0x0000FF00;
    db->pb_put(y, 0, kW, row.data());
  }
  const auto click = [](int style, int h) {
    ScriptSession session;
    const std::string text = "magic_wand_options tolerance 8 feather 0 antialias 2 sel_style " + std::to_string(style) +
                             "\nmagic_wand_down h " + std::to_string(h) + " v 20\n";
    if (!compile_script_string(text, &session)) return false;
    PlaybackState state;
    state.script_version = 7;
    return play_session(&session, &state);
  };
  struct Case {
    int style;  // 1 add, 2 subtract
    const char* selected;  // red (dropped), blue (clicked), green columns
    bool in_force;
  };
  for (const Case& k : {Case{1, "010", true}, Case{2, "000", false}}) {
    SCOPED_TRACE(k.style);
    ASSERT_TRUE(click(0, 10));
    select_none(doc);
    click(k.style, 40);
    std::string got;
    for (int16_t h : {10, 40, 70}) got += canvas_has_selection(doc, nullptr) && mask_at(h, 30) == 0 ? '1' : '0';
    EXPECT_EQ(got, k.selected);
    EXPECT_EQ(canvas_has_selection(doc, nullptr), k.in_force);
  }
}

}  // namespace
