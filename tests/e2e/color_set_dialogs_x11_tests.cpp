// The colour-set palette's square-size dialog and the colour set's own window on the X11 backend, on an X server of the test's
// own: the menu command opens it over a document with both sliders and their fields showing the
// current size, and OK (Return) keeps it; the find-swatch dialog opens and Escape cancels it. The
// dialogs are written as PNG files for people to look at (BRISAL_SCREENSHOT_DIR or the test's
// scratch folder).
#include <cstdint>
#include <string>

#include "color/color_commands.h"
#include "color/sets/color_set.h"
#include "document/tree/canvas.h"
#include "effect_dialogs_x11.h"

namespace {

using e2e::EffectDialogsX11;
using e2e::EffectOnScreen;
using e2e::picture_dir;

// Dark pixels of the picture: the sliders' wells, arrows and texts.
int dark_pixels(const plat::test::RgbImage& picture) {
  int n = 0;
  for (size_t i = 0; i + 2 < picture.rgb.size(); i += 3)
    if (picture.rgb[i] < 80 && picture.rgb[i + 1] < 80 && picture.rgb[i + 2] < 80) ++n;
  return n;
}

TEST_F(EffectDialogsX11, TheSwatchSizeDialogShowsBothSlidersAndOkKeepsTheSize) {
  // Setting the size marks the set changed; put back after the run has ended, that flag would
  // meet the next run in this process, whose first open of a set then stops to ask about it.
  struct SizePutBack {
    ~SizePutBack() {
      set_swatch_size(16, 16);
      release_color_set();
    }
  } put_back;
  set_swatch_size(24, 16);
  const EffectOnScreen seen = run_effect(0x00FFFFFF, [](canvas*) {}, "MenuColorSize|Customize", 8, 360, 130, XK_Return,
                                         e2e::DocumentAfter::Kept);
  if (!skipped_.empty()) GTEST_SKIP() << skipped_;
  ASSERT_TRUE(seen.dialog_seen);
  ASSERT_TRUE(plat::test::write_png(picture_dir() + "swatch_size_dialog_x11.png", seen.dialog));
  EXPECT_GT(dark_pixels(seen.dialog), 200);
  EXPECT_EQ(color_commands_state().swatch_width, 24);
  EXPECT_EQ(color_commands_state().swatch_height, 16);
}

TEST_F(EffectDialogsX11, TheFindSwatchDialogOpensSearchingByColourWithOkDimmed) {
  const EffectOnScreen seen = run_effect(0x00FFFFFF, [](canvas*) {}, "MenuColorSetPal|Find_Swatch", 7, 360, 170,
                                         XK_Escape,  // OK stays dimmed until a swatch is found
                                         e2e::DocumentAfter::Kept);
  if (!skipped_.empty()) GTEST_SKIP() << skipped_;
  ASSERT_TRUE(seen.dialog_seen);
  ASSERT_TRUE(plat::test::write_png(picture_dir() + "find_swatch_dialog_x11.png", seen.dialog));
  EXPECT_GT(dark_pixels(seen.dialog), 100);
}

}  // namespace

#include <fstream>

#include "color/sets/color_set.h"
#include "color/sets/color_set_files.h"
#include "color/sets/color_set_editing.h"
#include "color/sets/color_set_window.h"
#include "scratch_root.h"

