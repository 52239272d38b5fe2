#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "palettes/CDropDownListControl.h"
#include "preferences_file.h"
#include "tbx_memory.h"
#include "tbx_resource.h"
#include "win32_user.h"

namespace {

// A selector of named cells without pictures.
class NamedCells : public CDropDownListControl {
 public:
  explicit NamedCells(int16_t layout_id, int n = 3) {
    settings_id = layout_id;
    for (int i = 0; i < n; ++i) {
      auto* cell = new CellInfo();
      const std::string name = "Cell " + std::to_string(i + 1);
      cell->name[0] = static_cast<unsigned char>(name.size());
      std::memcpy(cell->name + 1, name.data(), name.size());
      cells.push_back(cell);
    }
    cell_count = n;
    ComputeLayout();
  }
};

std::string text_of(const unsigned char* p) { return p ? std::string(reinterpret_cast<const char*>(p + 1), p[0]) : "(null)"; }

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
  EXPECT_EQ(text_of(selector.GetCellName(7)), "");
  EXPECT_EQ(selector.GetCellLabel(7), nullptr);
}

TEST(DropDownLists, AStoredLayoutComesBackAndAnUnknownModeChangesNothing) {
  PreferencesFile preferences("drop_down_layout");
  ASSERT_GT(preferences.ref(), 0);
  const int16_t bar = static_cast<int16_t>(GetSystemMetrics(SM_CXVSCROLL));
  {
    NamedCells selector(9);
    EXPECT_FALSE(selector.ApplyLayout(CDropDownListControl::StoredLayout{4, ShortRect{4, 4, 100, 100}}));
    // Mode 3, kept from an older layout, is laid out as the grid.
    ASSERT_TRUE(selector.ApplyLayout(CDropDownListControl::StoredLayout{3, ShortRect{4, 4, 144, 179}}));
    EXPECT_EQ(selector.display_mode, 3);
    EXPECT_EQ(selector.layout.columns, 5);
    EXPECT_EQ(selector.layout.rows, 4);
    EXPECT_EQ(selector.layout.cell_width, 35);
    EXPECT_EQ(selector.layout.mode_button.left, 179 + bar + 2);
    EXPECT_EQ(selector.layout.mode_button.bottom, 15);
    EXPECT_EQ(selector.layout.grow_box.top, 134);
    EXPECT_EQ(selector.layout.grow_box.right, 179 + bar + 18);
  }
  // The next selector of that id finds it in the settings file.
  NamedCells again(9);
  EXPECT_EQ(again.display_mode, 3);
  EXPECT_EQ(again.layout.list_area.bottom, 144);
  EXPECT_EQ(again.layout.list_area.right, 179);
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

}  // namespace
