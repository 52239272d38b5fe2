// The View menu's option rows, run as the menu runs them over a document in its window: Grid
// Options edits the front document's grid, Ruler Options its rulers' unit and Grid Paper paints the
// grid its dialog sets, each through its dialog answered by a person's clicks and typing.
#include <gtest/gtest.h>

#include "app/files/preferences.h"
#include "command_rows.h"
#include "dialog_hand.h"
#include "document/tree/RulerRecord.h"
#include "ruler_fixture.h"
#include "view/GridSettings.h"
#include "view/current_grid.h"
#include "view/grid_commands.h"
#include "view/grid_options_dialog.h"
#include "view/grid_paper.h"
#include "PicDB/picture_database.h"
#include "view/ruler_commands.h"

namespace {

using viewtest::g_hand;
using viewtest::press_item;
using viewtest::type_text;
using viewtest::watch_dialog;

class ViewOptionRows : public viewtest::RulerWindowTest {
 protected:
  void SetUp() override {
    RulerWindowTest::SetUp();
    current_canvas = doc;
    g_hand = viewtest::DialogHand{};
    g_hand.desktop = &desktop;
    saved_unit_ = preference_record().default_units;
    preference_record().default_units = 1;  // pixels
    timer_ = SetTimer(nullptr, 0, 5, watch_dialog);
  }
  void TearDown() override {
    KillTimer(nullptr, timer_);
    preference_record().default_units = saved_unit_;
    RulerWindowTest::TearDown();
  }
  int16_t saved_unit_ = 1;
  UINT_PTR timer_ = 0;
};

TEST_F(ViewOptionRows, GridOptionsSetsTheFrontDocumentsGridSpacing) {
  GridSettings* grid = current_grid_settings();
  ASSERT_NE(grid, nullptr);
  const GridSettings kept = *grid;
  g_hand.item_count = 21;
  g_hand.steps = {type_text(L"30"), press_item(kGridOptionsOk)};
  testkit::run_command_row("MenuGrid|Grid_Options");
  EXPECT_TRUE(g_hand.started);
  EXPECT_FLOAT_EQ(grid->spacing_x, 30.0f);
  *grid = kept;
}

// The grid's settings are every window's: a document behind the front one shows the new grid too.
TEST_F(ViewOptionRows, GridOptionsRedrawsEveryDocumentShowingTheGrid) {
  GridSettings* grid = current_grid_settings();
  const GridSettings kept = *grid;
  canvas* behind = create_canvas(80, 60, "behind", 0xFFFFFFFF, false);
  ASSERT_NE(behind, nullptr);
  ASSERT_TRUE(open_document_window(behind, false, ""));
  set_current_document(doc);
  grid_flags().visible = 1;
  desktop.run_until_idle();
  for (canvas* c : {doc, behind}) ValidateRect(tbx_get_native_window(c->port), nullptr);
  g_hand.item_count = 21;
  g_hand.steps = {type_text(L"30"), press_item(kGridOptionsOk)};
  testkit::run_command_row("MenuGrid|Grid_Options");
  EXPECT_TRUE(g_hand.started);
  RECT r{};
  EXPECT_TRUE(GetUpdateRect(tbx_get_native_window(doc->port), &r, FALSE)) << "the front document";
  EXPECT_TRUE(GetUpdateRect(tbx_get_native_window(behind->port), &r, FALSE)) << "the one behind";
  grid_flags().visible = 0;
  *grid = kept;
}

TEST_F(ViewOptionRows, RulerOptionsMarksTheDocumentOnlyWhenOkIsClicked) {
  toggle_rulers();
  ASSERT_NE(doc->rulers, nullptr);
  doc->document_changed.changed = 0;
  g_hand.item_count = 4;
  g_hand.steps = {press_item(2)};
  testkit::run_command_row("MenuRulers|Ruler_Options");
  EXPECT_TRUE(g_hand.started);
  EXPECT_EQ(doc->document_changed.changed, 0) << "Cancel";
  g_hand.started = false;
  g_hand.steps = {press_item(1)};
  testkit::run_command_row("MenuRulers|Ruler_Options");
  EXPECT_TRUE(g_hand.started);
  EXPECT_EQ(doc->document_changed.changed, 1) << "OK";
}

TEST_F(ViewOptionRows, GridPaperPaintsTheGridOnlyWhenItsDialogIsConfirmed) {
  const GridSettings kept = grid_paper_settings();
  IPictureDatabase* db = doc->plane_database(plane_colour);
  const uint32_t before = db->GetPixel(5, 11);  // on a vertical line of the default grid
  g_hand.item_count = 21;
  g_hand.steps = {press_item(2)};
  testkit::run_command_row("MenuEsoterica|Grid_Paper");
  EXPECT_TRUE(g_hand.started);
  EXPECT_EQ(db->GetPixel(5, 11), before) << "Cancel paints nothing";
  EXPECT_EQ(doc->document_changed.changed, 0);
  g_hand.started = false;
  g_hand.steps = {press_item(kGridOptionsOk)};
  testkit::run_command_row("MenuEsoterica|Grid_Paper");
  EXPECT_TRUE(g_hand.started);
  EXPECT_NE(db->GetPixel(5, 11) & 0x00FFFFFF, before & 0x00FFFFFF) << "the grid's line is painted";
  EXPECT_EQ(doc->document_changed.changed, 1);
  grid_paper_settings() = kept;
}

}  // namespace
