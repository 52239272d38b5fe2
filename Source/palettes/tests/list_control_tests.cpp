#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "desktop.h"
#include "input_script.h"
#include "app/graphics/interface_drawing.h"
#include "content/workspace_manager.h"
#include "palettes/list_buddy/CListBuddy.h"
#include "palettes/small_pixmap.h"
#include "port_pixels.h"
#include "preferences_file.h"
#include "screen_pictures.h"
#include "tbx_draw.h"
#include "tbx_event.h"
#include "tbx_memory.h"
#include "tbx_port.h"
#include "tbx_resource.h"
#include "tbx_window.h"
#include "TbxWindowRecord.h"

namespace {

using palettetest::keep_window;

constexpr uint32_t kPrts = fourcc("PRTS");

std::vector<unsigned char> pname(const std::string& text) {
  std::vector<unsigned char> p(text.size() + 1);
  p[0] = static_cast<unsigned char>(text.size());
  std::memcpy(p.data() + 1, text.data(), text.size());
  return p;
}

// An item that owns its picture, as the portfolios' items do.
class OwnedItem : public CListItem {
 public:
  using CListItem::CListItem;
  ~OwnedItem() override { tbx_free_handle(icon); }
};

// A list of n named items with 30 x 30 pictures, recording what the list asked of it.
class RecordingList : public CListBuddy {
 public:
  explicit RecordingList(int32_t n, TbxWindowRecord* window = nullptr, bool workspace_order = false)
      : CListBuddy(nullptr, -1, -1, workspace_order), window_(window) {
    mode_resource_id = 7;
    for (int32_t i = 0; i < n; ++i) {
      const std::vector<unsigned char> name = pname("Item " + std::to_string(i + 1));
      items.push_back(new OwnedItem(new_small_pixmap(30, 30), name.data()));
    }
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> out;
    for (int32_t i = 0; i < ItemCount(); ++i) out.emplace_back(reinterpret_cast<const char*>(ItemName(i) + 1), ItemName(i)[0]);
    return out;
  }
  void SelectionChanged() override { ++changes; }
  void DoubleClick() override { ++double_clicks; }
  void DropAt(ShortPoint at) override { drops.push_back(at); }
  int32_t ContextMenu(const TbxEventRecord*, int16_t) override {
    ++menus;
    return 1;
  }
  void Choose(int32_t selection) { selection_ = selection; }

  int changes = 0, double_clicks = 0, menus = 0;
  std::vector<ShortPoint> drops;

 protected:
  TbxWindowRecord* PaletteWindow() const override { return window_; }

