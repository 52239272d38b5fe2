#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tbx_dialog_fixture.h"
#include "tbx_event.h"
#include "tbx_list_view.h"

namespace {

constexpr uint32_t kName = fourcc("name");
constexpr uint32_t kKey = fourcc("key ");

// A tree the program keeps: row 1 holds 2 and 3, row 3 holds 4; 5 is a plain top-level row.
struct Tree {
  std::map<TbxListRowId, std::vector<TbxListRowId>> children{{1, {2, 3}}, {3, {4}}};
  std::vector<std::pair<TbxListRowId, int32_t>> notes;
  bool deselect_containers = false;
};
Tree* tree = nullptr;

int32_t item_data(TbxControlHandle, TbxListRowId row, uint32_t property, TbxListItemData* data, bool set) {
  if (set) return kTbxListPropertyNotSupported;
  if (property == kTbxRowContainerProperty) {
    tbx_set_item_data_flag(data, tree->children.count(row) != 0);
  } else if (property == kTbxRowEditableProperty) {
    tbx_set_item_data_flag(data, row != 5);
  } else if (property == kName || property == kKey) {
    std::string t = (property == kName ? "Row " : "Key ") + std::to_string(row);
    unsigned char p[256] = {static_cast<unsigned char>(t.size())};
    std::copy(t.begin(), t.end(), p + 1);
    TbxText text = tbx_text_from_pstr(p);
    tbx_set_item_data_text(data, text);
    tbx_release_text(text);
  } else {
    return kTbxListPropertyNotSupported;
  }
  return 0;
}

bool before(TbxControlHandle, TbxListRowId a, TbxListRowId b, uint32_t) { return a < b; }

void notified(TbxControlHandle list, TbxListRowId row, int32_t message) {
  tree->notes.emplace_back(row, message);
  if (message == kTbxListContainerOpened) {
    for (TbxListRowId child : tree->children[row]) tbx_add_list_rows(list, 1, &child, row, kName);
  } else if (message == kTbxListRowSelected && tree->deselect_containers && tree->children.count(row)) {
    tbx_set_list_selection(list, 1, &row, kTbxSelectionRemove);
  }
}

class ListViewTest : public TbxDialogTest {
 protected:
  void SetUp() override {
    TbxDialogTest::SetUp();
    if (IsSkipped()) return;
    tree = &tree_;
    w_ = window(100, 100, 400, 300);
    tbx_set_current_port(&w_->port);
    // Header 18, rows of 16: five rows fit between 1 + 18 and 1 + 18 + 80.
    ShortRect r{0, 0, 100, 300};
    ASSERT_EQ(tbx_create_list_view(w_, &r, kTbxListViewStyle, &list_), kTbxNoErr);
    TbxListCallbacks callbacks;
    tbx_init_list_callbacks(&callbacks);
    callbacks.item_data = item_data;
    callbacks.compare = before;
    callbacks.notification = notified;
    ASSERT_EQ(tbx_set_list_callbacks(list_, &callbacks), kTbxNoErr);
    TbxListColumnDesc name;
    name.property = kName;
    name.min_width = 150;
    name.max_width = 200;
    ASSERT_EQ(tbx_add_list_column(list_, &name, 0), kTbxNoErr);
    TbxListColumnDesc key;
    key.property = kKey;
    key.min_width = 80;
    key.max_width = 120;
    ASSERT_EQ(tbx_add_list_column(list_, &key, 1), kTbxNoErr);
    tbx_set_disclosure_column(list_, kName, false);
  }
  void TearDown() override {
    tree = nullptr;
    TbxDialogTest::TearDown();
  }
  std::vector<TbxListRowId> shown() const {
    std::vector<TbxListRowId> ids;
    for (const auto& r : tbx::list_view_rows(list_)) ids.push_back(r.id);
    return ids;
  }
  void add_top(std::vector<TbxListRowId> ids) {
    ASSERT_EQ(tbx_add_list_rows(list_, static_cast<int32_t>(ids.size()), ids.data(), kTbxListRoot, kName), kTbxNoErr);
  }
  int16_t click_cell(TbxListRowId row, int16_t dx = 20) {
    ShortRect cell = tbx::list_view_cell_rect(list_, row, kName);
    return tbx_track_control_click(list_, ShortPoint{static_cast<int16_t>(cell.top + 5), static_cast<int16_t>(cell.left + dx)}, 0, nullptr);
  }
  Tree tree_;
  TbxWindowRecord* w_ = nullptr;
  TbxControlHandle list_ = nullptr;
};

TEST_F(ListViewTest, RowsKeepTheCompareOrderAndContainersOpenOnTheirTriangle) {
  EXPECT_EQ(tbx_get_list_style(list_), kTbxListViewStyle);
  add_top({5, 1});
  EXPECT_EQ(shown(), (std::vector<TbxListRowId>{1, 5}));
  EXPECT_EQ(tbx::list_view_cell_text(list_, 1, kName), "Row 1");
  EXPECT_EQ(tbx::list_view_cell_text(list_, 5, kKey), "Key 5");
  // A row below a closed container cannot be added.
  TbxListRowId two = 2;
  EXPECT_EQ(tbx_add_list_rows(list_, 1, &two, 1, kName), kTbxListRowNotFound);
  EXPECT_EQ(click_cell(1, 5), kTbxInButton);  // on the triangle
  EXPECT_EQ(shown(), (std::vector<TbxListRowId>{1, 2, 3, 5}));
  ASSERT_EQ(tbx_open_list_container(list_, 3), kTbxNoErr);
  EXPECT_EQ(shown(), (std::vector<TbxListRowId>{1, 2, 3, 4, 5}));
  // Closing the outer container takes the open inner one with it.
  ASSERT_EQ(tbx_close_list_container(list_, 1), kTbxNoErr);
  EXPECT_EQ(shown(), (std::vector<TbxListRowId>{1, 5}));
  EXPECT_EQ(tree_.notes.back(), std::make_pair(TbxListRowId{1}, kTbxListContainerClosed));
  // A plain row is no container.
  EXPECT_EQ(tbx_open_list_container(list_, 5), kTbxParamErr);
  EXPECT_EQ(tbx_open_list_container(list_, 99), kTbxListRowNotFound);
}

TEST_F(ListViewTest, ClicksSelectNotifyAndASecondClickStartsEditing) {
  add_top({1, 5});
  tree_.deselect_containers = true;
  click_cell(1, 40);
  // The program took its container row out of the selection again.
  EXPECT_EQ(tree_.notes, (std::vector<std::pair<TbxListRowId, int32_t>>{{1, kTbxListRowSelected}, {1, kTbxListRowDeselected}}));
  EXPECT_FALSE(tbx::list_view_rows(list_)[0].selected);
  tree_.notes.clear();
  tbx_open_list_container(list_, 1);
  click_cell(2, 40);
  click_cell(2, 40);
  click_cell(5, 40);
  click_cell(5, 40);  // row 5 is not editable
  EXPECT_EQ(tree_.notes, (std::vector<std::pair<TbxListRowId, int32_t>>{{1, kTbxListContainerOpened},
                                                                        {2, kTbxListRowSelected},
                                                                        {2, kTbxListEditStarted},
                                                                        {2, kTbxListRowDeselected},
                                                                        {5, kTbxListRowSelected}}));
}

TEST_F(ListViewTest, RevealScrollsARowIntoViewAndSelectsItOnlyWhenAsked) {
  std::vector<TbxListRowId> many;
  for (TbxListRowId id = 10; id < 30; ++id) many.push_back(id);
  add_top(many);
  EXPECT_EQ(tbx::list_view_first_shown(list_), 0);
  EXPECT_TRUE(tbx::list_view_cell_rect(list_, 25, kName).bottom == 0);
  ASSERT_EQ(tbx_reveal_list_row(list_, 25, kKey, kTbxRevealOnly), kTbxNoErr);
  EXPECT_GT(tbx::list_view_cell_rect(list_, 25, kName).bottom, 0);
  EXPECT_TRUE(tree_.notes.empty());
  ASSERT_EQ(tbx_reveal_list_row(list_, 11, kKey, kTbxRevealAndSelect), kTbxNoErr);
  EXPECT_EQ(tbx::list_view_first_shown(list_), 1);
  EXPECT_EQ(tree_.notes, (std::vector<std::pair<TbxListRowId, int32_t>>{{11, kTbxListRowSelected}}));
  EXPECT_EQ(tbx_reveal_list_row(list_, 2, kKey, kTbxRevealOnly), kTbxListRowNotFound);
  // The scroll bar's lower arrow moves one row, its track a page; never past the last page.
  ShortPoint arrow{95, 292};
  tbx_track_control_click(list_, arrow, 0, nullptr);
  EXPECT_EQ(tbx::list_view_first_shown(list_), 2);
  // Pressed low in the track, below the thumb until it reaches the last page.
  for (int i = 0; i < 10; ++i) tbx_track_control_click(list_, ShortPoint{80, 292}, 0, nullptr);
  EXPECT_EQ(tbx::list_view_first_shown(list_), 20 - 5);
}

// As the program's other lists: the thumb dragged moves the rows with it, and the wheel over the
// list scrolls it three rows a notch (the window's content is at (100, 100)).
TEST_F(ListViewTest, TheThumbDraggedAndTheWheelTurnedScrollTheRows) {
  std::vector<TbxListRowId> many;
  for (TbxListRowId id = 10; id < 30; ++id) many.push_back(id);
  add_top(many);
  using plat::test::ms;
  auto drag_thumb = [&](int16_t from_v, int dy) {
    desktop.input().at(ms(5)).move_to(POINT{100 + 292, 100 + from_v}).press(plat::test::Button::Left)
        .drag_by(POINT{0, dy}, 6, ms(16)).release(plat::test::Button::Left);
    desktop.clock().advance(ms(10));
    const int16_t part = tbx_track_control_click(list_, ShortPoint{from_v, 292}, 0, nullptr);
    tbx_flush_events(0xFFFF, 0);  // the release, which the dialog's own loop would take
    return part;
  };
  // The thumb starts just below the upper arrow; half its travel down is half the rows.
  EXPECT_EQ(drag_thumb(40, 19), kTbxInThumb);
  const int32_t halfway = tbx::list_view_first_shown(list_);
  EXPECT_GE(halfway, 6);
  EXPECT_LE(halfway, 9);
  EXPECT_EQ(tree_.notes, (std::vector<std::pair<TbxListRowId, int32_t>>{})) << "a drag selects nothing";
  // Dragged far past the track's end, it stops at the last page.
  drag_thumb(static_cast<int16_t>(40 + 19), 300);
  EXPECT_EQ(tbx::list_view_first_shown(list_), 20 - 5);

  HWND native = tbx_get_native_window(w_);
  auto turn = [&](int notches, int v) {
    tbx_mouse_wheel_message(native, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(notches * WHEEL_DELTA)),
                            MAKELPARAM(100 + 150, 100 + v));
  };
  turn(1, 50);
  EXPECT_EQ(tbx::list_view_first_shown(list_), 20 - 5 - 3);
  turn(2, 50);
  EXPECT_EQ(tbx::list_view_first_shown(list_), 20 - 5 - 9);
  turn(-1, 50);
  EXPECT_EQ(tbx::list_view_first_shown(list_), 20 - 5 - 6);
  turn(-4, 50);
  EXPECT_EQ(tbx::list_view_first_shown(list_), 20 - 5) << "never past the last page";
  turn(5, 50);
  EXPECT_EQ(tbx::list_view_first_shown(list_), 0) << "never above the first row";
  // Below the list the wheel leaves it.
  turn(-1, 150);
  EXPECT_EQ(tbx::list_view_first_shown(list_), 0);
}

