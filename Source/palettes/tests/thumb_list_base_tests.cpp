// The thumbnail lists' base on the headless desktop: which items it asks to draw, the rows below
// the last item, double clicks and where a thumbnail sits in its well.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "app/graphics/interface_drawing.h"
#include "app/graphics/pixmaps.h"
#include "desktop.h"
#include "document/tree/canvas.h"
#include "document/tree/document_globals.h"
#include "palettes/CThumbListBrisal.h"
#include "port_pixels.h"
#include "tbx_event.h"
#include "tbx_port.h"
#include "tbx_window.h"
#include "TbxPixMap.h"

namespace {

class CountedList : public CThumbListBrisal {
 public:
  bool Click(TbxCGrafPort*, const ShortRect&, const ShortPoint*, uint32_t, uint16_t) override { return false; }
  bool GetTooltip(const ShortRect&, const ShortPoint*, unsigned char*) override { return false; }
  int16_t CellHeight() const override { return 38; }
  int32_t FirstIndex() const override { return first; }
  int32_t EndIndex() const override { return count; }
  int32_t ItemCount() const override { return count; }
  bool NeedsDraw(int32_t index) const override { return stale.count(index) != 0; }
  bool DrawItem(int32_t index, const ShortRect&, TbxCGrafPort*) override {
    drawn.push_back(index);
    return true;
  }
  void SetViewHeight(int16_t pixels) override { view = pixels; }

  int32_t first = 0, count = 5;
  int16_t view = 0;
  std::set<int32_t> stale;
  std::vector<int32_t> drawn;
};

class ThumbListBase : public ::testing::Test {
 protected:
  void SetUp() override {
    ShortRect bounds{0, 0, 200, 200};
    window_ = tbx_new_window(&bounds, reinterpret_cast<const unsigned char*>("\x01T"), true, kTbxPopupProc, kTbxInFront,
                             false, 0);
    ASSERT_NE(window_, nullptr);
    tbx_set_current_port(&window_->port);
    current_canvas = &document_;
  }
  void TearDown() override {
    current_canvas = nullptr;
    tbx_dispose_window(window_);
  }
  uint32_t pixel(int h, int v) { return testkit::port_pixel(desktop_, window_, h, v); }

