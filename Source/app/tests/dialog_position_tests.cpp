#include <gtest/gtest.h>

#include <string>

#include "../../../Platform/tbxport32/tests/tbx_file_sandbox.h"
#include "TbxInitRecord.h"
#include "desktop.h"
#include "dialog_position.h"
#include "screen_geometry.h"
#include "tbx_dialog.h"
#include "tbx_port.h"
#include "tbx_resource.h"
#include "tbx_window.h"

namespace {

// Dialog 150 of the shell's templates open in the resource chain.
class DialogPosition : public ::testing::Test {
 protected:
  void SetUp() override {
    static TbxInitRecord record;
    tbxtest::install_hand_over(&record);
    folder_ = tbxtest::test_folder("dlgpos-");
    tbxtest::write_file(folder_ + "/dialogs.rsr", tbxtest::read_file(BRISAL_APP_DIALOG_FIXTURE));
    int16_t volume = 0;
    uint32_t id = 0;
    ASSERT_TRUE(tbxtest::folder_location(folder_, &volume, &id));
    ref_ = tbx_open_resource_file(volume, id, tbxtest::PStr("dialogs.rsr"), 1);
    ASSERT_GE(ref_, 0);
    refresh_screen_geometry(get_screen_geometry());
    remembered_dialog_origin = ShortPoint{0, 0};
  }
  void TearDown() override {
    if (ref_ >= 0) tbx_close_resource_file(ref_);
    tbx_set_current_port(nullptr);
  }
  // Where the dialog's content lies on the screen.
  static ShortPoint on_screen(TbxDialogPtr d) {
    tbx_set_current_port(&d->port);
    ShortPoint p{d->port.portRect.top, d->port.portRect.left};
    tbx_port_to_screen_point(&p);
    return p;
  }

  plat::test::Desktop desktop;
  std::string folder_;
  int16_t ref_ = -1;
};

TEST_F(DialogPosition, RestoringBeforeAnyRememberPlacesTheDialogAtTheScreenOrigin) {
  TbxDialogPtr d = tbx_new_dialog(150, nullptr, kTbxInFront);
  ASSERT_NE(d, nullptr);
  tbx_move_window(d, 300, 200, false);
  restore_dialog_position(d);
  EXPECT_EQ(on_screen(d).h, 0);
  EXPECT_EQ(on_screen(d).v, 0);
  tbx_free_dialog(d);
}

TEST_F(DialogPosition, TheNextDialogOpensWhereTheRememberedOneWas) {
  TbxDialogPtr first = tbx_new_dialog(150, nullptr, kTbxInFront);
  ASSERT_NE(first, nullptr);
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