 private:
  TbxWindowRecord* window_;
};

// An area of five 35-pixel cells a row (34 apart) with the scroll bar's strip at its right.
constexpr ShortRect kArea{10, 20, 150, 206};

TEST(ListControl, TheItemUnderAPointFollowsTheCellsAndLeavesTheScrollStripOut) {
  RecordingList list(12);  // grid: 5 columns, cells every 34 pixels, rows of 5, 5 and 2
  struct Case {
    int16_t dv, dh;
    int32_t item;
  };
  const Case cases[] = {
      {0, 0, 0},    {1, 1, 0},    {5, 34, 0},   {5, 35, 1},
      {5, 70, 2},   // the third cell starts at 68: a boundary the cell size would misplace
      {33, 5, 0},   {34, 5, 5},   {70, 5, 10},  {70, 40, 11},
      {70, 140, -1},  // the last row holds two items
      {5, 175, -1},   // the scroll bar's strip
      {5, 186, -1},   // outside the area
  };
  for (const Case& c : cases) {
    const ShortPoint at{static_cast<int16_t>(kArea.top + c.dv), static_cast<int16_t>(kArea.left + c.dh)};
    EXPECT_EQ(list.ItemAt(kArea, at), c.item) << c.dv << "," << c.dh;
  }
  // A list of one column takes the row alone.
  list.SetMode(kListBuddyListView);
  EXPECT_EQ(list.Columns(), 1);
  EXPECT_EQ(list.ItemAt(kArea, ShortPoint{static_cast<int16_t>(kArea.top + 50), static_cast<int16_t>(kArea.left + 150)}), 2);
}

TEST(ListControl, LoadingBringsTheChoiceBackAndScrollsItToTheMiddleWithoutPassingTheEnd) {
  RecordingList list(40);
  list.Choose(55);  // beyond the last item
  list.LoadItems();
  EXPECT_EQ(list.Selection(), 1);
  EXPECT_EQ(list.FirstRow(), 0);
  EXPECT_EQ(list.changes, 1);
  list.Choose(25);  // row 5 of 8: three rows up from it, the four in view
  list.LoadItems();
  EXPECT_EQ(list.FirstRow(), 2);
  list.Choose(40);
  list.LoadItems();
  EXPECT_EQ(list.FirstRow(), 4);  // 8 rows, 4 in view
  int32_t minimum = -1, maximum = -1, value = -1, page = -1;
  list.GetScrollRange(&minimum, &maximum, &value, &page);
  EXPECT_EQ(minimum, 0);
  EXPECT_EQ(maximum, 8);
  EXPECT_EQ(value, 4);
  EXPECT_EQ(page, 4);
}

// The workspace orders and hides the items; when it hides them all, the first of them stays.
TEST(ListControl, TheWorkspaceArrangesTheItemsAndNeverEmptiesTheList) {
  CWorkspaceManager* workspace = CWorkspaceManager::Instance();
  workspace->SetSelectorArrangement("", "", {{"Item 3", "Item 1"}, {"Item 2"}, {}});
  RecordingList ordered(3, nullptr, true);
  ordered.LoadItems();
  EXPECT_EQ(ordered.Names(), (std::vector<std::string>{"Item 3", "Item 1"}));
  workspace->SetSelectorArrangement("", "", {{}, {"Item 1", "Item 2", "Item 3"}, {}});
  RecordingList hidden(3, nullptr, true);
  hidden.LoadItems();
  EXPECT_EQ(hidden.Names(), (std::vector<std::string>{"Item 1"}));
  RecordingList unordered(3);  // a list the workspace does not arrange
  unordered.LoadItems();
  EXPECT_EQ(unordered.ItemCount(), 3);
  workspace->ClearSelectorArrangements();
}

TEST(ListControl, TheModeIsStoredOnlyWhenItIsNotTheCurrentOneAndComesBack) {
  PreferencesFile preferences("list_mode");
  ASSERT_GT(preferences.ref(), 0);
  auto stored = [&]() -> int {
    const int16_t saved = tbx_selected_resource_file();
    tbx_select_resource_file(preferences.ref());
    TbxHandle h = tbx_find_resource_in_current_file(kPrts, 7);
    int mode = -1;
    if (h && *h) {
      int16_t value = 0;
      std::memcpy(&value, *h, 2);
      mode = value;
      tbx_release_resource_memory(h);
    }
    tbx_select_resource_file(saved);
    return mode;
  };
  RecordingList list(3);
  EXPECT_EQ(list.SetMode(kListBuddyThumbnailView), 0);  // the current mode: nothing written
  EXPECT_EQ(stored(), -1);
  EXPECT_EQ(list.SetMode(3), 0);  // no such mode: the unchanged mode is written
  EXPECT_EQ(stored(), kListBuddyThumbnailView);
  EXPECT_EQ(list.SetMode(kListBuddyListView), 1);
  EXPECT_EQ(stored(), kListBuddyListView);
  EXPECT_EQ(list.CellSize(), 25);
  EXPECT_EQ(list.VisibleRows(), 5);

  RecordingList again(3);
  again.RestoreMode();
  EXPECT_EQ(again.Mode(), kListBuddyListView);
  RecordingList other(3);
  other.mode_resource_id = 8;  // nothing stored: the default mode
  other.RestoreMode();
  EXPECT_EQ(other.Mode(), kListBuddyThumbnailView);
}

TEST(ListControl, TheTooltipNamesTheItemUnderThePoint) {
  RecordingList list(2);
  unsigned char text[256] = {};
  const ShortPoint second{static_cast<int16_t>(kArea.top + 5), static_cast<int16_t>(kArea.left + 40)};
  EXPECT_TRUE(list.GetTooltip(kArea, &second, text));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(text + 1), text[0]), "Item 2");
  const ShortPoint none{static_cast<int16_t>(kArea.top + 5), static_cast<int16_t>(kArea.left + 80)};
  EXPECT_FALSE(list.GetTooltip(kArea, &none, text));
  EXPECT_FALSE(list.GetTooltip(kArea, &second, nullptr));
}

// Clicks in a window at (100, 100) holding the list.
class ListClicks : public testing::Test {
 protected:
  void SetUp() override {
    tbx_flush_events(kTbxEveryEvent, 0);
    const ShortRect frame{100, 100, 300, 330};
    window_ = tbx_new_window(&frame, reinterpret_cast<const unsigned char*>("\x04List"), true, kTbxPlainBoxProc,
                             kTbxInFront, false, 0);
    ASSERT_NE(window_, nullptr);
    list_ = std::make_unique<RecordingList>(7, window_);
  }
  void TearDown() override {
    list_.reset();
    tbx_dispose_window(window_);
    tbx_flush_events(kTbxEveryEvent, 0);
  }
  bool click(int16_t dv, int16_t dh, uint32_t ticks, uint16_t modifiers = 0) {
    const ShortPoint at{static_cast<int16_t>(kArea.top + dv), static_cast<int16_t>(kArea.left + dh)};
    return list_->Click(&window_->port, kArea, &at, ticks, modifiers);
  }

