// The colour set's own window: the list's shape, the speckle that previews a swatch's colour
// variability, and the window a read makes: its cells, clicks, the name dialog of a
// double-click, showing and hiding, and its list following every change of the set.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "app/frame/main_window_handlers.h"
#include "brushes/brush_controls.h"
#include "color/color_commands.h"
#include "color/current_colours.h"
#include "color/packed_hls.h"
#include "color/sets/color_set_editing.h"
#include "color/sets/color_set_files.h"
#include "color/sets/color_set_window.h"
#include "paint/brush_host.h"
#include "commands/menu_conditions.h"
#include "program_alerts.h"
#include "tbx_dialog_answers.h"
#include "tbx_list.h"
#include "TbxPixMap.h"
#include "TbxWindowRecord.h"
#include "desktop.h"
#include "tbx_draw.h"
#include "tbx_port.h"
#include "tbx_window.h"

namespace {

struct GridCase {
  int16_t count, set_columns, square_width, spacing, screen_width;
  int16_t columns, rows;
};

TEST(ColorSetWindowGrid, TheListTakesTheSetsColumnsUnlessTheScreenIsTooNarrow) {
  const GridCase cases[] = {
      {300, 10, 16, 1, 1008, 10, 30},  // 10 cells of 17 fit easily
      {300, 10, 16, 1, 16 + 17 * 6, 6, 50},  // room for 6 cells only
      {0, 10, 16, 1, 1008, 10, 0},
      {5, 0, 16, 0, 1008, 1, 5},  // a set without columns still lists one
      {5, 4, 300, 0, 100, 1, 5},  // a square wider than the screen: one column
  };
  for (const GridCase& c : cases) {
    const ColorSetWindowGrid g = color_set_window_grid(c.count, c.set_columns, c.square_width, c.spacing, c.screen_width);
    EXPECT_EQ(g.columns, c.columns) << c.count << " " << c.screen_width;
    EXPECT_EQ(g.rows, c.rows) << c.count << " " << c.screen_width;
  }
}

uint16_t g_next_random = 32768;
uint16_t fixed_random() { return g_next_random; }

TEST(ColorSetWindowSpeckle, AMiddleRandomNumberLeavesEveryByteAsItWas) {
  g_next_random = 32768;  // 2r - 65536 = 0
  for (uint32_t hls : {0x00000000u, 0x55FF8000u, 0xFF01FE00u, 0x80808000u})
    EXPECT_EQ(speckle_hls(hls, 0x8000, 0x8000, 0x8000, fixed_random), hls) << std::hex << hls;
}

TEST(ColorSetWindowSpeckle, SaturationAloneKeepsTheHueAndHueWrapsAroundTheCircle) {
  g_next_random = 65535;
  const uint32_t varied = speckle_hls(0x55808000u, 0, 0x4000, 0, fixed_random);
  EXPECT_EQ(varied >> 24, 0x55u);
  EXPECT_EQ(varied >> 8 & 0xFF, 0x80u);
  EXPECT_GT(varied >> 16 & 0xFF, 0x80u);
  // Hue 2 less a tenth of a turn lands near the top of the circle.
  g_next_random = 0;
  EXPECT_EQ(speckle_hls(0x02808000u, 6554, 0, 0, fixed_random) >> 24, 232u);
  // Saturation and lightness stop at their ends.
  EXPECT_EQ(speckle_hls(0x00F0F000u, 0, 0x10000, 0x10000, fixed_random) & 0x00FFFF00u, 0u);
  g_next_random = 65535;
  EXPECT_EQ(speckle_hls(0x00F0F000u, 0, 0x10000, 0x10000, fixed_random) & 0x00FFFF00u, 0x00FFFF00u);
}

class ColorSetWindowRun : public ::testing::Test {
 protected:
  std::filesystem::path folder = std::filesystem::temp_directory_path() / ("color_set_window_" + std::to_string(::getpid()));
  void SetUp() override {
    ASSERT_TRUE(program.open());
    std::filesystem::create_directories(folder);
    color_commands_state().color_set_locked = 0;
    set_swatch_size(16, 16);
    current_color_set_state().modified = false;  // nothing to save before the read
    path = (folder / "set.txt").string();
    std::ofstream(path, std::ios::binary) << "ROWS 2\nCOLS 3\nWIDTH 16\nHEIGHT 16\nTEXTHEIGHT 10\nSPACING 1\n"
                                             "R: 255, G:000, B:000 HV:0.00, SV:0.00, VV:0.00 Red\n"
                                             "R: 000, G:255, B:000 HV:0.00, SV:0.50, VV:0.00 Green\n"
                                             "R: 000, G:000, B:255 HV:0.00, SV:0.00, VV:0.00 Blue\n"
                                             "R: 010, G:020, B:030 HV:0.10, SV:0.00, VV:0.00 Dusk\n";
    ASSERT_TRUE(open_color_set_file(path));
    ASSERT_NE(w.window, nullptr);
  }
  void TearDown() override {
    color_commands_state().color_set_locked = 0;
    std::filesystem::remove_all(folder);
  }
  // A mouse-down in the middle of the swatch's cell.
  static TbxEventRecord click_on(int32_t index, uint16_t modifiers = 0) {
    const ColorSetWindow& win = color_set_window_state();
    const TbxListRecord& l = *win.list;
    TbxEventRecord e{};
    e.what = 1;
    e.modifiers = modifiers;
    e.where.v = static_cast<int16_t>(l.rView.top + (index / win.list_columns) * l.cellSize.v + 4);
    e.where.h = static_cast<int16_t>(l.rView.left + (index % win.list_columns) * l.cellSize.h + 4);
    return e;
  }
  static uint32_t colour(int32_t i) {
    ColorSetSwatch s;
    return read_color_set_swatch(i, &s) ? s.colour : 0xFFFFFFFFu;
  }
  testkit::ProgramAlerts program;
  ColorSetWindow& w = color_set_window_state();
  std::string path;
};

TEST_F(ColorSetWindowRun, AReadMakesTheWindowWithOneCellPerSwatch) {
  ASSERT_NE(w.record, nullptr);
  EXPECT_EQ(w.record->kindFlags & kWindowKindColourSet, kWindowKindColourSet);
  EXPECT_EQ(color_set_palette_window(), w.record);
  ASSERT_NE(w.list, nullptr);
  EXPECT_EQ(w.list_columns, 3);
  EXPECT_EQ(w.list->dataBounds.bottom, 2);
  EXPECT_EQ(w.list->cellSize.v, 1 + 16 + 10);
  EXPECT_EQ(w.list->cellSize.h, 17);
  for (int16_t i = 0; i < 4; ++i) {
    int16_t index = -1, length = sizeof index;
    tbx_list_get_cell(&index, &length, ShortPoint{static_cast<int16_t>(i / 3), static_cast<int16_t>(i % 3)}, w.list);
    EXPECT_EQ(index, i);
  }
  EXPECT_EQ(w.speckle.size(), 16u * 16u);
  // An append keeps the one window and lists the new swatches too.
  TbxDialogPtr window = w.window;
  ASSERT_TRUE(append_color_set_file(path));
  EXPECT_EQ(w.window, window);
  EXPECT_EQ(color_set_color_count(), 8);
  EXPECT_EQ(w.list->dataBounds.bottom, 3);
}

TEST_F(ColorSetWindowRun, AClickPicksOptionClickStoresAndADoubleClickRenames) {
  TbxEventRecord e = click_on(1);
  color_set_window_click(1, &e);
  EXPECT_FLOAT_EQ(current_brush_variant.s_jitter, 0.5f);  // Green's
  e = click_on(2);
  color_set_window_click(1, &e);
  EXPECT_FLOAT_EQ(current_brush_variant.s_jitter, 0.0f);
  current_colours().current = 0x123456;
  e = click_on(0, kTbxOptionKey);
  color_set_window_click(1, &e);
  EXPECT_EQ(colour(0) & 0x00FFFFFFu, 0x123456u);
  EXPECT_TRUE(current_color_set_state().modified);
  // Option-click on a locked set changes nothing but still marks the set.
  color_commands_state().color_set_locked = 1;
  current_colours().current = 0x654321;
  e = click_on(1, kTbxOptionKey);
  color_set_window_click(1, &e);
  EXPECT_EQ(colour(1) & 0x00FFFFFFu, 0x00FF00u);
  color_commands_state().color_set_locked = 0;
  // Two clicks on one cell: the name dialog, whose OK names the swatch.
  tbxtest_push_text_answer(3, "Ocean");
  tbxtest_push_answer(1);
  e = click_on(2);
  color_set_window_click(1, &e);
  e.when += 1;
  color_set_window_click(1, &e);
  EXPECT_EQ(tbxtest_pending_answers(), 0u);
  EXPECT_EQ(color_set_swatch_name(2), "Ocean");
  EXPECT_EQ(color_set_swatch_name(3), "Dusk");
}

TEST_F(ColorSetWindowRun, TheNameDialogsCancelKeepsTheNameAndALockedSetRefusesIt) {
  tbxtest_push_text_answer(3, "Scarlet");
  tbxtest_push_answer(2);
  rename_swatch(0);
  EXPECT_EQ(color_set_swatch_name(0), "Red");
  color_commands_state().color_set_locked = 1;
  program.answer({1});  // alert 287, and no dialog
  rename_swatch(0);
  EXPECT_EQ(tbxtest_pending_answers(), 0u);
  EXPECT_EQ(color_set_swatch_name(0), "Red");
}

TEST_F(ColorSetWindowRun, TheToggleShowsAndHidesAndTheCloseBoxHides) {
  const bool was = w.window->visible != 0;
  toggle_color_set_window();
  EXPECT_NE(w.window->visible != 0, was);
  EXPECT_EQ(query_menu_condition(67) != 0, !was);
  if (!w.window->visible) toggle_color_set_window();
  ASSERT_TRUE(w.window->visible);
  EXPECT_EQ(w.record->shown, 1);
  w.record->close(w.record);
  EXPECT_FALSE(w.window->visible);
  EXPECT_EQ(w.record->shown, 0);
  EXPECT_EQ(query_menu_condition(67), 0);
}

TEST_F(ColorSetWindowRun, EveryChangeRebuildsTheListAndAnAddSelectsItsCell) {
  add_color_to_color_set(0x808080);
  EXPECT_EQ(w.list->dataBounds.bottom, 2);
  ShortPoint cell{0, 0};
  ASSERT_TRUE(tbx_list_next_selected(&cell, w.list));
  EXPECT_EQ(cell.v, 1);
  EXPECT_EQ(cell.h, 1);
  current_color_set_state().selected = 0;
  program.answer({1});  // the removal's question
  delete_selected_swatch();
  int16_t index = -1, length = sizeof index;
  tbx_list_get_cell(&index, &length, ShortPoint{1, 1}, w.list);
  EXPECT_NE(length, static_cast<int16_t>(sizeof index));  // four swatches are left
  set_swatch_size(8, 8);
  EXPECT_EQ(w.list->cellSize.h, 9);
  EXPECT_EQ(w.speckle.size(), 64u);
}

}  // namespace