  plat::test::Desktop desktop_;
  canvas document_;
  TbxWindowRecord* window_ = nullptr;
};

TEST_F(ThumbListBase, AViewOfPartCellsDrawsTheItemsInViewAndWhiteRowsPartedFromTheLast) {
  CountedList list;
  const ShortRect view{0, 0, 100, 120};  // 100 pixels of 38-pixel cells: three cells
  list.Draw(&window_->port, view);
  EXPECT_EQ(list.view, 100);
  EXPECT_EQ(list.drawn, (std::vector<int32_t>{0, 1, 2}));
  list.drawn.clear();
  list.first = 1;
  list.stale = {3};
  list.DrawUncachedOnly(&window_->port, view);
  EXPECT_EQ(list.drawn, (std::vector<int32_t>{3}));
  EXPECT_FALSE(list.UncachedOnly());
  // Two items: the third cell is blank, with the grey line on its top; nothing is drawn below.
  list.drawn.clear();
  list.first = 0;
  list.count = 2;
  list.Draw(&window_->port, view);
  EXPECT_EQ(list.drawn, (std::vector<int32_t>{0, 1}));
  EXPECT_EQ(pixel(60, 2 * 38), kThumbListGrey);
  EXPECT_EQ(pixel(60, 2 * 38 + 10), 0x00FFFFFFu);
  // No items: no separator.
  list.count = 0;
  list.Draw(&window_->port, view);
  EXPECT_EQ(pixel(60, 1), 0x00FFFFFFu);
  // Without a document nothing is drawn, and every row is blank.
  current_canvas = nullptr;
  list.count = 5;
  list.drawn.clear();
  list.Draw(&window_->port, view);
  EXPECT_TRUE(list.drawn.empty());
}

TEST_F(ThumbListBase, ADoubleClickIsOnTheSameItemWithinTwoPixelsAndTheDoubleClickTime) {
  CountedList list;
  const uint32_t twice = tbx_double_click_ticks();
  struct Case {
    ShortPoint second;
    int16_t item;
    uint32_t after;
    bool expected;
  } cases[] = {
      {{12, 12}, 1, 1, true}, {{13, 10}, 1, 1, false}, {{10, 10}, 2, 1, false}, {{10, 10}, 1, twice, false}};
  uint32_t when = 1000;
  for (const Case& k : cases) {
    when += 10 * twice;
    list.IsDoubleClick(ShortPoint{10, 10}, 1, when);
    EXPECT_EQ(list.IsDoubleClick(k.second, k.item, when + k.after), k.expected) << k.second.h << "," << k.item;
  }
}

// A list that outlives a clock started again (the next program run in one test process) would
// take a first click earlier than the one it remembers for the second of a pair.
TEST_F(ThumbListBase, AForgottenClickMakesTheNextClickAFirstOneWhateverItsTime) {
  CountedList list;
  list.IsDoubleClick(ShortPoint{10, 10}, 1, 6000);
  list.ForgetLastClick();
  EXPECT_FALSE(list.IsDoubleClick(ShortPoint{10, 10}, 1, 100));
  EXPECT_TRUE(list.IsDoubleClick(ShortPoint{10, 10}, 1, 101));
}

TEST_F(ThumbListBase, APictureSitsUnscaledInTheMiddleOfItsDarkRimmedWell) {
  TbxPixMapHandle picture = new_pixmap32(32, 16);  // rows by columns
  ASSERT_NE(picture, nullptr);
  auto* pixels = static_cast<uint32_t*>((*picture)->baseAddr);
  const int32_t words = ((*picture)->rowBytes & 0x3FFF) / 4;
  for (int32_t i = 0; i < 32 * words; ++i) pixels[i] = 0x00FF0000;
  CThumbListBrisal::DrawThumbnail(picture, 32, ShortPoint{20, 20}, &window_->port);
  EXPECT_EQ(pixel(19, 30), kThumbListDarkGrey);
  EXPECT_EQ(pixel(27, 30), kThumbListWell);
  EXPECT_EQ(pixel(28, 30), 0x00FF0000u);
  EXPECT_EQ(pixel(43, 30), 0x00FF0000u);
  EXPECT_EQ(pixel(44, 30), kThumbListWell);
  dispose_pixmap32(picture);
}

TEST_F(ThumbListBase, AFrameIsDarkAndDoubleOrBevelledAndAFilledOneTakesTheCellsFill) {
  CThumbListBrisal::DrawFrameBox(ShortRect{10, 10, 40, 40}, false, true, false);
  EXPECT_EQ(pixel(10, 20), kThumbListGrey);
  EXPECT_EQ(pixel(11, 20), kThumbListNearBlack);
  EXPECT_EQ(pixel(12, 20), kThumbListNearBlack);
  CThumbListBrisal::DrawFrameBox(ShortRect{50, 10, 80, 40}, true, false, true);
  EXPECT_EQ(pixel(10, 60), kThumbListGrey);
  EXPECT_EQ(pixel(11, 60), kThumbListDarkGrey);  // the shadow down the left and along the top
  EXPECT_EQ(pixel(20, 50), kThumbListDarkGrey);
  EXPECT_EQ(pixel(38, 60), kThumbListLightGrey);  // the light right side
  EXPECT_EQ(pixel(39, 60), kThumbListGrey);
  EXPECT_EQ(pixel(20, 60), highlight_color_packed());
}

TEST_F(ThumbListBase, ALabelShowsANonAsciiNameAsTheSameCharactersInTheSystemSet) {
  // "é€" in UTF-8, and the same two characters as the system bytes the label font draws.
  const ShortRect utf8_row{10, 10, 30, 190}, system_row{50, 10, 70, 190};
  CThumbListBrisal::DrawLabel("\xC3\xA9\xE2\x82\xAC", false, utf8_row);
  const unsigned char system_bytes[] = {2, 0xE9, 0x80};
  draw_ui_label_colored(system_bytes, &system_row, 6, kLabelAlignLeft, 0);
  int inked = 0;
  for (int h = 10; h < 190; ++h) {
    for (int dv = 0; dv < 20; ++dv) {
      const uint32_t shown = pixel(h, 10 + dv);
      ASSERT_EQ(shown, pixel(h, 50 + dv)) << h << "," << dv;
      if (shown != pixel(195, 10 + dv)) ++inked;
    }
  }
  EXPECT_GT(inked, 0) << "the label drew nothing";
}

}  // namespace
