// Entering the brush creator puts the grid and tracing paper aside and greys the controls that
// have nothing to work on there; leaving it gives them back.
#include <gtest/gtest.h>

#include "commands/control_binding.h"
#include "content/contents_manager.h"
#include "direzazida.h"
#include "exhausted_tiles.h"
#include "paint/brush_host.h"
#include "PicDB/picture_database.h"
#include "program_alerts.h"
#include "RarozOda/views/brush_creator_background.h"
#include "tile_engine_run.h"
#include "windows/clear_commands.h"
#include "document/tree/document_globals.h"
#include "paint/clone_points.h"
#include "palettes/palette_obj.h"
#include "view/grid_commands.h"
#include "windows/view_toggles.h"
#include "windows/BrslEditArea.h"
#include "windows/document_lifecycle.h"
#include "tbx_file_sandbox.h"
#include "tbx_resource.h"
#include "tbx_window.h"
#include "win32_user.h"
#include "windows_fixture.h"

namespace windowstest {
namespace {

constexpr int16_t kAlignToPathControl = 396;
constexpr int16_t kConvertSelectionToShapeControl = 393;

struct EnabledSpy : palette_obj {
  void SetEnabled(bool on, bool) override { enabled = on; }
  bool enabled = true;
};

class BrushCreatorHandover : public WindowsTest {
 protected:
  void SetUp() override {
    WindowsTest::SetUp();
    // The settings file the brush creator keeps its state in between openings.
    settings_ = open_test_settings("brush-creator-");
    ASSERT_GT(settings_, 0);
    clear_control_bindings();
    bind_control_by_id(true, kAlignToPathControl, &align_);
    bind_control_by_id(true, kConvertSelectionToShapeControl, &convert_);
  }
  void TearDown() override {
    close_all_documents(false);
    if (grid_shown() != 0) toggle_grid_visibility();
    tracing_paper_shown = 0;
    clear_control_bindings();
    delete_contents_manager();
    WindowsTest::TearDown();
  }
  EnabledSpy align_, convert_;
  int16_t settings_ = -1;
};

// Each aid as the picture showed it: put aside while the brush creator is in front, and the same
// aid back after it; the perspective grid comes back as the perspective grid, not the plain one.
TEST_F(BrushCreatorHandover, TheGridOrTracingPaperIsPutAsideAndComesBackAsItWas) {
  enum class Aid { kGrid, kPerspectiveGrid, kTracingPaper };
  for (Aid aid : {Aid::kGrid, Aid::kPerspectiveGrid, Aid::kTracingPaper}) {
    SCOPED_TRACE(static_cast<int>(aid));
    ASSERT_TRUE(new_document(40, 30, 72.0, 1, 1, 1, 0xFFFFFFFFu, 0, ""));
    canvas* picture = current_canvas;
    if (aid == Aid::kGrid) toggle_grid_visibility();
    if (aid == Aid::kPerspectiveGrid) toggle_perspective_grid();
    if (aid == Aid::kTracingPaper) toggle_tracing_paper(true);

    ASSERT_TRUE(new_document(200, 150, 72.0, 1, 1, 1, 0xFFFFFFFFu, 1, ""));
    ASSERT_TRUE(current_edit_area()->IsBrushCreator());
    canvas* pad = current_canvas;
    EXPECT_EQ(grid_shown(), 0);
    EXPECT_EQ(tracing_paper_shown, 0);
    EXPECT_FALSE(align_.enabled);
    EXPECT_FALSE(convert_.enabled);

    set_current_document(picture);
    EXPECT_EQ(grid_shown() != 0, aid != Aid::kTracingPaper);
    EXPECT_EQ(perspective_grid_shown(), aid == Aid::kPerspectiveGrid);
    EXPECT_EQ(tracing_paper_shown != 0, aid == Aid::kTracingPaper);
    EXPECT_TRUE(convert_.enabled);
    // Aligning to a path comes back only with straight-line strokes.
    EXPECT_FALSE(align_.enabled);
    // The brush creator is not among the Window menu's documents: it goes as the current one,
    // the picture behind it after it.
    set_current_document(pad);
    close_all_documents(false);
    ASSERT_TRUE(list_head_empty(document_list()));
    if (grid_shown() != 0) toggle_grid_visibility();
    tracing_paper_shown = 0;
  }
}

// The brush creator opens again where it was left, at the size it was left.
TEST_F(BrushCreatorHandover, TheBrushCreatorReopensWhereItWasLeft) {
  ASSERT_TRUE(new_document(200, 150, 72.0, 1, 1, 1, 0xFFFFFFFFu, 1, ""));
  HWND native = tbx_get_native_window(current_canvas->port);
  RECT built{};
  ASSERT_TRUE(GetWindowRect(native, &built));
  const RECT moved{built.left + 37, built.top + 21, built.right + 37 + 40, built.bottom + 21 + 30};
  SetWindowPos(native, nullptr, moved.left, moved.top, moved.right - moved.left, moved.bottom - moved.top,
               SWP_NOZORDER | SWP_NOACTIVATE);
  close_all_documents(false);

  ASSERT_TRUE(new_document(200, 150, 72.0, 1, 1, 1, 0xFFFFFFFFu, 1, ""));
  RECT reopened{};
  ASSERT_TRUE(GetWindowRect(tbx_get_native_window(current_canvas->port), &reopened));
  EXPECT_EQ(reopened.left, moved.left);
  EXPECT_EQ(reopened.top, moved.top);
  EXPECT_EQ(reopened.right, moved.right);
  EXPECT_EQ(reopened.bottom, moved.bottom);
}

// The brush creator is the current document once it is shown, so its frame has the active look
// at once, on every opening, even behind the floating palettes that stay in front of it.
TEST_F(BrushCreatorHandover, TheShownBrushCreatorHasTheActiveLookBehindPalettes) {
  MdiDocuments mdi;
  const ShortRect bounds{40, 600, 200, 760};
  static const unsigned char kTitle[] = {0};
  TbxWindowRecord* palette = tbx_new_window(&bounds, kTitle, true, kTbxPaletteFrameProc, kTbxInFront, true, 0);
  ASSERT_NE(palette, nullptr);
  for (int opening = 0; opening < 2; ++opening) {
    SCOPED_TRACE(opening);
    ASSERT_TRUE(new_document(200, 150, 72.0, 1, 1, 1, 0xFFFFFFFFu, 1, ""));
    ASSERT_NE(current_canvas, nullptr);
    EXPECT_NE(current_canvas->port->hilited, 0);
    HWND native = tbx_get_native_window(current_canvas->port);
    EXPECT_EQ(reinterpret_cast<HWND>(SendMessageA(mdi.client(), WM_MDIGETACTIVE, 0, 0)), native);
    close_all_documents(false);
  }
  tbx_dispose_window(palette);
}

// Clearing the scratch pad dries its wet paint and paints the background over the pad: paint the
// tile engine cannot dry whole is left as it is, dried part and wet part, with the memory message.
TEST_F(BrushCreatorHandover, ClearingTheScratchPadLeavesPaintThatCannotDry) {
  riptest::TileEngineRun tiles;  // with a temp file the pad's tiles can be sent to
  ASSERT_TRUE(tiles.start("scratch_pad_wet", 0, 50));
  ASSERT_TRUE(new_document(400, 150, 72.0, 1, 1, 1, 0xFFFFFFFFu, 1, ""));
  canvas* pad = current_canvas;
  ASSERT_NE(pad->brush_creator_handler, nullptr);
  init_brush_engine();
  const uint32_t paint = 0x80204060;
  ASSERT_TRUE(pad->planes[plane_wet_1].adopt(
      IRIP::CreatePictureDatabase(pad->width, pad->height, 0, tdt_pixel32, 0.0, 0.0), pad));
  const std::vector<uint32_t> row(380, paint);
  for (int16_t y = 10; y < 30; ++y) pad->plane_database(plane_wet_1)->pb_put(y, 10, 380, row.data());
  pad->wet_layer = new DirezazIda(pad, 0, false);
  pad->wet_layer->SetWetRect(pad);
  const uint32_t paper = pad->plane_database(plane_colour)->GetPixel(20, 300);
  brush_creator_background().mode = kBackgroundCheckerboard;  // a ground that would cover the paint
  testkit::ProgramAlerts alerts({1});
  ASSERT_TRUE(alerts.open());
  riptest::ExhaustedTiles exhausted;
  ASSERT_TRUE(exhausted.unreadable_beside(pad->plane_database(plane_wet_1)));
  clear_canvas(pad);
  exhausted.release();
  EXPECT_EQ(alerts.messages(), std::vector<int16_t>{11});
  ASSERT_NE(pad->wet_layer, nullptr);
  for (const int16_t x : {10, 300}) {
    const bool wet = pad->plane_database(plane_wet_1)->GetPixel(20, x) == paint;
    EXPECT_EQ(pad->plane_database(plane_colour)->GetPixel(20, x) == paper, wet) << x;
  }
  EXPECT_EQ(pad->plane_database(plane_wet_1)->GetPixel(20, 300), paint) << "the unread part stays wet";
  brush_creator_background() = BrushCreatorBackground{};
  close_all_documents(false);
}

}  // namespace
}  // namespace windowstest