#include "color/sets/CColorSetBuddy.h"

namespace {

// The palette area (points are v, h): the cell under a point, double-clicks by time, place and swatch, the names
// under the pointer and the scroll bar's values.
class ColorSetPaletteArea : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(program.open());
    color_commands_state().color_set_locked = 0;
    current_color_set_state().modified = false;  // a changed set would first be saved in its own place
    new_empty_color_set();
    set_swatch_size(20, 20);
    current_color_set_state().text_height = 0;
    for (uint32_t c = 1; c <= 30; ++c) add_color_to_color_set(c * 0x010203u);
    current_color_set_state().first_visible_row = 0;
    color_set_click_memory() = ColorSetClickMemory{};
  }
  void TearDown() override { color_set_palette_room() = ColorSetPaletteRoom{}; }
  testkit::ProgramAlerts program;
  const ShortRect area{10, 10, 211, 211};  // 201 pixels wide: ten columns of 20
};

TEST_F(ColorSetPaletteArea, TheColumnsEndAtTheAreasWidth) {
  const ColorSetLayout layout = color_set_layout(area);
  EXPECT_EQ(layout.columns, 10);
  EXPECT_EQ(layout.IndexAt(ShortPoint{11, 11}), 0);
  EXPECT_EQ(layout.IndexAt(ShortPoint{11 + 20 * 2, 31}), 21);
  color_set_palette_click(area, ShortPoint{11, static_cast<int16_t>(10 + 201)}, 0, 100);
  EXPECT_EQ(current_color_set_state().selected, 30);  // the count: no swatch
}

