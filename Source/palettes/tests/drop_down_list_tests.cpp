// The drop-down list: cell look-ups, the stored layout, and the shared pop-up as a person uses
// it: opened below the control (or beside it where there is no room), one row per cell, a press
// on a cell choosing it and closing the pop-up, the grid mode, the cells' drawing, hover help,
// and deactivation freeing the list.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/frame/dispatcher_services.h"
#include "app/graphics/interface_drawing.h"
#include "app/graphics/port_scopes.h"
#include "app/graphics/screen_geometry.h"
#include "desktop.h"
#include "palettes/CDropDownListControl.h"
#include "palettes/palette_help_tags.h"
#include "palettes/small_pixmap.h"
#include "port_pixels.h"
#include "preferences_file.h"
#include "program_alerts.h"
#include "selector_popup_window.h"
#include "tbx_event.h"
#include "tbx_memory.h"
#include "tbx_port.h"
#include "tbx_resource.h"
#include "tbx_window.h"
#include "TbxListRecord.h"
#include "TbxWindowRecord.h"
#include "win32_user.h"

namespace {

// A selector of named cells, with a red thumbnail when asked.
class NamedCells : public CDropDownListControl {
 public:
  explicit NamedCells(int16_t layout_id, int n = 3, bool pictures = false) {
    settings_id = layout_id;
    for (int i = 0; i < n; ++i) {
      auto* cell = new CellInfo();
      const std::string name = "Cell " + std::to_string(i + 1);
      cell->name[0] = static_cast<unsigned char>(name.size());
      std::memcpy(cell->name + 1, name.data(), name.size());
      if (pictures) {
        cell->icon = new_small_pixmap(30, 30);
        uint32_t* p = small_pixmap_pixels(cell->icon);
        for (int k = 0; k < 900; ++k) p[k] = 0xFFFF0000u;
      }
      cells.push_back(cell);
    }
    InitLayout();
    cell_count = n;
  }
  void ApplySelection() override { applied.push_back(selected_index); }
  std::vector<int32_t> applied;
};

std::string text_of(const unsigned char* p) { return p ? std::string(reinterpret_cast<const char*>(p + 1), p[0]) : "(null)"; }

int16_t bar() { return static_cast<int16_t>(GetSystemMetrics(SM_CXVSCROLL)); }

TEST(DropDownLists, CellsAreFoundByNameAndLabelledAndIndexesPastTheCountGiveNothing) {
  NamedCells selector(1);
  EXPECT_EQ(selector.FindCellByName(reinterpret_cast<const unsigned char*>("\x06" "Cell 2")), 1);
  EXPECT_EQ(selector.FindCellByName(reinterpret_cast<const unsigned char*>("\x06" "cell 2")), -1);  // case counts
  EXPECT_EQ(selector.GetCell(3), nullptr);
  EXPECT_EQ(selector.GetCellHandle(0), nullptr);  // no picture
  selector.SetSelection(1);
  EXPECT_EQ(selector.SetSelection(3), 0);
  EXPECT_EQ(selector.selected_index, 1);
  EXPECT_EQ(selector.SelectCellByName(reinterpret_cast<const unsigned char*>("\x04" "None")), 0);
  EXPECT_EQ(selector.selected_index, 1);
  selector.SetCellLabelByName("Cell 3", "Third");
  EXPECT_EQ(text_of(selector.GetCellLabel(2)), "Third");
  EXPECT_EQ(text_of(selector.GetCellName(2)), "Cell 3");
  EXPECT_EQ(selector.FindCellByLabel(reinterpret_cast<const unsigned char*>("\x05" "Third")), 2);
  // Only labels are searched: a cell without one is not found by its name.
  EXPECT_EQ(selector.FindCellByLabel(reinterpret_cast<const unsigned char*>("\x06" "Cell 1")), -1);
  EXPECT_EQ(text_of(selector.GetCellName(7)), "");
  EXPECT_EQ(selector.GetCellLabel(7), nullptr);
}

TEST(DropDownLists, TheDefaultLayoutIsAColumnOfTwentyRows) {
  NamedCells selector(1);
  EXPECT_EQ(selector.display_mode, kDropDownListMode);
  EXPECT_EQ((std::vector<int16_t>{selector.view.top, selector.view.left, selector.view.bottom, selector.view.right}),
            (std::vector<int16_t>{4, 4, 21 * 20 + 4, 175 + 4}));
  EXPECT_EQ(selector.mode_button.left, 179 + bar() + 2);
  EXPECT_EQ(selector.mode_button.bottom, 15);
  EXPECT_EQ(selector.grow_box.top, selector.view.bottom - 10);
  EXPECT_EQ(selector.data_bounds.bottom, 20);
  EXPECT_EQ(selector.data_bounds.right, 1);
}

TEST(DropDownLists, AStoredLayoutComesBackAndAnUnknownModeChangesNothing) {
  PreferencesFile preferences("drop_down_layout");
  ASSERT_GT(preferences.ref(), 0);
  {
    NamedCells selector(9);
    EXPECT_FALSE(selector.ApplyLayout(CDropDownListControl::StoredLayout{4, ShortRect{4, 4, 100, 100}}));
    // Mode 3, kept from an older layout, is laid out as the grid.
    ASSERT_TRUE(selector.ApplyLayout(CDropDownListControl::StoredLayout{3, ShortRect{4, 4, 144, 179}}));
    EXPECT_EQ(selector.display_mode, 3);
    EXPECT_EQ(selector.data_bounds.right, 5);
    EXPECT_EQ(selector.data_bounds.bottom, 4);
    EXPECT_EQ(selector.cell_size.h, 35);
    EXPECT_EQ(selector.mode_button.left, 179 + bar() + 2);
    EXPECT_EQ(selector.mode_button.bottom, 15);
    EXPECT_EQ(selector.grow_box.top, 134);
    EXPECT_EQ(selector.grow_box.right, 179 + bar() + 18);
  }
  // The next selector of that id finds it in the settings file.
  NamedCells again(9);
  EXPECT_EQ(again.display_mode, 3);
  EXPECT_EQ(again.view.bottom, 144);
  EXPECT_EQ(again.view.right, 179);
  const int16_t saved = tbx_selected_resource_file();
  tbx_select_resource_file(preferences.ref());
  TbxHandle stored = tbx_find_resource_in_current_file(fourcc("DDSS"), 9);
  ASSERT_NE(stored, nullptr);
  EXPECT_EQ(tbx_get_handle_size(stored), 12);
  unsigned char name[256] = {};
  tbx_read_resource_info(stored, nullptr, nullptr, name);
  EXPECT_EQ(text_of(name), "DDSS");
  tbx_select_resource_file(saved);
  // Layout id 1 stores nothing and reads nothing.
  NamedCells plain(1);
  EXPECT_FALSE(plain.RestoreLayout());
  EXPECT_EQ(plain.display_mode, kDropDownListMode);
}

class DropDownPopup : public testing::Test {
 protected:
  void SetUp() override { refresh_screen_geometry(get_screen_geometry()); }

