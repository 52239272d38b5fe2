// The navigator pop-up of a document window: a press on it moves the view, and a press anywhere
// outside it ends it, also where no window of the program lies (the frame's empty desk).
#include <gtest/gtest.h>

#include "document/tree/canvas_creation.h"
#include "tbx_window.h"
#include "tile_engine_run.h"
#include "win32_user.h"
#include "windows/BrslEditArea.h"
#include "windows/document_mouse.h"
#include "windows/edit_area_registry.h"
#include "windows/navigator.h"
#include "windows/tests/windows_fixture.h"

namespace {

using plat::test::Button;
using plat::test::ms;

class Navigator : public windowstest::WindowsTest {
 protected:
  void SetUp() override {
    WindowsTest::SetUp();
    ASSERT_TRUE(tiles_.start("navigator"));
    c = create_document_canvas(400, 300, "/tmp/navigator.rif", 72.0, 0, 0, 0, 0x00FFFFFF, false);
    ASSERT_TRUE(open_document_window(c, false, ""));
    ASSERT_NE(current_edit_area(), nullptr);
  }
  void TearDown() override {
    WindowsTest::TearDown();
    tiles_.stop();
  }
  static int window_count() {
    int n = 0;
    for (TbxWindowRecord* w = tbx::first_window(); w; w = w->nextWindow) ++n;
    return n;
  }
  riptest::TileEngineRun tiles_;
  canvas* c = nullptr;
};

TEST_F(Navigator, APressWhereNoWindowLiesEndsIt) {
  const int windows = window_count();
  const uint64_t start = desktop.clock().now();
  // Far beyond the document window, where the desktop holds no window of the program; a later
  // press on the document's window would end the navigator anyway.
  HWND document = tbx_get_native_window(c->port);
  desktop.input().at(ms(start + 20)).move_to(POINT{1500, 1100}).press(Button::Left).release(Button::Left);
  desktop.input().at(ms(start + 2000)).move_to(document, POINT{60, 60}).press(Button::Left).release(Button::Left);
  show_navigator();
  EXPECT_LT(desktop.clock().now(), start + 2000);
  EXPECT_EQ(navigator_open(), 0);
  EXPECT_EQ(window_count(), windows);
  EXPECT_EQ(GetCapture(), nullptr);
}

}  // namespace