TEST_F(ColorSetPaletteArea, ADoubleClickNeedsTheSameSwatchNearbyAndSoon) {
  color_set_palette_click(area, ShortPoint{15, 15}, 0, 100);
  color_set_palette_click(area, ShortPoint{15, 18}, 0, 101);  // 3 pixels away: a single click
  tbxtest_push_answer(2);  // the name dialog, cancelled
  color_set_palette_click(area, ShortPoint{16, 19}, 0, 102);
  EXPECT_EQ(tbxtest_pending_answers(), 0u);
  // A command-click stores the current colour; on a locked set it stores nothing.
  current_colours().current = 0xABCDEF;
  color_set_palette_click(area, ShortPoint{15, 35}, kTbxCmdKey, 500);
  ColorSetSwatch s;
  ASSERT_TRUE(read_color_set_swatch(1, &s));
  EXPECT_EQ(s.colour, 0xABCDEFu);
  color_commands_state().color_set_locked = 1;
  current_colours().current = 0x111111;
  color_set_palette_click(area, ShortPoint{15, 55}, kTbxCmdKey, 900);
  ASSERT_TRUE(read_color_set_swatch(2, &s));
  EXPECT_EQ(s.colour, 3 * 0x010203u);
  color_commands_state().color_set_locked = 0;
}

