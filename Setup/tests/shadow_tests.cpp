/*
 * Checks the shadow window that accompanies the dialog: its position, visibility, enabled state,
 * opacity and image. The fixture creates a plain popup as owner, and the tests then move, hide or
 * disable that popup and look at the shadow. The shadow's state is shared by the whole process
 * through dialog_shadow(), so it is reset after each test. None of the image files exist, which
 * the shadow must tolerate.
 */
#include <gtest/gtest.h>

#include "desktop.h"
#include "dialog_shadow.h"
#include "setup_fixture.h"

namespace {

// Members are built in order and destroyed in reverse, so the desktop is there before any window
// and outlives the medium folder.
class Shadow : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(register_shadow_class());
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.lpszClassName = L"ShadowOwner";
    RegisterClassW(&wc);
    dialog = CreateWindowExW(0, L"ShadowOwner", L"", WS_POPUP | WS_VISIBLE, 100, 80, 300, 200, nullptr, nullptr,
                             nullptr, nullptr);
  }
  void TearDown() override {
    // The windows have to go before their classes, since a class still in use cannot be
    // unregistered. The shared state is reset last, so that no opacity, offset or image name
    // reaches the next test.
    DestroyWindow(dialog);
    UnregisterClassW(L"ShadowOwner", nullptr);
    release_shadow_class();
    dialog_shadow() = DialogShadow();
  }
  RECT shadow_rect() const {
    RECT r{};
    GetWindowRect(dialog_shadow().shadow, &r);
    return r;
  }
  plat::test::Desktop desktop;
  setup_test::MediumFolder medium;
  HWND dialog = nullptr;
};

}  // namespace

TEST_F(Shadow, WithoutAWindowNothingIsSet) {
  // Answers 1 while no shadow window exists, against 0 once there is one.
  EXPECT_EQ(1, set_shadow_image(100, 1, 1, L"/none.png"));
  sync_shadow_position(true);  // no owner, no window: nothing happens
}

TEST_F(Shadow, FollowsTheDialogAtItsOffsetsAndHidesAndDisablesWithIt) {
  ASSERT_TRUE(create_shadow_window(dialog));
  EXPECT_TRUE(create_shadow_window(dialog));  // one per process
  // Opacity is limited to 0 to 255: 300 becomes 255 and -4 becomes 0. The missing image does not
  // make the call fail.
  EXPECT_EQ(0, set_shadow_image(300, -5, 12, utf8_to_w(medium.root() + "/missing.png")));
  EXPECT_EQ(255, dialog_shadow().opacity);
  EXPECT_EQ(0, set_shadow_image(-4, -5, 12, utf8_to_w(medium.root() + "/missing.png")));
  EXPECT_EQ(0, dialog_shadow().opacity);
  dialog_shadow().follow = true;
  sync_shadow_position(true);
  EXPECT_TRUE(IsWindowVisible(dialog_shadow().shadow));
  // The dialog stands at (100, 80) and the offsets are -5 and 12, giving 95 and 92.
  EXPECT_EQ(95, shadow_rect().left);  // above and left of the dialog with negative offsets
  EXPECT_EQ(92, shadow_rect().top);

  // No sync call follows: moving the dialog is enough to bring the shadow along, to 200 - 5 = 195
  // and 150 + 12 = 162. Hiding and disabling below work the same way.
  SetWindowPos(dialog, nullptr, 200, 150, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  EXPECT_EQ(195, shadow_rect().left);
  EXPECT_EQ(162, shadow_rect().top);

  ShowWindow(dialog, SW_HIDE);
  EXPECT_FALSE(IsWindowVisible(dialog_shadow().shadow));
  ShowWindow(dialog, SW_SHOW);
  EXPECT_TRUE(IsWindowVisible(dialog_shadow().shadow));

  EnableWindow(dialog, FALSE);
  EXPECT_FALSE(IsWindowEnabled(dialog_shadow().shadow));
  EnableWindow(dialog, TRUE);
  EXPECT_TRUE(IsWindowEnabled(dialog_shadow().shadow));

  // While the dialog is dragged the shadow does not follow: a move hides it.
  dialog_shadow().follow = false;
  SetWindowPos(dialog, nullptr, 10, 10, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  EXPECT_FALSE(IsWindowVisible(dialog_shadow().shadow));
}

TEST_F(Shadow, TheFirstImageNamedStays) {
  ASSERT_TRUE(create_shadow_window(dialog));
  const std::wstring first = utf8_to_w(medium.root() + "/first.png");
  set_shadow_image(200, 0, 0, first);
  EXPECT_EQ(first, dialog_shadow().image_file);
  // The name of the first image is kept even though its file does not exist, so a second one is
  // refused.
  EXPECT_FALSE(load_shadow_bitmap(utf8_to_w(medium.root() + "/second.png")));
  set_shadow_image(100, 3, 4, utf8_to_w(medium.root() + "/second.png"));
  EXPECT_EQ(first, dialog_shadow().image_file);
  // Only the image is fixed by the first call; a later call still changes the opacity.
  EXPECT_EQ(100, dialog_shadow().opacity);
}
