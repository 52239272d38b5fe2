// What the shell's dialog and drawing tests set up on the headless desktop: texts in the
// length-prefixed form the Toolbox layer takes, resource files in the test's own folder, windows
// and dialogs at known screen places, and the colours that reach the screen.
#pragma once

#include <cstring>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "app/graphics/PackedRgb.h"
#include "app/graphics/screen_geometry.h"
#include "desktop.h"
#include "gdi.h"
#include "tbx_dialog.h"
#include "tbx_file_sandbox.h"
#include "tbx_resource.h"
#include "tbx_window.h"
#include "TbxInitRecord.h"
#include "win32_user.h"

namespace apptest {

// A length-prefixed copy of s. The last eight stay valid, so one call may take several.
inline const unsigned char* pstr(const char* s) {
  static unsigned char buffer[8][256];
  static int next = 0;
  unsigned char* out = buffer[next++ % 8];
  out[0] = static_cast<unsigned char>(std::strlen(s));
  std::memcpy(out + 1, s, out[0]);
  return out;
}

// A visible window without a frame, content over the screen rectangle, in front of the others.
inline TbxWindowRecord* frameless_window(const ShortRect& bounds) {
  return tbx_new_window(&bounds, reinterpret_cast<const unsigned char*>("\x01W"), true, kTbxPopupProc, kTbxInFront,
                        false, 0);
}

// A hidden dialog of no items, content 300 x 200 at screen (100, 100).
inline TbxDialogPtr empty_dialog(int16_t proc) {
  return tbx::make_dialog(ShortRect{100, 100, 300, 400}, proc, pstr("D"), false, 0, nullptr, 0, kTbxInFront, 0);
}

// A screen read's colour (red in the low byte) as 0x00RRGGBB.
inline PackedRgb packed_rgb(COLORREF c) { return (c & 0xFF) << 16 | (c & 0xFF00) | (c >> 16 & 0xFF); }

// The screen colour at a point local to the window, once the window's back buffer (where drawing
// through the port lands) has been shown.
inline PackedRgb screen_colour(TbxWindowRecord* window, int16_t h, int16_t v) {
  tbx::present_window(window);
  HDC dc = GetDC(tbx_get_native_window(window));
  COLORREF c = GetPixel(dc, h, v);
  ReleaseDC(tbx_get_native_window(window), dc);
  return packed_rgb(c);
}

}  // namespace apptest

// The shell's own dialog and alert templates open in the resource chain of a headless desktop
// whose geometry the shell has taken; the file lies in a folder of the test's own.
class ShellDialogsTest : public ::testing::Test {
 protected:
  explicit ShellDialogsTest(const char* folder_prefix, plat::test::DesktopConfig config = {})
      : desktop(std::move(config)), folder_prefix_(folder_prefix) {}

  void SetUp() override {
    static TbxInitRecord record;
    tbxtest::install_hand_over(&record);
    folder_ = tbxtest::test_folder(folder_prefix_);
    ref_ = tbxtest::open_resource_file_copy_in(folder_, "dialogs.rsr", BRISAL_APP_DIALOG_FIXTURE, 1);
    ASSERT_GE(ref_, 0);
    refresh_screen_geometry(get_screen_geometry());
  }
  void TearDown() override {
    if (ref_ >= 0) tbx_close_resource_file(ref_);
  }

  plat::test::Desktop desktop;
  std::string folder_;
  int16_t ref_ = -1;

 private:
  const char* folder_prefix_;
};