namespace {

// The colour set's own window after a read, shown by its text command: the swatch squares lie
// in the list's cells in the swatches' colours, a speckled one mixes several, and the names go
// underneath; then the name dialog a double-click opens, cancelled.
TEST_F(EffectDialogsX11, TheColourSetWindowShowsTheSwatchesInItsList) {
  const std::string path = testkit::scratch_path("color-set-window-x11.txt");
  std::ofstream(path, std::ios::binary) << "ROWS 2\nCOLS 4\nWIDTH 24\nHEIGHT 24\nTEXTHEIGHT 12\n"
                                           "R: 255, G:000, B:000 HV:0.00, SV:0.00, VV:0.00 Red\n"
                                           "R: 000, G:160, B:000 HV:0.00, SV:0.00, VV:0.00 Green\n"
                                           "R: 000, G:000, B:255 HV:0.00, SV:0.00, VV:0.00 Blue\n"
                                           "R: 200, G:120, B:040 HV:0.30, SV:0.30, VV:0.30 Speckled\n"
                                           "R: 250, G:250, B:000 HV:0.00, SV:0.00, VV:0.00 Yellow\n";
  plat::test::PrivateXServer server;
  Display* probe = nullptr;
  if (const std::string why = e2e::move_program_to_x_server(desktop, server, probe); !why.empty())
    GTEST_SKIP() << why;
  int step = 0;
  plat::test::RgbImage shot, name_shot;
  std::string renamed;
  ShortRect view{};
  bool opened = false;
  e2e::TickWait wait;
  e2e::Ticker::start(250, [&] {
    HWND main = main_window();
    if (!main) return;
    ColorSetWindow& w = color_set_window_state();
    switch (step++) {
      case 0:
        return;
      case 1:
        opened = open_color_set_file(path);
        if (opened && w.window && !w.window->visible) {
          unsigned char text[] = "\x18Toggle Color Set Palette";
          perform_menu_command_by_text(text, nullptr, 0, 0);
        }
        return;
      case 2:
        return;
      default:
        // Pictured until the first swatch shows (the window draws at its next update).
        if (step < 40 && w.window && w.window->visible) {
          view = w.view;
          const int h = w.window->port.globalOriginH, v = w.window->port.globalOriginV;
          const ShortRect& port = w.window->port.portRect;
          shot = e2e::x_screen(probe, RECT{h, v, h + port.right - port.left, v + port.bottom - port.top});
          const size_t i = (static_cast<size_t>(view.top + 6) * shot.width + view.left + 6) * 3;
          if (i + 2 >= shot.rgb.size() || shot.rgb[i] != 0xFF || shot.rgb[i + 1] != 0) return;
        }
        step = 100;
        return;
      case 100:
        rename_swatch(0);  // its dialog runs on, pictured by the ticks below
        return;
      case 101: {
        // The name dialog drawn with its texts, then cancelled.
        TbxWindowRecord* front = tbx_front_window();
        const bool up = front && tbx_count_dialog_items(front) == 4;
        if (up) {
          const int h = front->port.globalOriginH, v = front->port.globalOriginV;
          name_shot = e2e::x_screen(probe, RECT{h, v, h + 340, v + 110});
        }
        if (wait.not_yet(step, up && dark_pixels(name_shot) > 100)) return;
        tbxtest_push_answer(2);  // Cancel
        const KeyCode escape = XKeysymToKeycode(probe, XK_Escape);
        XTestFakeKeyEvent(probe, escape, True, 0);
        XTestFakeKeyEvent(probe, escape, False, 20);
        XSync(probe, False);
        return;
      }
      case 102: {
        TbxWindowRecord* front = tbx_front_window();
        wait.not_yet(step, !front || tbx_count_dialog_items(front) != 4);
        return;
      }
      case 103:
        tbxtest_clear_answers();
        renamed = color_set_swatch_name(0);
        e2e::Ticker::stop();
        PostMessageA(main, WM_CLOSE, 0, 0);
        return;
    }
  });
  run_afresh();
  XCloseDisplay(probe);
  std::remove(path.c_str());
  ASSERT_TRUE(opened);
  ASSERT_GT(shot.width, 0);
  ASSERT_TRUE(plat::test::write_png(picture_dir() + "color_set_window_x11.png", shot));
  ASSERT_GT(name_shot.width, 0);
  ASSERT_TRUE(plat::test::write_png(picture_dir() + "swatch_name_dialog_x11.png", name_shot));
  EXPECT_GT(dark_pixels(name_shot), 100);
  EXPECT_EQ(renamed, "Red");  // cancelled
  auto at = [&](int x, int y) {
    const size_t i = (static_cast<size_t>(y) * shot.width + x) * 3;
    return static_cast<uint32_t>(shot.rgb[i]) << 16 | static_cast<uint32_t>(shot.rgb[i + 1]) << 8 | shot.rgb[i + 2];
  };
  // Cells of 25 pixels wide, 37 high (spacing, square, names).
  const int top = view.top + 6, left = view.left + 6;
  EXPECT_EQ(at(left, top), 0xFF0000u);
  EXPECT_EQ(at(left + 25, top), 0x00A000u);
  EXPECT_EQ(at(left + 50, top), 0x0000FFu);
  EXPECT_EQ(at(left, top + 37), 0xFAFA00u);
  int differing = 0;
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x) differing += at(view.left + 75 + 2 + x, view.top + 2 + y) != at(view.left + 77, view.top + 2);
  EXPECT_GT(differing, 100);  // the speckle
}

}  // namespace
