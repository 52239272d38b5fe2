// The divine-proportion grid as a person sees it on the X11 backend: the Composition Layouts
// menu's Show Divine Proportion puts the golden rectangle, its cuts (blue), its spiral (green)
// and its axes (red) over a white document at three quarters strength, the item then reads Hide
// Divine Proportion, the palette's "Enable Golden Spiral" row takes the spiral away, and the
// menu item again hides the whole figure. The pictures are written as PNG files for people to
// look at; then Show Layout Grid puts the layout grid's lines over it (BRISAL_SCREENSHOT_DIR or the test's scratch folder).
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>

#include "commands/CommandInvocation.h"
#include "commands/command_table.h"
#include "commands/item_texts.h"
#include "commands/menu_commands.h"
#include "document/tree/canvas.h"
#include "palettes/palette_obj.h"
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

struct Counts {
  int blue = 0, green = 0, red = 0;
};

// The three elements' colours at 75% over white: 0x0176BC, 0x02993C and 0xE11E2E.
Counts count(const plat::test::RgbImage& picture) {
  Counts n;
  for (size_t i = 0; i + 2 < picture.rgb.size(); i += 3) {
    const int r = picture.rgb[i], g = picture.rgb[i + 1], b = picture.rgb[i + 2];
    if (r < 110 && g > 120 && g < 190 && b > 175) ++n.blue;
    if (r < 110 && g > 150 && b < 140) ++n.green;
    if (r > 200 && g < 130 && b < 140) ++n.red;
  }
  return n;
}

class SwitchControl : public palette_obj {
 public:
  explicit SwitchControl(bool on) : on_(on) {}
  bool QueryC() override { return true; }
  bool GetBoolValue() override { return on_; }

 private:
  bool on_;
};

class GoldenGridX11 : public ProgramRun {};

TEST_F(GoldenGridX11, TheMenuItemShowsTheGoldenFigureAndThePaletteRowsChangeIt) {
  plat::test::PrivateXServer server;
  Display* probe = nullptr;
  if (const std::string why = e2e::move_program_to_x_server(desktop, server, probe); !why.empty()) GTEST_SKIP() << why;

  canvas* doc = nullptr;
  RECT shown{};
  std::wstring text_hidden, text_shown, layout_hidden, layout_shown;
  plat::test::RgbImage plain, figure, no_spiral, hidden_again, layout;
  CommandInvocation invocation = performed_invocation();
  auto grab = [&] {
    HWND child = static_cast<BrslWinEditArea*>(doc->window->GetEditArea())->GetChildWindow();
    GetWindowRect(child, &shown);
    return x_screen(probe, shown);
  };
  e2e::TickWait wait;
  // The layout grid: its violet columns' lines and its dark green rows' lines, at full strength.
  auto layout_lines = [](const plat::test::RgbImage& picture) {
    std::pair<int, int> lines{0, 0};
    for (size_t i = 0; i + 2 < picture.rgb.size(); i += 3) {
      const int r = picture.rgb[i], g = picture.rgb[i + 1], b = picture.rgb[i + 2];
      if (r > 50 && r < 90 && g > 40 && g < 75 && b > 120 && b < 160) ++lines.first;
      if (r < 20 && g > 90 && g < 130 && b > 40 && b < 80) ++lines.second;
    }
    return lines;
  };
  auto no_figure = [](const plat::test::RgbImage& picture) {
    const Counts c = count(picture);
    return c.blue + c.green + c.red == 0;
  };
  const auto open = [&] {
    return doc = e2e::shown_white_document(200, 320, e2e::scratch_document("golden-grid-x11"));
  };
  const bool finished = run_document_script(open, 11, [&](int& step) {
    switch (step++) {
      case 1:
        run_command_by_name("MenuWindow|Hide_Palettes", &invocation);
        return;
      case 2:
        return;
      case 3:
        // The document drawn on its white paper.
        plain = grab();
        if (wait.not_yet(step, e2e::count_colour(plain, 0xFFFFFF) > static_cast<int>(plain.rgb.size() / 3 / 2) &&
                                   no_figure(plain)))
          return;
        divine_proportion_item_text(text_hidden);
        run_command_by_name("MenuCompositionLayouts|SHDivProp", &invocation);
        divine_proportion_item_text(text_shown);
        return;
      case 4:
        return;
      case 5: {
        figure = grab();
        const Counts on = count(figure);
        if (wait.not_yet(step, on.blue > 400 && on.green > 300 && on.red > 300)) return;
        SwitchControl off(false);
        const unsigned char name[] = "\x14" "Enable Golden Spiral";
        perform_menu_command_by_text(name, &off, 0, 0);
        return;
      }
      case 6:
        return;
      case 7: {
        no_spiral = grab();
        const Counts without = count(no_spiral);
        if (wait.not_yet(step, without.green < count(figure).green / 10 && without.red > 300)) return;
        run_command_by_name("MenuCompositionLayouts|SHDivProp", &invocation);
        return;
      }
      case 8:
        return;
      case 9:
        hidden_again = grab();
        if (wait.not_yet(step, no_figure(hidden_again))) return;
        layout_grid_item_text(layout_hidden);
        run_command_by_name("MenuCompositionLayouts|SHLayout_Grid", &invocation);
        layout_grid_item_text(layout_shown);
        return;
      case 10:
        return;
      case 11: {
        layout = grab();
        const auto [violet, green] = layout_lines(layout);
        if (wait.not_yet(step, violet > 2 * 190 && green > 2 * 300)) return;
        tbxtest_push_answer(3);  // the changed document: Don't Save
        PostMessageA(doc->window->NativeWindow(), WM_CLOSE, 0, 0);
        return;
      }
    }
  });
  XCloseDisplay(probe);
  ASSERT_TRUE(finished);
  ASSERT_FALSE(figure.rgb.empty());
  ASSERT_TRUE(plat::test::write_png(picture_dir() + "golden_grid_x11.png", figure));
  ASSERT_TRUE(plat::test::write_png(picture_dir() + "golden_grid_no_spiral_x11.png", no_spiral));
  EXPECT_EQ(text_hidden, L"Show Divine Proportion");
  EXPECT_EQ(text_shown, L"Hide Divine Proportion");
  const Counts before = count(plain), on = count(figure), without = count(no_spiral), after = count(hidden_again);
  EXPECT_EQ(before.blue + before.green + before.red, 0);
  EXPECT_GT(on.blue, 400);   // the frame and the cuts
  EXPECT_GT(on.green, 300);  // the spiral's arcs
  EXPECT_GT(on.red, 300);    // the three axes
  EXPECT_LT(without.green, on.green / 10);
  EXPECT_GT(without.red, 300);
  EXPECT_EQ(after.blue + after.green + after.red, 0);
  // Four violet columns' lines and four dark green rows' lines.
  ASSERT_TRUE(plat::test::write_png(picture_dir() + "layout_grid_x11.png", layout));
  EXPECT_EQ(layout_hidden, L"Show Layout Grid");
  EXPECT_EQ(layout_shown, L"Hide Layout Grid");
  const auto [violet, green] = layout_lines(layout);
  EXPECT_GT(violet, 2 * 190);  // the two inner columns' lines at least
  EXPECT_GT(green, 2 * 300);   // the two inner rows' lines at least
}

}  // namespace
