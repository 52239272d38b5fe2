// Flip Canvas Horizontal on the X11 backend, on an X server of the test's own: a document
// painted blue on its left half, the Canvas menu's command run, and the screen read back from the
// server before and after: the blue has crossed to the right of the document window. Both
// pictures are written as PNG files for people to look at (BRISAL_SCREENSHOT_DIR or the test's
// scratch folder).
#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "commands/CommandInvocation.h"
#include "commands/command_table.h"
#include "document/tree/canvas.h"
#include "document/tree/document_globals.h"
#include "PicDB/picture_database.h"
#include "png_image.h"
#include "private_x_server.h"
#include "program_run.h"
#include "tbx_dialog_answers.h"
#include "user_session.h"
#include "windows/BrslWinDocWindow.h"
#include "windows/BrslWinEditArea.h"
#include "windows/document_lifecycle.h"
#include "x11/x11_backend.h"

// Xlib last: its macros would break the headers above.
#include "x_screen.h"
#include "program_on_x_server.h"

namespace {

using e2e::ProgramRun;
using e2e::picture_dir;
using e2e::x_screen;

constexpr uint32_t kBlue = 0x001040D0;

// Blue pixels left and right of the picture's middle.
std::pair<int, int> blue_halves(const plat::test::RgbImage& picture) {
  int left = 0, right = 0;
  for (int y = 0; y < picture.height; ++y)
    for (int x = 0; x < picture.width; ++x) {
      const size_t i = (static_cast<size_t>(y) * picture.width + x) * 3;
      const int r = picture.rgb[i], g = picture.rgb[i + 1], b = picture.rgb[i + 2];
      if (std::abs(r - 0x10) < 24 && std::abs(g - 0x40) < 24 && std::abs(b - 0xD0) < 24) ++(x < picture.width / 2 ? left : right);
    }
  return {left, right};
}

class FlipCommandsX11 : public ProgramRun {};

TEST_F(FlipCommandsX11, FlipCanvasHorizontalMovesThePictureToTheOtherSideOnTheScreen) {
  plat::test::PrivateXServer server;
  Display* probe = nullptr;
  if (const std::string why = e2e::move_program_to_x_server(desktop, server, probe); !why.empty()) GTEST_SKIP() << why;

  canvas* doc = nullptr;
  RECT shown{};
  plat::test::RgbImage before, after;
  e2e::TickWait wait;
  // The blue half on the one side (first) and the paper on the other.
  auto blue_on = [](const std::pair<int, int>& halves) { return halves.first > 1000 && halves.first > 4 * halves.second; };
  // A document small enough for its window to show it whole.
  const auto open = [&] {
    return doc = e2e::shown_white_document(160, 240, e2e::scratch_document("flip-canvas-x11"));
  };
  const bool finished = run_document_script(open, 5, [&](int& step) {
    switch (step++) {
      case 1: {
        // The document's left half blue.
        const int16_t half = static_cast<int16_t>(doc->width / 2);
        std::vector<uint32_t> row(static_cast<size_t>(half), kBlue);
        for (int16_t y = 0; y < doc->height; ++y) doc->plane_database(plane_colour)->pb_put_nomask(y, 0, half, row.data());
        update_canvas_area(doc, ShortRect{0, 0, doc->height, doc->width});
        HWND child = static_cast<BrslWinEditArea*>(doc->window->GetEditArea())->GetChildWindow();
        GetWindowRect(child, &shown);
        return;
      }
      case 2:
        return;
      case 3: {
        before = x_screen(probe, shown);
        if (wait.not_yet(step, blue_on(blue_halves(before)))) return;
        CommandInvocation invocation = performed_invocation();
        run_command_by_name("MenuCanvas|Flip_Canvas_Horizontal", &invocation);
        return;
      }
      case 4:
        return;
      case 5: {
        after = x_screen(probe, shown);
        const auto [left, right] = blue_halves(after);
        if (wait.not_yet(step, blue_on({right, left}))) return;
        tbxtest_push_answer(3);  // the changed document: Don't Save
        PostMessageA(doc->window->NativeWindow(), WM_CLOSE, 0, 0);
        return;
      }
    }
  });
  XCloseDisplay(probe);
  ASSERT_TRUE(finished);
  ASSERT_FALSE(before.rgb.empty());
  ASSERT_FALSE(after.rgb.empty());
  ASSERT_TRUE(plat::test::write_png(picture_dir() + "flip_canvas_before_x11.png", before));
  ASSERT_TRUE(plat::test::write_png(picture_dir() + "flip_canvas_after_x11.png", after));
  const auto [before_left, before_right] = blue_halves(before);
  const auto [after_left, after_right] = blue_halves(after);
  EXPECT_GT(before_left, 1000);
  EXPECT_GT(before_left, 4 * before_right);
  EXPECT_GT(after_right, 1000);
  EXPECT_GT(after_right, 4 * after_left);
}

}  // namespace