// While a modal dialog runs, the wheel over a list in another window leaves it, as a click there
// is refused; once the dialog is gone the same turn scrolls it again.
HWND g_list_window = nullptr;
int32_t g_shown_in_modal = -1;
TbxControlHandle g_modal_list = nullptr;
void turn_wheel_over_list(int notches) {
  tbx_mouse_wheel_message(g_list_window, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(notches * WHEEL_DELTA)),
                          MAKELPARAM(100 + 150, 100 + 50));
}
bool wheel_then_ok(TbxDialogPtr, TbxEventRecord*, int16_t* item) {
  turn_wheel_over_list(-2);
  g_shown_in_modal = tbx::list_view_first_shown(g_modal_list);
  *item = 1;
  return true;
}

TEST_F(ListViewTest, TheWheelLeavesAListBehindAModalDialog) {
  std::vector<TbxListRowId> many;
  for (TbxListRowId id = 10; id < 30; ++id) many.push_back(id);
  add_top(many);
  TbxDialogPtr d = tbx_new_dialog(300, nullptr, kTbxInFront);
  ASSERT_NE(d, nullptr);
  tbx_move_window(d, 600, 400, false);
  tbx_show_window(d);
  tbx_select_window(d);
  g_list_window = tbx_get_native_window(w_);
  g_modal_list = list_;
  tbx::post_event(kTbxKeyDown, 'x', 0);  // the event the dialog's filter sees the wheel turned on
  int16_t item = 0;
  tbx_run_modal_dialog_step(wheel_then_ok, &item);
  EXPECT_EQ(item, 1);
  EXPECT_EQ(g_shown_in_modal, 0);
  tbx_free_dialog(d);
  turn_wheel_over_list(-2);
  EXPECT_EQ(tbx::list_view_first_shown(list_), 6);
}