  plat::test::Desktop desktop_;
  TbxWindowRecord* window_ = nullptr;
  std::unique_ptr<RecordingList> list_;
};

TEST_F(ListClicks, ASecondClickSoonAndNearIsADoubleClickAfterTheFirstChose) {
  EXPECT_TRUE(click(5, 40, 1000));
  EXPECT_EQ(list_->Selection(), 2);
  EXPECT_EQ(list_->changes, 1);
  EXPECT_EQ(list_->double_clicks, 0);
  EXPECT_TRUE(click(7, 42, 1000 + tbx_double_click_ticks()));
  EXPECT_EQ(list_->double_clicks, 1);
  // Three pixels away is not near.
  EXPECT_TRUE(click(10, 42, 1001 + tbx_double_click_ticks()));
  EXPECT_EQ(list_->double_clicks, 1);
  // Below the last item of the partly filled row nothing is chosen and the click is not kept.
  EXPECT_FALSE(click(40, 100, 2000));
  EXPECT_TRUE(click(10, 42, 2001));
  EXPECT_EQ(list_->double_clicks, 1);
}

// What the list shows: every item framed in grey in its cell, the chosen one in the highlight
// colour; in list mode a row with the picture and the name.
TEST_F(ListClicks, TheItemsShowInTheirCellsWithTheChoiceHighlighted) {
  for (CListItem* item : list_->items) std::fill_n(small_pixmap_pixels(item->icon), 30 * 30, 0x00336699u);
  list_->Choose(3);
  list_->Draw(&window_->port, kArea);
  const ShortRect chosen = list_->ItemRect(kArea, 2);
  const auto pixel = [&](int dh, int dv) { return testkit::port_pixel(desktop_, window_, chosen.left + dh, chosen.top + dv); };
  EXPECT_EQ(pixel(0, 0), 0x999999u);  // the grey frame
  EXPECT_EQ(pixel(1, 1), highlight_color_packed());
  EXPECT_EQ(pixel(17, 17), 0x336699u);  // the picture
  keep_window(desktop_, window_, "list_grid");
  list_->SetMode(kListBuddyListView);
  tbx_erase_rect(&kArea);
  list_->Draw(&window_->port, kArea);
  EXPECT_EQ(testkit::port_pixel(desktop_, window_, kArea.left + 1 + 5, kArea.top + 1 + 24 + 5), 0x336699u);
  keep_window(desktop_, window_, "list_rows");
}

TEST_F(ListClicks, AControlClickOpensTheMenuAndChangesNothing) {
  EXPECT_TRUE(click(5, 5, 500));
  EXPECT_TRUE(click(5, 40, 501, 0x1000));
  EXPECT_EQ(list_->menus, 1);
  EXPECT_EQ(list_->Selection(), 1);
  // With Shift too it is a plain click.
  EXPECT_TRUE(click(5, 40, 900, 0x1200));
  EXPECT_EQ(list_->menus, 1);
  EXPECT_EQ(list_->Selection(), 2);
}

TEST_F(ListClicks, AnItemDraggedOutOfThePaletteIsDroppedWhereTheButtonWentUp) {
  using plat::test::Button;
  using plat::test::ms;
  ShortRect content{};
  tbx_window_screen_rect(window_, kTbxContentRect, &content);
  const POINT press{content.left + kArea.left + 40, content.top + kArea.top + 5};
  desktop_.input().at(ms(5)).move_to(press).press(Button::Left).drag_by(POINT{300, 0}, 4, ms(10)).release(Button::Left);
  TbxEventRecord down{};
  tbx_wait_next_event(tbx_event_mask_of(kTbxMouseDown), &down, 30, nullptr);
  ASSERT_EQ(down.what, kTbxMouseDown);
  EXPECT_TRUE(click(5, 40, down.when));
  ASSERT_EQ(list_->drops.size(), 1u);
  EXPECT_EQ(list_->drops[0].h, press.x + 300);
  EXPECT_EQ(list_->drops[0].v, press.y);

  // Let go over the palette: nothing is dropped.
  desktop_.input().at(ms(5)).move_to(press).press(Button::Left).drag_by(POINT{20, 0}, 2, ms(10)).release(Button::Left);
  tbx_wait_next_event(tbx_event_mask_of(kTbxMouseDown), &down, 30, nullptr);
  EXPECT_TRUE(click(5, 40, down.when + 100));
  EXPECT_EQ(list_->drops.size(), 1u);
}

}  // namespace
