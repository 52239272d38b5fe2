// The brush creator's background over real documents in their windows: each kind paints what it
// names and leaves the fill's globals as it found them, another document scaled in as the
// image, and the submenu of the documents it can come from.
#include <gtest/gtest.h>

#include "shown_document.h"

#include <vector>

#include "RarozOda/views/brush_creator_background.h"
#include "TbxWindowRecord.h"
#include "PicDB/picture_database.h"
#include "color/current_colours.h"
#include "commands/MenuItemUpdateRecord.h"
#include "commands/menu_item_refs.h"
#include "document/tree/canvas.h"
#include "document/tree/canvas_creation.h"
#include "document/tree/document_globals.h"
#include "document/undo/undo_pool.h"
#include "effects/fill_settings.h"
#include "tbx_menu.h"
#include "tbx_window.h"
#include "tile_engine_run.h"
#include "windows/BrslEditArea.h"
#include "windows/edit_area_registry.h"

namespace {

constexpr uint32_t kPaper = 0x00FFFFFF;

// Each test gets a white 23 by 23 canvas in its own window, with default background state. The
// fill globals are given recognisable values (gradient, 0.5, 0x00204060) so that a command which
// changes them without putting them back is caught by expect_fill_globals_kept.
class Background : public ::testing::Test {
 protected:
  testkit::ShownDocument shown_;
  void SetUp() override {
    ASSERT_TRUE(tiles_.start("brush_creator_background", 0, 50));
    install_undo_pool();
    brush_creator_background() = BrushCreatorBackground{};
    c = create_canvas(23, 23, "/tmp/background.rif", kPaper, false);
    ASSERT_NE(c, nullptr);
    ASSERT_TRUE(shown_.show(c));
    current_canvas = c;
    fill_with_setting = kFillWithGradient;
    fill_opacity_setting = 0.5;
    set_painting_colour(0x00204060);
  }
  // The background state, colours and menu reference are process-wide, so they are reset here or
  // the next test would inherit them. The source has to be made current first, because
  // close_current_document takes no document argument. source_ is null when a test opened no
  // second document or has already closed it.
  void TearDown() override {
    current_canvas = nullptr;
    if (source_ != nullptr) {
      set_current_document(source_);
      close_current_document(false);
    }
    shown_.close();
    set_painting_colour(0);
    reset_current_colours();
    brush_creator_background() = BrushCreatorBackground{};
    set_menu_item_ref_menu("MenuFile|Background_Image", nullptr);
    tiles_.stop();
  }
  // The pixel calls take the row before the column, so these helpers swap their x and y. The mask
  // drops the top byte, leaving the 24 colour bits to compare.
  static uint32_t at(picture* p, int16_t x, int16_t y) { return p->plane_database(plane_colour)->GetPixel(y, x) & 0x00FFFFFF; }
  static void put(picture* p, int16_t x, int16_t y, uint32_t v) { p->plane_database(plane_colour)->pb_put(y, x, 1, &v); }
  std::vector<uint32_t> first_row() const {
    std::vector<uint32_t> row;
    for (int16_t x = 0; x < c->width; ++x) row.push_back(at(c, x, 0));
    return row;
  }
  // A second document, its pixels coding their column and row, shown in a window of its own.
  canvas* show_source(int16_t width, int16_t height) {
    // create_canvas takes the height first, the reverse of this helper's own parameters.
    canvas* s = create_canvas(height, width, "/tmp/background_source.rif", kPaper, false);
    if (s == nullptr) return nullptr;
    // Column 2, row 3 becomes 0x0203, so a pixel found on the canvas tells which source pixel it
    // came from. The coding is unique while both sides stay within 256 pixels.
    for (int16_t y = 0; y < height; ++y)
      for (int16_t x = 0; x < width; ++x) put(s, x, y, static_cast<uint32_t>(x) << 8 | static_cast<uint32_t>(y));
    if (!open_document_window(s, false, "")) return nullptr;
    // Set only once the window is open, so TearDown closes a document that was really shown.
    source_ = s;
    current_canvas = c;
    return s;
  }
  // The source's 1-based place among the documents the submenu lists.
  static int16_t place_of(const canvas* s) {
    // Windows without an edit area are skipped and do not use up a number, so the place can be
    // lower than the window's position in the list. 0 means the document was not found.
    int16_t n = 0;
    for (TbxWindowRecord* w = tbx::first_window(); w != nullptr; w = w->nextWindow)
      if (BrslEditArea* area = edit_area_for_window(w)) {
        ++n;
        if (area->GetCanvas() == s) return n;
      }
    return 0;
  }
  void expect_fill_globals_kept() const {
    EXPECT_EQ(fill_with_setting, kFillWithGradient);
    EXPECT_EQ(fill_opacity_setting, 0.5);
    EXPECT_EQ(painting_colour(), 0x00204060u);
  }

