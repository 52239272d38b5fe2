// The Customize Workspace dialog's widgets and the rows its list draws: the icon buttons' hover
// and press rules, the preview area's click that steps the preview mode, and the items'
// visibility boxes.
#include <gtest/gtest.h>

#include "app/dialogs/dialog_items.h"
#include "app/graphics/interface_drawing.h"
#include "content/workspace/CWSMRootElement.h"
#include "content/workspace/portfolio_elements.h"
#include "content/workspace/workspace_dialog_widgets.h"
#include "desktop.h"
#include "port_pixels.h"
#include "tbx_dialog.h"
#include "tbx_file_sandbox.h"
#include "tbx_paint.h"
#include "tbx_port.h"
#include "tbx_resource.h"
#include "tbx_theme.h"
#include "tbx_window.h"

namespace {

constexpr uint32_t kWhite = 0xFFFFFF, kBlack = 0;

// The widgets placed on a plain window as the dialog would place them on its items.
template <class Widget>
class Placed : public Widget {
 public:
  using Widget::Widget;
  void Place(ShortRect bounds, int16_t item) {
    this->bounds_ = bounds;
    this->item_ = item;
  }
};
using Button = Placed<CWSMIconButton>;
using Preview = Placed<CWSMPreviewArea>;

class WorkspaceDialogWidgets : public ::testing::Test {
 protected:
  void SetUp() override {
    ShortRect bounds{0, 0, 120, 200};
    window_ = tbx_new_window(&bounds, reinterpret_cast<const unsigned char*>("\x01W"), true, kTbxPopupProc, kTbxInFront,
                             false, 0);
    ASSERT_NE(window_, nullptr);
    tbx_set_current_port(&window_->port);
  }
  void TearDown() override {
    CWSMIconButton::ClearHover();
    CWSMIconButton::ClearPressed();
    tbx_dispose_window(window_);
    tbx_set_current_port(nullptr);
  }
  uint32_t pixel(int h, int v) { return testkit::port_pixel(desktop_, window_, h, v); }