  ShortRect shown_at() const {
    ShortRect r{};
    tbx_window_screen_rect(popup_, kTbxContentRect, &r);
    return r;
  }

  plat::test::Desktop desktop_;
  testkit::ProgramAlerts program_;  // the list definition lives in the main resource file
  palettetest::SelectorPopupWindow popup_window_;
  TbxWindowRecord* popup_ = popup_window_.window;
};

TEST_F(DropDownPopup, ItOpensBelowTheControlWithOneRowPerCellAndTheSelectionShown) {
  NamedCells selector(1, 25);
  selector.SetSelection(22);
  selector.OpenPopup(ShortPoint{100, 200}, ShortPoint{120, 236});
  ASSERT_NE(selector.list, nullptr);
  EXPECT_TRUE(selector.open);
  EXPECT_TRUE(popup_->visible);
  EXPECT_EQ(selector_popup_owner(), &selector);
  EXPECT_EQ(selector.list->dataBounds.bottom, 25);
  EXPECT_EQ(selector.list->dataBounds.right, 1);
  ShortPoint chosen{0, 0};
  ASSERT_TRUE(tbx_list_next_selected(&chosen, selector.list));
  EXPECT_EQ(chosen.v, 22);
  EXPECT_LE(selector.list->visible.top, 22);
  EXPECT_GT(selector.list->visible.bottom, 22);
  const ShortRect at = shown_at();
  EXPECT_EQ(at.top, 123);
  EXPECT_EQ(at.left, 203);
  EXPECT_EQ(at.right - at.left, selector.mode_button.right + 5);
  EXPECT_EQ(at.bottom - at.top, selector.view.bottom + 5);
}

// A list of fewer cells than the visible rows opens just tall enough for them, with no empty
// area under the last one; given more cells it gets its chosen height back, and what it stores
// is that chosen height.
TEST_F(DropDownPopup, AShortListOpensNoTallerThanItsCells) {
  PreferencesFile preferences("drop_down_fit");
  ASSERT_GT(preferences.ref(), 0);
  NamedCells selector(11, 17);
  selector.OpenPopup(ShortPoint{100, 200}, ShortPoint{120, 236});
  ASSERT_NE(selector.list, nullptr);
  EXPECT_EQ(selector.view.bottom, 4 + 17 * 21);
  EXPECT_EQ(shown_at().bottom - shown_at().top, selector.view.bottom + 5);
  EXPECT_EQ(selector.grow_box.top, selector.view.bottom - 10);
  // Every row is in view: nothing to scroll.
  EXPECT_EQ(selector.list->visible.top, 0);
  EXPECT_EQ(selector.list->visible.bottom, 17);

  NamedCells stored(11, 1);
  stored.OpenPopup(ShortPoint{100, 200}, ShortPoint{120, 236});
  EXPECT_EQ(stored.view.bottom, 4 + 21);  // one row at least
  for (int i = 1; i < 30; ++i) stored.cells.push_back(new CDropDownListControl::CellInfo());
  stored.cell_count = 30;
  stored.OpenPopup(ShortPoint{100, 200}, ShortPoint{120, 236});
  EXPECT_EQ(stored.view.bottom, 4 + 20 * 21);
  EXPECT_EQ(shown_at().bottom - shown_at().top, stored.view.bottom + 5);
}

TEST_F(DropDownPopup, WithoutRoomBelowItOpensToTheRightOrElseToTheLeft) {
  const ShortRect screen = main_monitor_rect(get_screen_geometry());
  {
    NamedCells selector(1, 3);
    const auto top = static_cast<int16_t>(screen.bottom - 40);
    selector.OpenPopup(ShortPoint{top, 200}, ShortPoint{static_cast<int16_t>(top + 20), 236});
    const ShortRect at = shown_at();
    EXPECT_GE(at.left, 236);  // beside the control, to its right
    EXPECT_LE(at.bottom, screen.bottom);
  }
  {
    NamedCells selector(1, 3);
    const auto top = static_cast<int16_t>(screen.bottom - 40);
    const auto left = static_cast<int16_t>(screen.right - 60);
    selector.OpenPopup(ShortPoint{top, left}, ShortPoint{static_cast<int16_t>(top + 20), static_cast<int16_t>(left + 36)});
    const ShortRect at = shown_at();
    EXPECT_EQ(at.right, left - 3);  // to the left, 3 pixels off the control
  }
}

TEST_F(DropDownPopup, ATallerModeNearTheScreensBottomMovesThePopupUpOntoTheScreen) {
  const ShortRect screen = main_monitor_rect(get_screen_geometry());
  NamedCells selector(1, 2);
  const auto top = static_cast<int16_t>(screen.bottom - 80);
  selector.OpenPopup(ShortPoint{top, 200}, ShortPoint{static_cast<int16_t>(top + 20), 236});
  ASSERT_NE(selector.list, nullptr);
  EXPECT_EQ(shown_at().top, top + 20 + 3);  // two rows fit below the control
  ASSERT_EQ(selector.SetMode(kDropDownGridMode), kDropDownGridMode);
  const ShortRect grid = shown_at();
  EXPECT_EQ(grid.bottom - grid.top, selector.view.bottom + 5);
  EXPECT_LE(grid.bottom, screen.bottom);
  EXPECT_EQ(grid.left, 203);  // moved up, not sideways
}

TEST_F(DropDownPopup, APressOnACellChoosesItAndClosesThePopup) {
  NamedCells selector(1, 5);
  selector.OpenPopup(ShortPoint{100, 200}, ShortPoint{120, 236});
  ASSERT_NE(selector.list, nullptr);
  // The third row, as the pop-up's port has the point.
  TbxEventRecord down{};
  down.what = kTbxMouseDown;
  down.where = ShortPoint{static_cast<int16_t>(4 + 2 * 21 + 10), 40};
  EXPECT_EQ(selector.CellAtPoint(down.where), 2);
  EXPECT_EQ(selector.CellAtPoint(ShortPoint{static_cast<int16_t>(4 + 6 * 21 + 10), 40}), -1);  // past the cells
  selector_popup_owner()->MouseDown(&down);
  EXPECT_EQ(selector.selected_index, 2);
  EXPECT_EQ(selector.applied, std::vector<int32_t>{2});
  EXPECT_EQ(selector.list, nullptr);
  EXPECT_FALSE(selector.open);
  EXPECT_FALSE(popup_->visible);
}

// Keys reach the open list through the pop-up's key filter: Escape closes it with the selection
// as it was and nothing applied; any other key is left to the program, the list still open.
TEST_F(DropDownPopup, EscapeClosesTheOpenListWithNothingChosen) {
  NamedCells selector(1, 5);
  selector.SetSelection(3);
  selector.OpenPopup(ShortPoint{100, 200}, ShortPoint{120, 236});
  ASSERT_NE(selector.list, nullptr);
  TbxEventRecord key{};
  key.what = kTbxKeyDown;
  key.message = 0x0061;  // 'a'
  EXPECT_FALSE(find_popup_owner_key_filter(selector_popup_handlers(), &key));
  EXPECT_TRUE(selector.open);
  EXPECT_TRUE(popup_->visible);
  key.message = 0x351B;  // Escape
  EXPECT_TRUE(find_popup_owner_key_filter(selector_popup_handlers(), &key));
  EXPECT_FALSE(selector.open);
  EXPECT_FALSE(popup_->visible);
  EXPECT_EQ(selector.list, nullptr);
  EXPECT_EQ(selector.selected_index, 3);
  EXPECT_TRUE(selector.applied.empty());
  // Closed, the list takes no key: Escape goes on to the program.
  EXPECT_FALSE(find_popup_owner_key_filter(selector_popup_handlers(), &key));
}

TEST_F(DropDownPopup, TheGridModeLaysOutFiveColumnsAndIsRefusedWithoutCells) {
  NamedCells selector(1, 12);
  selector.OpenPopup(ShortPoint{100, 200}, ShortPoint{120, 236});
  ASSERT_NE(selector.list, nullptr);
  EXPECT_EQ(selector.SetMode(kDropDownGridMode), kDropDownGridMode);
  EXPECT_EQ(selector.list->dataBounds.right, 5);
  EXPECT_EQ(selector.list->dataBounds.bottom, 4);  // the visible rows outnumber the 3 the cells need
  EXPECT_EQ(selector.list->cellSize.h, 35);
  EXPECT_EQ(selector.view.bottom, 4 * 35 + 4);
  EXPECT_EQ(shown_at().bottom - shown_at().top, selector.view.bottom + 5);
  // The grid's cell under a point: second row, third column.
  EXPECT_EQ(selector.CellAtPoint(ShortPoint{4 + 35 + 10, 4 + 2 * 35 + 10}), 7);
  EXPECT_EQ(selector.SetMode(7), 0);
  EXPECT_EQ(selector.display_mode, kDropDownGridMode);
  NamedCells empty(1, 0);
  empty.OpenPopup(ShortPoint{100, 200}, ShortPoint{120, 236});
  ASSERT_NE(empty.list, nullptr);
  EXPECT_EQ(empty.SetMode(kDropDownGridMode), kDropDownListMode);
  EXPECT_EQ(empty.display_mode, kDropDownListMode);
}

TEST_F(DropDownPopup, ASelectedGridCellIsFramedWhereAListRowIsFilled) {
  NamedCells selector(1, 2, true);
  selector.OpenPopup(ShortPoint{100, 200}, ShortPoint{120, 236});
  ASSERT_NE(selector.list, nullptr);
  const uint32_t highlight = highlight_color_packed();
  tbx_set_current_port(&popup_->port);
  const ShortRect row{4, 4, 25, 179};
  selector.DrawCell(true, row, ShortPoint{0, 0});
  EXPECT_EQ(testkit::port_pixel(desktop_, popup_, 170, 6), highlight);  // filled to the right
  EXPECT_EQ(testkit::port_pixel(desktop_, popup_, 12, 12), 0xFF0000u);  // the thumbnail
  selector.SetMode(kDropDownGridMode);
  tbx_set_current_port(&popup_->port);
  const ShortRect cell{4, 4, 39, 39};
  selector.DrawCell(true, cell, ShortPoint{0, 0});
  EXPECT_EQ(testkit::port_pixel(desktop_, popup_, 5, 5), highlight);  // the frame
  EXPECT_EQ(testkit::port_pixel(desktop_, popup_, 36, 37), 0xFFFFFFu);  // white inside, not filled
  // A place past the cells is erased, with no grid frame.
  const ShortRect past{4, 74, 39, 109};
  selector.DrawCell(false, past, ShortPoint{0, 2});
  EXPECT_EQ(testkit::port_pixel(desktop_, popup_, 74, 4), 0xFFFFFFu);
}

TEST_F(DropDownPopup, DeactivationFreesTheListAndClosesTheControl) {
  NamedCells selector(1, 3);
  selector.OpenPopup(ShortPoint{100, 200}, ShortPoint{120, 236});
  ASSERT_NE(selector.list, nullptr);
  TbxEventRecord off{};
  off.what = kTbxActivateEvent;
  off.modifiers = 0;
  selector.Activate(&off);
  EXPECT_EQ(selector.list, nullptr);
  EXPECT_FALSE(selector.open);
  // Opening again makes a new list.
  selector.OpenPopup(ShortPoint{100, 200}, ShortPoint{120, 236});
  EXPECT_NE(selector.list, nullptr);
}

TEST_F(DropDownPopup, ACellsNameShowsAsAHelpTagOnlyOverACell) {
  NamedCells selector(1, 3);
  selector.SetCellLabelByName("Cell 2", "Second");
  selector.OpenPopup(ShortPoint{100, 200}, ShortPoint{120, 236});
  ASSERT_NE(selector.list, nullptr);
  EXPECT_EQ(selector.ShowCellTooltip(ShortPoint{static_cast<int16_t>(4 + 5 * 21 + 3), 40}), nullptr);
  TbxWindowRecord* tag = selector.ShowCellTooltip(ShortPoint{static_cast<int16_t>(4 + 21 + 3), 40});
  ASSERT_NE(tag, nullptr);
  tbx_dispose_window(tag);
}

}  // namespace