  canvas* c = nullptr;
  canvas* source_ = nullptr;
  riptest::TileEngineRun tiles_;
};

// The unusual paper colour is a marker: the checkerboard has to paint its squares without
// replacing it, unlike the colour and none commands.
TEST_F(Background, TheCheckerboardHasSquaresOfElevenWhoseFirstRowAndColumnAreTen) {
  c->paper_colour = 0x00102030;
  run_background_command(kBackgroundCheckerboardItem, c);
  // 10 light, 11 dark and 2 light pixels make up the 23 of the canvas width; the last square is
  // cut off by the edge.
  std::vector<uint32_t> expected(10, kCheckerboardLight);
  expected.insert(expected.end(), 11, kCheckerboardDark);
  expected.insert(expected.end(), 2, kCheckerboardLight);
  EXPECT_EQ(first_row(), expected);
  EXPECT_EQ(at(c, 0, 10), kCheckerboardDark);
  // One square across and one down change the shade twice, so the diagonal neighbour is light
  // again.
  EXPECT_EQ(at(c, 10, 10), kCheckerboardLight);
  EXPECT_EQ(brush_creator_background().mode, kBackgroundCheckerboard);
  EXPECT_EQ(c->paper_colour, 0x00102030u);
  expect_fill_globals_kept();
}

TEST_F(Background, NoneAndColourFillWithWhiteAndTheChosenColourWhichNoneLeavesAlone) {
  set_background_color(0x00336699);
  run_background_command(kBackgroundColourItem, c);
  EXPECT_EQ(at(c, 5, 5), 0x00336699u);
  EXPECT_EQ(c->paper_colour & 0x00FFFFFF, 0x00336699u);
  EXPECT_EQ(brush_creator_background().mode, kBackgroundColour);
  expect_fill_globals_kept();

  run_background_command(kBackgroundNoneItem, c);
  EXPECT_EQ(at(c, 5, 5), kPaper);
  EXPECT_EQ(c->paper_colour & 0x00FFFFFF, kPaper);
  // None paints white but keeps the chosen colour, which is why the colour command below can paint
  // 0x00336699 without its being set again.
  EXPECT_EQ(get_background_color(), 0x00336699);
  EXPECT_EQ(brush_creator_background().mode, kBackgroundNone);

  run_background_command(kBackgroundColourItem, c);
  EXPECT_EQ(at(c, 22, 22), 0x00336699u);
  expect_fill_globals_kept();
}

// Item -1 repaints whatever mode is current. With a null canvas even the mode has to stay as it
// was, so the None command must not be recorded.
TEST_F(Background, ARedrawPaintsTheCurrentBackgroundAgainAndNothingHappensWithoutACanvas) {
  run_background_command(kBackgroundCheckerboardItem, c);
  // A foreign pixel in the corner shows whether the redraw really painted.
  put(c, 0, 0, 0x00123456);
  run_background_command(-1, c);
  EXPECT_EQ(at(c, 0, 0), kCheckerboardLight);
  run_background_command(kBackgroundNoneItem, nullptr);
  EXPECT_EQ(brush_creator_background().mode, kBackgroundCheckerboard);
}

TEST_F(Background, TheImageIsTheOtherDocumentScaledByNearestNeighbourToTheCanvas) {
  canvas* s = show_source(46, 69);  // twice as wide and three times as high as the canvas
  ASSERT_NE(s, nullptr);
  const int16_t index = place_of(s);
  // 0 would mean that the source has no place in the list, and the choice below would not refer to
  // it.
  ASSERT_GT(index, 0);
  set_background_image(index, c);
  EXPECT_EQ(brush_creator_background().mode, kBackgroundImage);
  EXPECT_EQ(brush_creator_background().chosen_document_index, index);
  // The first, second and last positions are sampled. With 46 / 23 = 2 and 69 / 23 = 3, canvas
  // pixel (22, 22) comes from source pixel (44, 66), which is coded 0x2C42.
  for (int16_t y : {0, 1, 22})
    for (int16_t x : {0, 1, 22}) EXPECT_EQ(at(c, x, y), static_cast<uint32_t>(2 * x) << 8 | static_cast<uint32_t>(3 * y)) << x << "," << y;
  expect_fill_globals_kept();

  // A redraw draws the image again; one past the list changes nothing and forgets the window.
  put(c, 0, 0, 0x00ABCDEF);
  run_background_command(-1, c);
  EXPECT_EQ(at(c, 1, 1), 2u << 8 | 3u);
  // Drawing the image would put 0x080C here, from source pixel (8, 12), so a surviving marker
  // proves that nothing was painted.
  put(c, 4, 4, 0x00ABCDEF);
  set_background_image(static_cast<int16_t>(index + 5), c);
  EXPECT_EQ(at(c, 4, 4), 0x00ABCDEFu);
  EXPECT_EQ(brush_creator_background().chosen_document_index, index);
  EXPECT_EQ(brush_creator_background().chosen_document_window, nullptr);
}

// The submenu was built while the source led the window list; once it is closed the choice
// walks the windows that are open.
TEST_F(Background, ChoosingAnImageAfterTheSubmenusFirstDocumentClosedWalksTheOpenWindows) {
  ASSERT_NE(show_source(10, 10), nullptr);
  rebuild_background_image_menu(tbx::first_window());
  set_current_document(source_);
  close_current_document(false);
  // The document is already closed, so TearDown must not close it a second time.
  source_ = nullptr;
  current_canvas = c;
  // With the source gone, place 1 belongs to the fixture's own canvas, whose window is expected
  // below.
  set_background_image(1, c);
  ASSERT_NE(edit_area_of(c), nullptr);
  EXPECT_EQ(brush_creator_background().chosen_document_window, edit_area_of(c)->GetToolboxWindow());
}

TEST_F(Background, TheSubmenuListsTheOpenDocumentsOnceAndOnlyTheChosenOneIsChecked) {
  canvas* s = show_source(10, 10);
  ASSERT_NE(s, nullptr);
  // Menu strings start with a length byte, here \x05 for five letters. The number 3401 ties this
  // menu to the update record and to the uninstall call below.
  TbxMenuHandle menu = tbx_create_menu(3401, reinterpret_cast<const unsigned char*>("\x05Image"));
  ASSERT_NE(menu, nullptr);
  tbx_install_menu(menu, -1);
  set_menu_item_ref_menu("MenuFile|Background_Image", menu);
  // A leftover item that the rebuild has to remove. Together with the repeated rebuild it makes
  // the count of 2 meaningful: one item for the fixture's canvas, one for the source, no
  // duplicates.
  tbx_append_menu_item(menu, reinterpret_cast<const unsigned char*>("\x05stale"));

  rebuild_background_image_menu(tbx::first_window());
  rebuild_background_image_menu(tbx::first_window());
  ASSERT_EQ(tbx_count_menu_items(menu), 2);
  unsigned char title[256] = {}, item_text[256] = {};
  ASSERT_NE(edit_area_of(s), nullptr);
  tbx_get_window_title(edit_area_of(s)->GetToolboxWindow(), title);
  tbx_get_menu_item_text(menu, place_of(s), item_text);
  // Byte 0 holds the length and the text starts at byte 1, so both strings are built from pointer
  // and length.
  EXPECT_EQ(std::string(reinterpret_cast<char*>(item_text + 1), item_text[0]),
            std::string(reinterpret_cast<char*>(title + 1), title[0]));

  set_background_image(place_of(s), c);
  MenuItemUpdateRecord record;
  record.menu_id = 3401;
  for (int16_t item = 1; item <= 2; ++item) {
    record.item = item;
    // The update runs for both items, so it is tested for clearing a mark as well as for setting
    // one.
    update_background_image_item(&record);
    EXPECT_EQ(tbx_get_menu_item_mark(menu, item) != 0, item == place_of(s)) << item;
  }
  // Building the submenu again forgets the choice: no item stays checked.
  rebuild_background_image_menu(tbx::first_window());
  EXPECT_EQ(brush_creator_background().chosen_document_index, 0);
  record.item = place_of(s);
  // The mark set earlier is not trusted to vanish with the rebuild; the item is updated again and
  // then read.
  update_background_image_item(&record);
  EXPECT_EQ(tbx_get_menu_item_mark(menu, record.item), 0);
  tbx_uninstall_menu(3401);
  tbx_free_menu(menu);
}

}  // namespace