// A row that the area's bottom cuts through keeps its name where a whole row has it, so nothing of
// it reaches into the rows above.
TEST_F(ColorSetPaletteArea, ARowCutByTheAreasBottomDrawsNothingIntoTheRowsAbove) {
  plat::test::Desktop desktop;
  current_color_set_state().text_height = 10;  // rows of a square and a name
  for (int32_t i = 0; i < 4; ++i) ASSERT_TRUE(set_swatch_name(i, "Dark Grey " + std::to_string(i)));
  const ShortRect place{100, 100, 300, 330};
  TbxWindowRecord* window =
      tbx_new_window(&place, reinterpret_cast<const unsigned char*>("\x01S"), true, kTbxPlainBoxProc, kTbxInFront, false, 0);
  ASSERT_NE(window, nullptr);
  const ShortRect two_rows{10, 10, 11 + 2 * 16, 211};
  auto drawing = [&](const ShortRect& shown) {
    tbx_set_current_port(&window->port);
    const ShortRect all = window->port.portRect;
    tbx_erase_rect(&all);
    CColorSetBuddy(nullptr).Draw(&window->port, shown);
    const TbxPixMap* map = *window->port.portPixMap;
    std::vector<uint32_t> pixels;
    for (int16_t v = two_rows.top + 1; v < two_rows.bottom; ++v) {
      const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(map->baseAddr) +
                                                          static_cast<ptrdiff_t>(v - map->bounds.top) * (map->rowBytes & 0x3FFF));
      for (int16_t h = two_rows.left + 1; h < two_rows.right - 1; ++h) pixels.push_back(row[h - map->bounds.left] & 0xFFFFFF);
    }
    return pixels;
  };
  const std::vector<uint32_t> whole = drawing(ShortRect{10, 10, 11 + 5 * 16, 211});
  EXPECT_NE(std::count(whole.begin(), whole.end(), 0u), 0);  // the names are there
  const ShortRect cut_third_row{10, 10, static_cast<int16_t>(two_rows.bottom + 8), 211};
  const std::vector<uint32_t> cut = drawing(cut_third_row);
  ASSERT_EQ(cut.size(), whole.size());
  size_t differing = 0;
  for (size_t i = 0; i < cut.size(); ++i) differing += cut[i] != whole[i];
  EXPECT_EQ(differing, 0u);
  tbx_dispose_window(window);
}

TEST_F(ColorSetPaletteArea, TheScrollBarCountsRowsAndMovesToAFoundSwatch) {
  color_set_palette_room() = ColorSetPaletteRoom{200, 40};  // ten columns, two rows show
  int32_t view = -1, content = 0, value = -1, visible = 0;
  color_set_scroll_metrics(nullptr, &view, &content, &value, &visible);
  EXPECT_EQ(content, 3);
  EXPECT_EQ(value, 0);
  EXPECT_EQ(visible, 2);
  scroll_color_set_palette_to(29);
  EXPECT_EQ(current_color_set_state().first_visible_row, 1);
  scroll_color_set_palette_to(0);
  EXPECT_EQ(current_color_set_state().first_visible_row, 0);
}

}  // namespace

#include "bound_control_spy.h"
#include "tbx_region.h"

namespace {

// A colour stored into a swatch from one view shows in the other too: the palette after an
// option-click in the window, and the window's cell after a command-click in the palette.
TEST_F(ColorSetWindowRun, AStoreFromEitherViewRedrawsTheOther) {
  current_colours().current = 0x123456;
  {
    testkit::BoundControlSpy palette(kColorSetListControl);
    TbxEventRecord e = click_on(0, kTbxOptionKey);
    color_set_window_click(1, &e);
    ASSERT_EQ(colour(0) & 0x00FFFFFFu, 0x123456u);
    EXPECT_FALSE(palette.redraws.empty()) << "the palette still shows the old colour";
  }
  tbx_make_region_empty(w.window->updateRgn);
  current_colours().current = 0x654321;
  const ShortRect area{10, 10, 211, 211};
  color_set_palette_click(area, ShortPoint{15, 15}, 0x100, 100);
  ASSERT_EQ(colour(0) & 0x00FFFFFFu, 0x654321u);
  EXPECT_FALSE(tbx_region_is_empty(w.window->updateRgn)) << "the window's cell still shows the old colour";
}

}  // namespace