namespace {

// The pop-up window is shared and opened from palette clicks, whose drawing may leave a clip of
// their own on its port: the pop-up still draws every row and clears what the last list showed.
TEST_F(DropDownPopup, AListOpenedAfterAnotherDrawsAllItsRowsAndNoneOfTheOthers) {
  NamedCells long_list(1, 15, true);
  long_list.OpenPopup(ShortPoint{100, 200}, ShortPoint{120, 236});
  ASSERT_NE(long_list.list, nullptr);
  const auto row_middle = [](int row) { return static_cast<int16_t>(4 + row * 21 + 10); };
  EXPECT_EQ(testkit::port_pixel(desktop_, popup_, 12, row_middle(10)), 0xFF0000u);
  TbxEventRecord off{};
  off.what = kTbxActivateEvent;
  off.modifiers = 0;
  long_list.Activate(&off);
  {
    PortScope left_behind(&popup_->port);
    const ShortRect palette_strip{0, 0, 44, 500};
    tbx_clip_rect(&palette_strip);
  }
  NamedCells short_list(1, 4, true);
  short_list.OpenPopup(ShortPoint{100, 200}, ShortPoint{120, 236});
  ASSERT_NE(short_list.list, nullptr);
  EXPECT_EQ(testkit::port_pixel(desktop_, popup_, 12, row_middle(3)), 0xFF0000u);
  EXPECT_NE(testkit::port_pixel(desktop_, popup_, 12, row_middle(10)), 0xFF0000u);
}

}  // namespace