TEST_F(ListViewTest, RemovingAndBadCallsLeaveTheListWhole) {
  add_top({1, 5});
  tbx_open_list_container(list_, 1);
  TbxListRowId three = 3;
  tbx_set_list_selection(list_, 1, &three, kTbxSelectionAssign);
  ASSERT_EQ(tbx_remove_list_rows(list_, 1, 0, nullptr), kTbxNoErr);
  EXPECT_EQ(shown(), (std::vector<TbxListRowId>{1, 5}));
  for (const auto& r : tbx::list_view_rows(list_)) EXPECT_FALSE(r.selected);
  // Adding a row twice keeps one.
  add_top({5});
  EXPECT_EQ(shown(), (std::vector<TbxListRowId>{1, 5}));
  TbxListColumnDesc again;
  again.property = kName;
  EXPECT_EQ(tbx_add_list_column(list_, &again, 5), kTbxParamErr);
  EXPECT_EQ(tbx_set_list_selection(list_, 1, &three, 9), kTbxParamErr);
  TbxListInsets bad{-1, 0, 0, 0};
  EXPECT_EQ(tbx_set_list_insets(list_, &bad), kTbxParamErr);
  TbxListCallbacks stale{};
  EXPECT_EQ(tbx_set_list_callbacks(list_, &stale), kTbxParamErr);
  EXPECT_EQ(tbx_get_list_style(nullptr), 0u);
  ASSERT_EQ(tbx_remove_list_rows(list_, kTbxListRoot, 0, nullptr), kTbxNoErr);
  EXPECT_TRUE(shown().empty());
}

}  // namespace
