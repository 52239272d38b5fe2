// Classic palettes: pages shown by their selector, a palette control's value, their windows
// (floating, child, docked and following the main frame) and the modal state.
#include <gtest/gtest.h>

#include "commands/control_binding.h"
#include "control_fixture.h"
#include "Framework/DataSource.h"
#include "Framework/SharedNames.h"
#include "Framework/Win/Palette.h"

namespace fwtest {
namespace {

class Palettes : public WinControlTest {
 protected:
  // The factory's object goes into owned before it is set up, so a failing test still frees it.
  // The default size is applied ahead of Bind(). The returned pointer is only borrowed: it is null
  // if the object is no Win::Palette, and dangles after TearDown().
  Win::Palette* palette(AttributeMap attributes) {
    IFrameworkObject* made = ItemFactory::Instance()->CreateItem("palette", nullptr, attributes);
    owned.emplace_back(made);
    made->ApplyDefaultSize();
    made->Bind();
    return dynamic_cast<Win::Palette*>(made);
  }
  // The palettes must go before the base class takes down what their windows rest on; left to the
  // destructor, they would outlive it.
  void TearDown() override {
    owned.clear();
    WinControlTest::TearDown();
  }
  std::vector<std::unique_ptr<IFrameworkObject>> owned;
};

TEST_F(Palettes, PagesOnOneSelectorShowOneAtATime) {
  DataSource<short> page("palette-tests-page", 3, false);
  Win::Palette* three = palette({{"command-id", "3"}, {"data-source", "palette-tests-page"}});
  // The id is read as a leading number: the space before the 4 and the x after it are skipped,
  // which gives 4.
  Win::Palette* four = palette({{"command-id", " 4x"}, {"data-source", "palette-tests-page"}});
  ASSERT_TRUE(three && four);
  EXPECT_EQ(four->commandId, 4);
  EXPECT_TRUE(three->IsShown() && IsWindowVisible(three->GetHandle()));
  EXPECT_FALSE(four->IsShown() || IsWindowVisible(four->GetHandle()));
  // Setting the selector is enough to swap the pages; no notice or layout call comes between.
  page.SetValue(4);
  EXPECT_FALSE(IsWindowVisible(three->GetHandle()));
  EXPECT_TRUE(IsWindowVisible(four->GetHandle()));
  EXPECT_EQ(three->width, 48);
  EXPECT_EQ(three->height, 44);
  // 40000 is above 32767, the largest short, so the id becomes -1 and is not wrapped. "True" with
  // a capital does not count as true.
  Win::Palette* unread = palette({{"command-id", "40000"}, {"child", "True"}});
  EXPECT_EQ(unread->commandId, -1);
  EXPECT_FALSE(unread->isChild);
}

TEST_F(Palettes, APaletteControlsValueShowsItsPage) {
  Win::Palette* page = palette({{"command-id", "2"}, {"update-category", "4-Point Tiling"}});
  ASSERT_NE(page, nullptr);
  EXPECT_FALSE(IsWindowVisible(page->GetHandle()));  // the control starts at 0
  // This page has no data-source. It follows the bound control's value instead: 2 equals its
  // command-id and shows it, 1 hides it again.
  set_bound_controls_short(0, 2, true);
  EXPECT_TRUE(IsWindowVisible(page->GetHandle()));
  set_bound_controls_short(0, 1, true);
  EXPECT_FALSE(IsWindowVisible(page->GetHandle()));
}

TEST_F(Palettes, AttachedPalettesAreChildrenOfTheMainFrameAndDockedOnesFollowIt) {
  Win::Palette* floating = palette({{"width", "100"}, {"height", "80"}});
  EXPECT_FALSE(GetWindowLongW(floating->GetHandle(), GWL_STYLE) & WS_CHILD);
  EXPECT_TRUE(GetWindowLongW(floating->GetHandle(), GWL_EXSTYLE) & WS_EX_TOOLWINDOW);
  ObjectRect client;
  floating->GetClientBounds(client);
  EXPECT_LT(client.height, 80);  // the caption and frame take their share
  Win::Palette* docked = palette({{"dock", "top"}, {"height", "30"}});
  EXPECT_EQ(GetParent(docked->GetHandle()), main_frame);
  EXPECT_TRUE(GetWindowLongW(docked->GetHandle(), GWL_STYLE) & WS_CHILD);
  SetWindowPos(main_frame, nullptr, 0, 0, 300, 200, SWP_NOMOVE | SWP_NOZORDER);
  // Resizing the frame is followed by a notice sent by hand. The docked width must then equal the
  // frame's client width, not the 300 of its outer size.
  docked->Notify(kMainFrameResize);
  RECT frame{};
  ::GetClientRect(main_frame, &frame);
  EXPECT_EQ(docked->width, frame.right - frame.left);
  Win::Palette* left = palette({{"dock", "left"}});
  EXPECT_EQ(left->padLeft, 1);
  docked->Notify(kShowModal);
  EXPECT_FALSE(IsWindowEnabled(docked->GetHandle()));
  docked->Notify(kCloseModal);
  EXPECT_TRUE(IsWindowEnabled(docked->GetHandle()));
}

}  // namespace
}  // namespace fwtest