  plat::test::Desktop desktop_;
  TbxWindowRecord* window_ = nullptr;
};

TEST_F(WorkspaceDialogWidgets, AButtonIsHotUnderTheMouseAndReportsOnlyAPressReleasedInside) {
  Button add(790, 16), remove(791, 16);
  add.Place(ShortRect{10, 10, 34, 34}, 7);
  remove.Place(ShortRect{10, 40, 34, 64}, 8);
  EXPECT_EQ(add.FaceState(), kTbxThemeNormal);
  EXPECT_FALSE(add.TrackMouse(ShortPoint{50, 20}));
  EXPECT_TRUE(add.TrackMouse(ShortPoint{20, 20}));
  EXPECT_EQ(CWSMIconButton::HotButton(), &add);
  EXPECT_EQ(add.FaceState(), kTbxThemeHot);
  // Moving onto the other button takes the hover from the first.
  EXPECT_TRUE(remove.TrackMouse(ShortPoint{20, 50}));
  EXPECT_EQ(CWSMIconButton::HotButton(), &remove);
  EXPECT_EQ(add.FaceState(), kTbxThemeNormal);

  EXPECT_FALSE(add.MouseDown(ShortPoint{5, 5}));
  EXPECT_TRUE(add.MouseDown(ShortPoint{20, 20}));
  EXPECT_EQ(CWSMIconButton::PressedButton(), &add);
  int16_t item = 0;
  // Released outside: nothing reported, the press still recorded.
  EXPECT_FALSE(add.MouseUp(ShortPoint{100, 100}, &item));
  EXPECT_EQ(CWSMIconButton::PressedButton(), &add);
  // Released over the other button: that one was not pressed.
  EXPECT_FALSE(remove.MouseUp(ShortPoint{20, 50}, &item));
  EXPECT_EQ(item, 0);
  EXPECT_TRUE(add.MouseUp(ShortPoint{20, 20}, &item));
  EXPECT_EQ(item, 7);
  EXPECT_EQ(CWSMIconButton::PressedButton(), nullptr);

  CWSMIconButton::ClearHover();
  EXPECT_EQ(CWSMIconButton::HotButton(), nullptr);
  EXPECT_EQ(remove.FaceState(), kTbxThemeNormal);
}

TEST_F(WorkspaceDialogWidgets, ADisabledButtonDrawsDisabledWhateverTheMouseDoes) {
  Button button(791, 16);
  button.Place(ShortRect{10, 10, 34, 34}, 8);
  button.SetEnabled(false);
  EXPECT_FALSE(button.Enabled());
  EXPECT_TRUE(button.TrackMouse(ShortPoint{20, 20}));
  EXPECT_EQ(button.FaceState(), kTbxThemeDisabled);
  EXPECT_TRUE(button.MouseDown(ShortPoint{20, 20}));
  EXPECT_EQ(button.FaceState(), kTbxThemeDisabled);
  button.SetEnabled(true);
  EXPECT_EQ(button.FaceState(), kTbxThemeHot);
  // Without an icon resource there is nothing to give back, twice over.
  button.ReleaseResources();
  button.ReleaseResources();
  EXPECT_EQ(button.Icon(), nullptr);
}

// With one workspace left the delete button does nothing: its sign is drawn grey, not black, so
// that it does not look as if it could be pressed.
TEST_F(WorkspaceDialogWidgets, ADisabledButtonShowsItsIconDimmed) {
  const int16_t file = tbxtest::open_resource_file_copy("widgets-", "workspaces.rsr", BRISAL_WORKSPACE_FIXTURE, 1);
  ASSERT_GE(file, 0);
  TbxDialogPtr dialog = tbx_new_dialog(122, nullptr, kTbxInFront);
  ASSERT_NE(dialog, nullptr);
  tbx_show_window(dialog);
  tbx_set_current_port(&dialog->port);
  CWSMIconButton button(791, 16);
  button.Install(dialog, 13, nullptr);
  ASSERT_NE(button.Icon(), nullptr);
  ShortRect bounds{};
  int16_t kind = 0;
  void* handle = nullptr;
  get_dialog_item(dialog, 13, &kind, &handle, &bounds);
  const int h = (bounds.left + bounds.right) / 2, v = (bounds.top + bounds.bottom) / 2;
  button.Draw();
  EXPECT_EQ(testkit::port_pixel(desktop_, dialog, h, v), kBlack);
  button.SetEnabled(false);
  EXPECT_EQ(testkit::port_pixel(desktop_, dialog, h, v), 0x808080u);
  // The port draws in black again afterwards.
  EXPECT_EQ(tbx::rgb_of(dialog->port.rgbFgColor), kBlack);
  button.SetEnabled(true);
  EXPECT_EQ(testkit::port_pixel(desktop_, dialog, h, v), kBlack);
  button.ReleaseIcon();
  tbx_set_current_port(&window_->port);
  tbx_free_dialog(dialog);
  tbx_close_resource_file(file);
}

TEST_F(WorkspaceDialogWidgets, TheEmptyPreviewIsAWhiteFieldInABlackFrame) {
  Preview area;
  area.Place(ShortRect{20, 20, 80, 100}, 9);
  ShortRect all{0, 0, 120, 200};
  paint_rect_packed(nullptr, &all, 0x00FF00);
  area.Draw();
  EXPECT_EQ(pixel(20, 20), kBlack);
  EXPECT_EQ(pixel(99, 79), kBlack);
  EXPECT_EQ(pixel(60, 50), kWhite);
  EXPECT_EQ(pixel(19, 19), 0x00FF00u);
  EXPECT_EQ(pixel(100, 80), 0x00FF00u);
}

TEST_F(WorkspaceDialogWidgets, AClickIntoThePreviewStepsTheElementsPreviewModeRound) {
  Preview area;
  area.Place(ShortRect{20, 20, 80, 100}, 9);
  CWSMImage image("Sky", true);
  area.SetElement(&image);
  const ShortPoint inside{50, 50}, outside{5, 5};
  for (uint32_t expected : {1u, 2u, 0u}) {
    EXPECT_TRUE(area.MouseDown(inside));
    EXPECT_TRUE(area.MouseUp(inside, nullptr));
    EXPECT_EQ(image.PreviewMode(), expected);
  }
  // A press outside, or a press carried outside, does not step it.
  EXPECT_FALSE(area.MouseDown(outside));
  EXPECT_FALSE(area.MouseUp(inside, nullptr));
  EXPECT_TRUE(area.MouseDown(inside));
  EXPECT_TRUE(area.MouseDown(outside));  // still pressed while held outside
  EXPECT_FALSE(area.MouseUp(outside, nullptr));
  EXPECT_EQ(image.PreviewMode(), 0u);
  // The element drawn is the one set; none shows the empty field again.
  area.Draw();
  EXPECT_EQ(pixel(60, 50), kWhite);
  area.SetElement(nullptr);
  EXPECT_TRUE(area.MouseDown(inside));
  EXPECT_TRUE(area.MouseUp(inside, nullptr));
}

TEST_F(WorkspaceDialogWidgets, AnItemsVisibilityBoxAtTheRowsRightEndShowsAndHidesIt) {
  CWSMImage image("Sky", true);
  const ShortRect row{0, 0, 21, 150};
  EXPECT_FALSE(image.ClickRow(ShortPoint{10, 128}, row, 0, &window_->port));
  EXPECT_TRUE(image.IsVisible());
  EXPECT_FALSE(image.IsHighlighted());
  EXPECT_TRUE(image.ClickRow(ShortPoint{10, 129}, row, 0, &window_->port));
  EXPECT_FALSE(image.IsVisible());
  EXPECT_TRUE(image.IsHighlighted());  // the toggled row is redrawn highlighted
  EXPECT_EQ(pixel(20, 10), highlight_color_packed() & 0xFFFFFF);
  EXPECT_TRUE(image.ClickRow(ShortPoint{20, 149}, row, 0, &window_->port));
  EXPECT_TRUE(image.IsVisible());
  image.DrawRow(row, false, &window_->port);
  EXPECT_FALSE(image.IsHighlighted());
  EXPECT_EQ(pixel(20, 10), kWhite);
}

TEST(WorkspaceTreeRows, GroupsShowTheirChildrenInTheTreeAndItemsAreTheReorderableRows) {
  CWSMRootElement root;
  EXPECT_TRUE(root.ShowsChildrenInTree());
  CWSMElement* portfolios = root.Find("portfolios", "");
  ASSERT_NE(portfolios, nullptr);
  EXPECT_TRUE(portfolios->ShowsChildrenInTree());
  EXPECT_FALSE(portfolios->CanReorder());
  EXPECT_EQ(portfolios->GetRowHeight(), 21);
  for (const char* tag : {"imageportfolio", "selectionportfolio"}) {
    CWSMElement* portfolio = root.Find(tag, "");
    ASSERT_NE(portfolio, nullptr) << tag;
    EXPECT_FALSE(portfolio->ShowsChildrenInTree()) << tag;
    EXPECT_EQ(portfolio->GetRowHeight(), 35) << tag;
  }
  CWSMImage image("Sky", true);
  EXPECT_TRUE(image.CanReorder());
  EXPECT_EQ(image.GetTag(), "image");
  CWSMElementStub stub("image", "Images", "Gone", -1, -1);
  EXPECT_FALSE(stub.CanReorder());
  EXPECT_EQ(stub.GetRowHeight(), 0);
}

}  // namespace
