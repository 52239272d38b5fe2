/*
 * Checks list cells, selection, clicks, scrolling and program-supplied drawing on a real list in a
 * test window. The fixture opens the window, make fills a list and stores it in list_, and the
 * helpers and TearDown work on that one handle. Selections are read back by walking the list, so
 * the tests see what a program would.
 */
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tbx_dialog_fixture.h"
#include "tbx_list.h"

namespace {

class ListTest : public TbxDialogTest {
 protected:
  void SetUp() override {
    TbxDialogTest::SetUp();
    // A skip in the base SetUp returns from that function alone, so without this check the window
    // would be made anyway.
    if (IsSkipped()) return;
    w_ = window(100, 100, 300, 200);
    tbx_set_current_port(&w_->port);
  }
  void TearDown() override {
    // Goes before the base TearDown, as the list was created in the fixture's window.
    if (list_) tbx_list_free(list_);
    TbxDialogTest::TearDown();
  }
  // One column of `count` rows named "row N", 16-pixel cells in a 5-row view.
  TbxListHandle make(int16_t count, int16_t definition = 0) {
    ShortRect view{10, 10, 90, 200}, bounds{0, 0, 0, 1};
    // The bounds start with no rows and one column; the rows are added afterwards and then filled.
    list_ = tbx_list_create(&view, &bounds, ShortPoint{16, 0}, definition, w_, true, false, false, true);
    tbx_list_add_rows(count, 0, list_);
    for (int16_t i = 0; i < count; ++i) {
      std::string t = "row " + std::to_string(i);
      tbx_list_set_cell(t.data(), static_cast<int16_t>(t.size()), ShortPoint{i, 0}, list_);
    }
    return list_;
  }
  // The search includes the cell it starts from, so the row is moved on by one after a hit or the
  // loop would find the same cell forever.
  std::vector<int16_t> selected_rows() {
    std::vector<int16_t> out;
    ShortPoint c{0, 0};
    while (tbx_list_next_selected(&c, list_)) {
      out.push_back(c.v);
      c.v = static_cast<int16_t>(c.v + 1);
    }
    return out;
  }
  // Gives the middle of a row as shown, not of a data row: visible row 1 is at 10 + 16 + 8 = 34.
  static ShortPoint row_point(int16_t visible_row) { return ShortPoint{static_cast<int16_t>(10 + visible_row * 16 + 8), 50}; }
  TbxWindowRecord* w_ = nullptr;
  TbxListHandle list_ = nullptr;
};

TEST_F(ListTest, CellsKeepTheirDataAndCopiesAreCutToTheRoomGiven) {
  make(3);
  char buffer[256];
  int16_t length = sizeof buffer;
  tbx_list_get_cell(buffer, &length, ShortPoint{2, 0}, list_);
  EXPECT_EQ(std::string(buffer, length), "row 2");
  length = 3;
  tbx_list_get_cell(buffer, &length, ShortPoint{1, 0}, list_);
  EXPECT_EQ(std::string(buffer, length), "row");
  length = sizeof buffer;
  tbx_list_get_cell(buffer, &length, ShortPoint{3, 0}, list_);  // past the last row
  EXPECT_EQ(length, 0);
  // Returns the first new row. The old row 1 moves to 3, and three rows become five.
  EXPECT_EQ(tbx_list_add_rows(2, 1, list_), 1);  // inserted before row 1
  length = sizeof buffer;
  tbx_list_get_cell(buffer, &length, ShortPoint{3, 0}, list_);
  EXPECT_EQ(std::string(buffer, length), "row 1");
  EXPECT_EQ(list_->dataBounds.bottom, 5);
}

TEST_F(ListTest, OnlyOneFlagKeepsASingleSelection) {
  // Has to come before make, because the option is taken up when the list is created.
  tbx_list_option(kTbxListOnlyOne);
  make(4);
  tbx_list_select_cell(true, ShortPoint{1, 0}, list_);
  tbx_list_select_cell(true, ShortPoint{3, 0}, list_);
  EXPECT_EQ(selected_rows(), (std::vector<int16_t>{3}));
  // The option is for the next list only.
  ShortRect view{100, 10, 150, 200}, bounds{0, 0, 2, 1};
  TbxListHandle other = tbx_list_create(&view, &bounds, ShortPoint{16, 0}, 0, w_, true, false, false, false);
  EXPECT_EQ(other->selFlags, 0);
  tbx_list_free(other);
}

TEST_F(ListTest, ClicksSelectExtendAndDetectTheSecondClick) {
  make(5);
  EXPECT_FALSE(tbx_list_click(row_point(1), 0, list_));
  EXPECT_EQ(selected_rows(), (std::vector<int16_t>{1}));
  EXPECT_TRUE(tbx_list_click(row_point(1), 0, list_));  // again at once: a double-click
  // Shift extends from the selected row 1 through 3; the command key then takes out row 2 alone.
  EXPECT_FALSE(tbx_list_click(row_point(3), kTbxShiftKey, list_));
  EXPECT_EQ(selected_rows(), (std::vector<int16_t>{1, 2, 3}));
  tbx_list_click(row_point(2), kTbxCmdKey, list_);
  EXPECT_EQ(selected_rows(), (std::vector<int16_t>{1, 3}));
  tbx_list_click(row_point(4), 0, list_);
  EXPECT_EQ(selected_rows(), (std::vector<int16_t>{4}));
}

TEST_F(ListTest, ScrollingBringsTheSelectionIntoViewWithinTheRows) {
  make(20);
  tbx_list_select_cell(true, ShortPoint{12, 0}, list_);
  tbx_list_scroll_to_selection(list_);
  EXPECT_EQ(list_->visible.top, 12);
  EXPECT_EQ(tbx_get_control_value(list_->vScroll), 12);
  tbx_list_select_cell(false, ShortPoint{12, 0}, list_);
  tbx_list_select_cell(true, ShortPoint{19, 0}, list_);
  tbx_list_scroll_to_selection(list_);
  // Row 19 is not brought to the top: with 20 rows and 5 visible, the highest first row is 20 - 5
  // = 15.
  EXPECT_EQ(list_->visible.top, 15);  // the last five rows fill the view
  EXPECT_EQ(tbx_get_control_max(list_->vScroll), 15);
  // A click then lands on the row shown there.
  tbx_list_click(row_point(0), 0, list_);
  EXPECT_EQ(selected_rows(), (std::vector<int16_t>{15}));
}

struct DefCall {
  int16_t message;
  bool selected;
  ShortPoint cell;
};
// Global because the definition is a plain function pointer and can carry no state; tests clear it
// before the part they check.
std::vector<DefCall> g_calls;
void record_definition(int16_t message, bool selected, ShortRect*, ShortPoint cell, int16_t, int16_t, TbxListHandle) {
  g_calls.push_back({message, selected, cell});
}

TEST_F(ListTest, ProgramDefinitionDrawsTheCells) {
  TbxHandle def = tbx_find_resource(fourcc("LDEF"), 128);
  ASSERT_NE(def, nullptr);
  const uint16_t jump = kTbxListDefJump;
  TbxListDefProc proc = record_definition;
  // The resource is patched to hold the jump word in its first 2 bytes and the function's address
  // right behind it.
  std::memcpy(*def, &jump, 2);
  std::memcpy(*def + 2, &proc, sizeof proc);
  g_calls.clear();
  make(2, 128);
  ASSERT_FALSE(g_calls.empty());
  EXPECT_EQ(g_calls.front().message, kTbxListInitMsg);
  g_calls.clear();
  tbx_list_select_cell(true, ShortPoint{1, 0}, list_);
  ASSERT_EQ(g_calls.size(), 1u);
  EXPECT_EQ(g_calls[0].message, kTbxListDrawMsg);
  EXPECT_TRUE(g_calls[0].selected);
  EXPECT_EQ(g_calls[0].cell.v, 1);
  tbx_list_free(list_);
  // Cleared so that TearDown does not free the list again.
  list_ = nullptr;
  EXPECT_EQ(g_calls.back().message, kTbxListCloseMsg);
}

}  // namespace
