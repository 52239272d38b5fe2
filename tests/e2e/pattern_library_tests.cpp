// The pattern and nozzle libraries in a running program: it starts with the shipped libraries,
// the first pattern current as the clone source and the first nozzle loaded for the image hose;
// Window > Show Patterns shows the Patterns palette, whose cell opens the pattern selector, and a
// pattern chosen there tiles in the palette's preview as it paints.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "command_rows.h"
#include "commands/control_groups.h"
#include "content/current_nozzle.h"
#include "content/nozzle_selector.h"
#include "content/pattern_controls.h"
#include "content/pattern_palette.h"
#include "content/pattern_selector.h"
#include "color/current_colours.h"
#include "document/tree/canvas_creation.h"
#include "document/tree/canvas.h"
#include "document/tree/document_globals.h"
#include "document/tree/picture.h"
#include "paint/stroke_loop.h"
#include "palettes/palette_commands.h"
#include "palettes/popup_object.h"
#include "PicDB/picture_database.h"
#include "program_run.h"
#include "selection/fills/paint_bucket_fill.h"
#include "selection/paint_bucket.h"
#include "selection/seed_fill.h"
#include "tbx_dialog_answers.h"
#include "windows/document_lifecycle.h"

namespace {

using e2e::ProgramRun;

std::string text_of(const unsigned char* name) { return std::string(reinterpret_cast<const char*>(name + 1), name[0]); }

TEST_F(ProgramRun, ItStartsWithTheShippedPatternsAndNozzlesInUse) {
  std::vector<std::string> patterns, nozzles;
  std::string pattern, nozzle;
  bool pattern_is_clone_source = false, nozzle_loaded = false;
  bool came_up = false;
  run_until_up(
      [&](HWND) {
        for (int32_t i = 0; i < pattern_selector()->cell_count; ++i)
          patterns.push_back(text_of(pattern_selector()->GetCellName(i)));
        for (int32_t i = 0; i < nozzle_selector()->cell_count; ++i)
          nozzles.push_back(text_of(nozzle_selector()->GetCellName(i)));
        pattern = text_of(current_pattern_name());
        nozzle = text_of(current_nozzle_name());
        pattern_is_clone_source = clone_source && clone_source == current_pattern_picture();
        nozzle_loaded = nozzle_params.nozzle && nozzle_params.nozzle == current_nozzle_picture();
      },
      &came_up);
  ASSERT_TRUE(came_up);
  EXPECT_EQ(patterns, (std::vector<std::string>{"Bricks", "Checks", "Dots"}));
  EXPECT_EQ(nozzles, (std::vector<std::string>{"Confetti", "Leaves"}));
  EXPECT_EQ(pattern, "Bricks");
  EXPECT_EQ(nozzle, "Confetti");
  EXPECT_TRUE(pattern_is_clone_source);
  EXPECT_TRUE(nozzle_loaded);
}

TEST_F(ProgramRun, ThePatternsPaletteShowsThePatternChosenTiledAsItPaints) {
  bool shown = false;
  std::string chosen;
  std::vector<uint32_t> preview(32 * 64), expected(32 * 64);
  run_until_up([&](HWND) {
    testkit::run_command_row("MenuWindow|ShowHide_Patterns");
    shown = palette_is_visible(palette_at_index(kPatternsPalette));
    CPatternSelector* selector = pattern_selector();
    selector->SetSelection(2);
    selector->ApplySelection();
    chosen = text_of(current_pattern_name());
    pattern_origin() = PatternOrigin{};
    draw_current_pattern(preview.data(), 32, 64);
    // Dots: 32 by 32, each column of tiles dropped by half a tile.
    picture* dots = current_pattern_picture();
    IPictureDatabase* db = dots->plane_database(plane_colour);
    for (int16_t y = 0; y < 32; ++y) {
      db->pb_get(y, 0, 32, &expected[static_cast<size_t>(y) * 64]);
      db->pb_get(static_cast<int16_t>((y + 16) % 32), 0, 32, &expected[static_cast<size_t>(y) * 64 + 32]);
    }
  });
  EXPECT_TRUE(shown);
  EXPECT_EQ(chosen, "Dots");
  EXPECT_EQ(preview, expected);
}

// The palette's Tiling pop-up names the tiling of each pattern chosen in the selector, as a
// captured pattern's own: it kept showing the previous pattern's.
TEST_F(ProgramRun, ThePatternsPaletteTilingPopUpFollowsThePatternChosen) {
  std::vector<std::string> shown, expected;
  run_until_up([&](HWND) {
    testkit::run_command_row("MenuWindow|ShowHide_Patterns");
    popup_object* tiling = find_bound_popup(kPatternTypeControl);
    if (!tiling) return;
    CPatternSelector* selector = pattern_selector();
    for (int32_t index : {0, 1, 2, 0}) {
      selector->SetSelection(index);
      selector->ApplySelection();
      shown.push_back(text_of(current_pattern_name()) + " " + std::to_string(tiling->item_value));
      expected.push_back(text_of(current_pattern_name()) + " " + std::to_string(current_pattern_picture()->wrap_values[0]));
    }
  });
  ASSERT_EQ(shown.size(), 4u);
  EXPECT_EQ(shown, expected);
}

// Patterns palette > Check Out Pattern opens the current pattern as a document of its own, which
// then is the clone source the cloning brushes read.
TEST_F(ProgramRun, CheckOutPatternOpensThePatternAsTheCloneSource) {
  int16_t height = 0, width = 0, tiling = 0;
  std::string name;
  bool clone_is_document = false;
  run_until_up([&](HWND) {
    choose_pattern_cell(1);  // Checks
    testkit::run_command_row("MenuPatternPal|Check_Out_Pattern");
    if (canvas* document = current_canvas) {
      height = document->height;
      width = document->width;
      tiling = document->wrap_values[0];
      name = document->name;
      clone_is_document = clone_source == document;
    }
    close_all_documents(false);
  });
  EXPECT_EQ(height, 64);
  EXPECT_EQ(width, 64);
  EXPECT_EQ(tiling, 1);
  EXPECT_EQ(name, "Checks");
  EXPECT_TRUE(clone_is_document);
}

// The paint bucket fills from what the person chose last: after Fill with Current Color on its
// menu, a pattern chosen in the selector is what it lays down, in the pattern's own colours.
TEST_F(ProgramRun, APatternChosenInTheSelectorIsWhatThePaintBucketFillsWith) {
  constexpr uint32_t kRed = 0xD02020;
  std::set<uint32_t> filled, pattern;
  int16_t source = -1;
  run_until_up([&](HWND) {
    current_colours().current = kRed;
    set_bucket_fill_source(kFillSourceColour);
    choose_pattern_cell(1);  // Checks
    source = fill_with_setting;
    canvas* c = create_canvas(64, 64, e2e::scratch_document("bucket-pattern"), 0xFFFFFF, false);
    if (!c || !open_document_window(c, false, "")) return;
    FillState& s = fill_state();
    s.fill_canvas = c;
    s.fill_target = c;
    s.fill_limit_rect = ShortRect{0, 0, 64, 64};
    paint_bucket_options().fill_kind = kFillWholePicture;
    paint_bucket_fill(0, 0, false);
    IPictureDatabase* into = c->plane_database(plane_colour);
    IPictureDatabase* tile = current_pattern_picture()->plane_database(plane_colour);
    for (int16_t y = 0; y < 64; ++y)
      for (int16_t x = 0; x < 64; ++x) {
        filled.insert(into->GetPixel(y, x) & 0x00FFFFFF);
        pattern.insert(tile->GetPixel(y, x) & 0x00FFFFFF);
      }
    paint_bucket_options() = PaintBucketOptions{};
    s.fill_canvas = nullptr;
    s.fill_target = nullptr;
    tbxtest_push_answer(3);  // the filled document is not saved
    close_all_documents(true);
  });
  EXPECT_EQ(source, kFillSourceClone);
  EXPECT_EQ(filled.count(kRed), 0u);
  EXPECT_EQ(filled, pattern);
}

}  // namespace
