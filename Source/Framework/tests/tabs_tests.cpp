// The category tabs: filled from the brush library's category selector, selected from their
// 16-bit source, naming their categories in tooltips, and handing a clicked tab to the selector.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "brushes/selectors/brush_category_selector.h"
#include "control_fixture.h"
#include "Framework/DataSource.h"
#include "Framework/Win/Tabs.h"
#include "gdiplus.h"
#include "image_list.h"
#include "palettes/NativePicture.h"
#include "win32_comctl.h"

namespace fwtest {
namespace {

// A selector with the test's categories; it records what a change applied.
class TestCategories : public CBrushCategorySelector {
 public:
  // Each name is stored with its length in the first byte and no terminator is written, so "Pens &
  // Inks" gets 11 in name[0]. The names must stay under 256 bytes for the length to fit.
  TestCategories(int count, int side, bool pictures) {
    for (int i = 0; i < count; ++i) {
      auto* cell = new CBrushCellInfo();
      const std::string name = i == 1 ? "Pens & Inks" : "Category " + std::to_string(i);
      cell->name[0] = static_cast<unsigned char>(name.size());
      std::memcpy(cell->name + 1, name.data(), name.size());
      if (pictures) {
        Gdiplus::Bitmap bitmap(side, side, Gdiplus::PixelFormat32bppARGB);
        cell->native_picture = new NativePicture(&bitmap);
      }
      cells.push_back(cell);
    }
    cell_count = count;
    // With more than two categories the third is current, otherwise -1 stands for none: a count of
    // 12 gives 2, a count of 0 gives -1.
    selected_index = count > 2 ? 2 : -1;
  }
  // The flag is read while the change is being applied, because it is back at 0 by the time the
  // notification returns.
  void ApplySelection() override { applied.push_back({selected_index, category_change_from_tabs}); }
  // Loading does nothing, so the cells made in the constructor stay as they are.
  void LoadCells() override {}
  std::vector<std::pair<int32_t, uint8_t>> applied;  // the selection and the tabs' flag
};

class CategoryTabs : public WinControlTest {
 protected:
  // The slot owns the selector, so the one it held is deleted before the new one goes in. Call
  // this before Make, since the tabs are filled from the slot when they are created.
  void Use(TestCategories* categories) {
    delete brush_category_selector_slot();
    brush_category_selector_slot() = categories;
  }
  void TearDown() override {
    delete brush_category_selector_slot();
    // The slot outlives the fixture. Left pointing at the deleted selector, it would make the next
    // Use delete it a second time.
    brush_category_selector_slot() = nullptr;
    WinControlTest::TearDown();
  }
  Win::Tabs* Make() { return make<Win::Tabs>("tabs", {{"width", "300"}, {"height", "40"}}); }
  // Gives the side of the control's images, or -1 if they are not square, so one comparison checks
  // both dimensions.
  static int image_side(HWND tabs) {
    int cx = 0, cy = 0;
    ImageList_GetIconSize(reinterpret_cast<HIMAGELIST>(SendMessageA(tabs, TCM_GETIMAGELIST, 0, 0)), &cx, &cy);
    return cx == cy ? cx : -1;
  }
  // Plays the part of the control reporting to its host. SendMessageA returns only after the host
  // has handled it, so the header can live on the stack.
  static LRESULT notify(HWND host, HWND tabs, UINT code, UINT_PTR id = 0) {
    NMHDR header{tabs, id, code};
    return SendMessageA(host, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&header));
  }
};

TEST_F(CategoryTabs, OneImageTabPerCategoryWithTheCurrentOneSelected) {
  auto* categories = new TestCategories(12, 24, true);
  Use(categories);
  Win::Tabs* tabs = Make();
  ASSERT_NE(tabs, nullptr);
  HWND control = tabs->GetControlHandle();
  ASSERT_NE(control, nullptr);
  EXPECT_EQ(GetParent(control), tabs->GetHandle());
  EXPECT_EQ(SendMessageA(control, TCM_GETITEMCOUNT, 0, 0), 12);
  EXPECT_EQ(SendMessageA(control, TCM_GETCURSEL, 0, 0), 2);
  EXPECT_EQ(image_side(control), 24);
  TCITEMA item{};
  item.mask = TCIF_IMAGE;
  ASSERT_TRUE(SendMessageA(control, TCM_GETITEMA, 7, reinterpret_cast<LPARAM>(&item)));
  EXPECT_EQ(item.iImage, 7);
  EXPECT_EQ(ImageList_GetImageCount(reinterpret_cast<HIMAGELIST>(SendMessageA(control, TCM_GETIMAGELIST, 0, 0))), 12);
}

// No category means no picture to take a size from. The requested side of 24 is never used, and
// the image list falls back to 30.
TEST_F(CategoryTabs, WithoutCategoriesTheTabsStayEmptyAtThirtyPixels) {
  Use(new TestCategories(0, 24, true));
  Win::Tabs* tabs = Make();
  ASSERT_NE(tabs, nullptr);
  EXPECT_EQ(SendMessageA(tabs->GetControlHandle(), TCM_GETITEMCOUNT, 0, 0), 0);
  EXPECT_EQ(image_side(tabs->GetControlHandle()), 30);
}

TEST_F(CategoryTabs, TheSourceSelectsATabUncheckedAndOtherSourcesAreIgnored) {
  Use(new TestCategories(5, 16, false));
  Win::Tabs* tabs = Make();
  ASSERT_NE(tabs, nullptr);
  HWND control = tabs->GetControlHandle();
  // Categories without pictures still get an image each.
  EXPECT_EQ(ImageList_GetImageCount(reinterpret_cast<HIMAGELIST>(SendMessageA(control, TCM_GETIMAGELIST, 0, 0))), 5);
  DataSource<short> index("tab", 3, false);
  tabs->DataChanged(&index);
  EXPECT_EQ(SendMessageA(control, TCM_GETCURSEL, 0, 0), 3);
  // A source of another type must leave the selection at 3.
  DataSource<bool> flag(true);
  tabs->DataChanged(&flag);
  EXPECT_EQ(SendMessageA(control, TCM_GETCURSEL, 0, 0), 3);
  // -1 is a valid value for the source and clears the selection.
  index.SetValue(-1);
  tabs->DataChanged(&index);
  EXPECT_EQ(SendMessageA(control, TCM_GETCURSEL, 0, 0), -1);
  // Setting the selection tells the brush library nothing.
  EXPECT_TRUE(static_cast<TestCategories*>(brush_category_selector_slot())->applied.empty());
}

TEST_F(CategoryTabs, AChangedTabGoesToTheSelectorAndTooltipsNameTheCategory) {
  auto* categories = new TestCategories(4, 16, true);
  Use(categories);
  Win::Tabs* tabs = Make();
  ASSERT_NE(tabs, nullptr);
  HWND control = tabs->GetControlHandle(), host = tabs->GetHandle();
  // The tab already selected: nothing reaches the library.
  notify(host, control, TCN_SELCHANGE);
  EXPECT_TRUE(categories->applied.empty());
  // TCM_SETCURSEL sends no TCN_SELCHANGE itself. The control now stands at 1 while the selector
  // still holds 2, and the notification sent by hand makes the host compare them.
  SendMessageA(control, TCM_SETCURSEL, 1, 0);
  notify(host, control, TCN_SELCHANGE);
  ASSERT_EQ(categories->applied.size(), 1u);
  // The pair is the new index 1 with the flag at 1. The flag is raised just for the call and is
  // down again on the next line.
  EXPECT_EQ(categories->applied[0], (std::pair<int32_t, uint8_t>{1, 1}));
  EXPECT_EQ(category_change_from_tabs, 0);

  NMTTDISPINFOA info{};
  info.hdr = NMHDR{control, 1, TTN_GETDISPINFOA};
  // With a non-null hinst a tooltip may treat lpszText as a string resource, so the handler has to
  // clear it. Starting from 1 shows that it does.
  info.hinst = reinterpret_cast<HINSTANCE>(1);
  SendMessageA(host, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&info));
  EXPECT_EQ(std::string(info.lpszText), "Pens & Inks");
  EXPECT_EQ(info.hinst, nullptr);
  info = NMTTDISPINFOA{};
  // Tab 9 is beyond the four categories. The handler still has to point lpszText at the
  // structure's own buffer and leave it empty, as the cleared structure starts with a null
  // pointer.
  info.hdr = NMHDR{control, 9, TTN_GETDISPINFOA};
  SendMessageA(host, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&info));
  EXPECT_EQ(info.lpszText, info.szText);
  EXPECT_EQ(std::string(info.szText), "");
  HWND tips = reinterpret_cast<HWND>(SendMessageA(control, TCM_GETTOOLTIPS, 0, 0));
  ASSERT_NE(tips, nullptr);
  // Without this style the tooltip would take the ampersand in "Pens & Inks" for a prefix and not
  // show it.
  EXPECT_TRUE(GetWindowLongA(tips, GWL_STYLE) & TTS_NOPREFIX);
}

TEST_F(CategoryTabs, ARelayoutKeepsTheSizeAndFillsTheTabsOnlyOnce) {
  auto* categories = new TestCategories(3, 16, true);
  Use(categories);
  Win::Tabs* tabs = make<Win::Tabs>("tabs", {{"x", "20"}, {"y", "10"}, {"width", "300"}, {"height", "40"}});
  ASSERT_NE(tabs, nullptr);
  tabs->Relayout();
  ObjectRect r;
  tabs->GetBounds(r);
  EXPECT_EQ(r.x, 20);
  EXPECT_EQ(r.y, 10);
  EXPECT_EQ(r.width, 300);
  EXPECT_EQ(r.height, 40);
  // Categories the library gains later do not change the tabs.
  categories->cells.push_back(new CBrushCellInfo());
  // The vector and the count grow together, so a second fill would show up as four tabs instead of
  // three.
  categories->cell_count = 4;
  tabs->Relayout();
  EXPECT_EQ(SendMessageA(tabs->GetControlHandle(), TCM_GETITEMCOUNT, 0, 0), 3);
}

}  // namespace
}  // namespace fwtest
