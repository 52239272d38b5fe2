// The rulers and guides as a person sees them on the X11 backend, on an X server of the test's
// own: a document with its rulers shown in inches and a red vertical and a blue horizontal guide,
// read back from the server: ticks in the top and left bands, the guides' lines across the image
// and their markers in the rulers. The picture is written as a PNG file for people to look at
// (BRISAL_SCREENSHOT_DIR or the test's scratch folder).
#include <cstdint>
#include <cstdlib>
#include <string>

#include "commands/CommandInvocation.h"
#include "commands/command_table.h"
#include "document/tree/canvas.h"
#include "document/tree/GuideSet.h"
#include "document/tree/RulerRecord.h"
#include "png_image.h"
#include "private_x_server.h"
#include "program_run.h"
#include "tbx_dialog_answers.h"
#include "user_session.h"
#include "view/Guide.h"
#include "view/guides.h"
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

struct Counts {
  int dark_top = 0, dark_left = 0, red = 0, blue = 0;
};

// Dark pixels in the picture's top and left 15-pixel bands, and the guides' colours anywhere.
Counts count(const plat::test::RgbImage& picture) {
  Counts n;
  for (int y = 0; y < picture.height; ++y)
    for (int x = 0; x < picture.width; ++x) {
      const size_t i = (static_cast<size_t>(y) * picture.width + x) * 3;
      const int r = picture.rgb[i], g = picture.rgb[i + 1], b = picture.rgb[i + 2];
      const bool dark = r < 80 && g < 80 && b < 80;
      if (dark && y < 14 && x >= 15) ++n.dark_top;
      if (dark && x < 14 && y >= 15) ++n.dark_left;
      if (r > 200 && g < 60 && b < 60) ++n.red;
      if (b > 200 && r < 60 && g < 60) ++n.blue;
    }
  return n;
}

class RulersX11 : public ProgramRun {};

TEST_F(RulersX11, TheRulersTicksAndTheGuidesShowOnTheScreen) {
  plat::test::PrivateXServer server;
  Display* probe = nullptr;
  if (const std::string why = e2e::move_program_to_x_server(desktop, server, probe); !why.empty()) GTEST_SKIP() << why;

  canvas* doc = nullptr;
  RECT shown{};
  plat::test::RgbImage picture, seen;
  e2e::TickWait wait;
  const auto open = [&] {
    return doc = e2e::shown_white_document(200, 300, e2e::scratch_document("rulers-x11"));
  };
  const bool finished = run_document_script(open, 3, [&](int& step) {
    switch (step++) {
      case 1: {
        CommandInvocation invocation = performed_invocation();
        run_command_by_name("MenuRulers|Show_Rulers", &invocation);
        add_guide(doc, 150 << 16, true)->colour = 0x00FF0000;
        add_guide(doc, 100 << 16, false)->colour = 0x000000FF;
        run_command_by_name("MenuGuides|Show_Guides", &invocation);
        // The palettes out of the way, as Hide Palettes puts them.
        run_command_by_name("MenuWindow|Hide_Palettes", &invocation);
        return;
      }
      case 2:
        return;
      case 3: {
        // The rulers and both guides drawn.
        HWND child = static_cast<BrslWinEditArea*>(doc->window->GetEditArea())->GetChildWindow();
        GetWindowRect(child, &shown);
        picture = x_screen(probe, shown);
        const Counts n = count(picture);
        if (wait.not_yet(step, n.dark_top > 100 && n.dark_left > 100 && n.red > 150 && n.blue > 250)) return;
        RECT screen{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
        seen = x_screen(probe, screen);
        tbxtest_push_answer(3);  // the changed document: Don't Save
        PostMessageA(doc->window->NativeWindow(), WM_CLOSE, 0, 0);
        return;
      }
    }
  });
  XCloseDisplay(probe);
  ASSERT_TRUE(finished);
  ASSERT_FALSE(picture.rgb.empty());
  ASSERT_TRUE(plat::test::write_png(picture_dir() + "rulers_and_guides_x11.png", seen));
  const Counts n = count(picture);
  EXPECT_GT(n.dark_top, 100);
  EXPECT_GT(n.dark_left, 100);
  EXPECT_GT(n.red, 150);   // the vertical guide's line and marker
  EXPECT_GT(n.blue, 250);  // the horizontal one's
}

}  // namespace
