/*
 * Checks that a dialog's screen position passes to the next dialog through the shared
 * remembered_dialog_origin. Remembering stores the origin of a live dialog or, given none, of a
 * measured template; restoring moves a dialog to the stored point. The fixture zeroes that global
 * before each test because it outlives the dialogs.
 */
#include <gtest/gtest.h>

#include "app/dialogs/dialog_position.h"
#include "shell_test_fixture.h"
#include "tbx_dialog.h"
#include "tbx_port.h"
#include "tbx_window.h"

namespace {

// Dialog 150 of the shell's templates open in the resource chain.
class DialogPosition : public ShellDialogsTest {
 protected:
  DialogPosition() : ShellDialogsTest("dlgpos-") {}
  void SetUp() override {
    // A fatal assertion returns only from the function it is in, so the wrapper is needed to stop
    // this SetUp too.
    ASSERT_NO_FATAL_FAILURE(ShellDialogsTest::SetUp());
    remembered_dialog_origin = ShortPoint{0, 0};
  }
  void TearDown() override {
    ShellDialogsTest::TearDown();
    // on_screen leaves a dialog's port current and the tests free that dialog, so the pointer must
    // not reach the next test.
    tbx_set_current_port(nullptr);
  }
  // Where the dialog's content lies on the screen.
  static ShortPoint on_screen(TbxDialogPtr d) {
    tbx_set_current_port(&d->port);
    ShortPoint p{d->port.portRect.top, d->port.portRect.left};
    tbx_port_to_screen_point(&p);
    return p;
  }
};

TEST_F(DialogPosition, RestoringBeforeAnyRememberPlacesTheDialogAtTheScreenOrigin) {
  TbxDialogPtr d = tbx_new_dialog(150, nullptr, kTbxInFront);
  ASSERT_NE(d, nullptr);
  // Starting away from the origin makes the test fail if restoring moves nothing.
  tbx_move_window(d, 300, 200, false);
  restore_dialog_position(d);
  EXPECT_EQ(on_screen(d).h, 0);
  EXPECT_EQ(on_screen(d).v, 0);
  tbx_free_dialog(d);
}

TEST_F(DialogPosition, TheNextDialogOpensWhereTheRememberedOneWas) {
  TbxDialogPtr first = tbx_new_dialog(150, nullptr, kTbxInFront);
  ASSERT_NE(first, nullptr);
  // Different h and v values expose swapped coordinates.
  tbx_move_window(first, 321, 123, false);
  remember_dialog_position(first, 0);
  EXPECT_EQ(remembered_dialog_origin.h, 321);
  EXPECT_EQ(remembered_dialog_origin.v, 123);
  TbxDialogPtr second = tbx_new_dialog(150, nullptr, kTbxInFront);
  ASSERT_NE(second, nullptr);
  restore_dialog_position(second);
  EXPECT_EQ(on_screen(second).h, 321);
  EXPECT_EQ(on_screen(second).v, 123);
  tbx_free_dialog(second);
  tbx_free_dialog(first);
  restore_dialog_position(nullptr);  // nothing to move
}

TEST_F(DialogPosition, WithoutADialogTheTemplateIsMeasuredCentredAndFreed) {
  remember_dialog_position(nullptr, 150);
  // Dialog 150 is 300 wide, centred across the main monitor.
  EXPECT_EQ(remembered_dialog_origin.h, (get_screen_geometry().monitors[0].right - 300) / 2);
  EXPECT_GT(remembered_dialog_origin.v, 0);
  const ShortPoint before = remembered_dialog_origin;
  remember_dialog_position(nullptr, 4321);  // no such template: nothing changes
  EXPECT_EQ(remembered_dialog_origin.h, before.h);
  EXPECT_EQ(remembered_dialog_origin.v, before.v);
}

}  // namespace
