// The Color Sets palette on the X11 backend, on an X server of the test's own: Window > Show
// Swatches shows the current colour set's swatches in the palette window as a grid; the server's
// own pointer clicks a swatch, which becomes the current colour and gains the selection frame. The
// screen read back (written as a PNG file for people to look at, BRISAL_SCREENSHOT_DIR or the
// test's scratch folder) shows the grid. The buttons under the grid remove the clicked swatch,
// once its question is answered, and add the current colour.
#include <cstdint>
#include <cstring>
#include <vector>

#include "color/color_commands.h"
#include "color/current_colours.h"
#include "color/edited_colour.h"
#include "color/sets/color_set_editing.h"
#include "commands/CommandInvocation.h"
#include "commands/command_table.h"
#include "commands/control_binding.h"
#include "palettes/card_windows.h"
#include "palettes/objects/palette_buttons.h"
#include "palettes/score_card_object.h"
#include "palettes/PaletteRecord.h"
#include "palettes/quickdraw_rect_object.h"
#include "private_x_server.h"
#include "program_run.h"
#include "tbx_dialog.h"
#include "tbx_window.h"
#include "TbxWindowRecord.h"
#include "x11/x11_backend.h"

// Xlib last: its macros would break the headers above.
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include "x_screen.h"
#include "program_on_x_server.h"

namespace {

using e2e::ProgramRun;
using e2e::Ticker;
using e2e::picture_dir;
using e2e::count_colour;
using e2e::x_screen;

class ColorSetsPaletteX11 : public ProgramRun {};

// The push button inside the card that sends the command, or null.
push_btn_object* button_sending(score_card_object* card, const char* command) {
  if (!card) return nullptr;
  for (TQueue* n = card->members.next; n && n != &card->members; n = n->next) {
    auto* button = dynamic_cast<push_btn_object*>(static_cast<palette_obj*>(n));
    if (button && button->command_name[0] == std::strlen(command) &&
        std::memcmp(button->command_name + 1, command, button->command_name[0]) == 0)
      return button;
  }
  return nullptr;
}

// A set of six known colours, its card opened as the only open card below the Colors palette's
// (where it starts closed) so that its whole grid shows whatever room the server's screen leaves.
void show_a_set_of_six_colours() {
  edit_current_colour();
  current_color_set_state().modified = false;
  new_empty_color_set();
  for (uint32_t c : {0xC02020u, 0x20C020u, 0x2020C0u, 0xE0C020u, 0x202020u, 0xF0F0F0u}) add_color_to_color_set(c);
  set_palette_shown(9, true, true);
  if (score_card_object* card = score_card_at(9)) open_only_card(card->palette, card);
}

// The swatch list's area and where its palette window's content stands on the screen now
// (opening the card may grow the window); no area while the list is in no window.
struct ShownList {
  palette_obj* area = nullptr;
  ShortRect content{};
  RECT window() const { return RECT{content.left, content.top, content.right, content.bottom}; }
  // The third square of the first row (squares 32 pixels wide).
  POINT third_square() const {
    return POINT{content.left + area->bounds.left + 1 + 2 * 32 + 16, content.top + area->bounds.top + 1 + 16};
  }
};

ShownList shown_list() {
  ShownList shown;
  palette_obj* area = find_bound_quickdraw_rect(kColorSetListControl);
  if (!area || !area->palette || !area->palette->window) return shown;
  shown.area = area;
  tbx_window_screen_rect(area->palette->window, kTbxContentRect, &shown.content);
  return shown;
}

// Each swatch of the set of six shows as a square of its colour (less its white grid lines).
bool swatches_shown(const plat::test::RgbImage& p) {
  return count_colour(p, 0xC02020) > 600 && count_colour(p, 0xE0C020) > 600;
}

// The colours of the set's swatches, in order.
std::vector<uint32_t> set_colours() {
  std::vector<uint32_t> out;
  for (int32_t i = 0; i < color_set_color_count(); ++i) {
    ColorSetSwatch s;
    if (read_color_set_swatch(i, &s)) out.push_back(s.colour & 0x00FFFFFFu);
  }
  return out;
}

TEST_F(ColorSetsPaletteX11, TheGridShowsTheSwatchesAndAClickTakesOne) {
  plat::test::PrivateXServer server;
  Display* probe = nullptr;
  if (const std::string why = e2e::move_program_to_x_server(desktop, server, probe); !why.empty()) GTEST_SKIP() << why;

  int step = 0;
  RECT window{};
  POINT third{};
  plat::test::RgbImage picture;
  uint32_t taken = 0;
  e2e::TickWait wait;
  Ticker::start(250, [&] {
    HWND main = main_window();
    if (!main) return;
    switch (step++) {
      case 0:
        return;
      case 1:
        show_a_set_of_six_colours();
        return;
      case 2: {
        const ShownList list = shown_list();
        if (!list.area) break;
        window = list.window();
        // The card open and its grid drawn where the window stands now: opening it may grow it.
        if (wait.not_yet(step, swatches_shown(x_screen(probe, window)))) return;
        third = list.third_square();
        e2e::x_click(probe, third.x, third.y, 0, 10);
        XSync(probe, False);
        return;
      }
      case 3:
        taken = current_colours().current;
        wait.not_yet(step, taken == 0x2020C0u);
        return;
      case 4: {
        // Where the window stands now: opening the card may have grown it.
        if (const ShownList list = shown_list(); list.area) window = list.window();
        picture = x_screen(probe, window);
        if (wait.not_yet(step, swatches_shown(picture))) return;
        break;
      }
      default:
        break;
    }
    step = 99;
    Ticker::stop();
    PostMessageA(main, WM_CLOSE, 0, 0);
  });
  run_afresh();
  XCloseDisplay(probe);
  ASSERT_FALSE(picture.rgb.empty());
  ASSERT_TRUE(plat::test::write_png(picture_dir() + "color_sets_palette_x11.png", picture));
  EXPECT_EQ(taken, 0x2020C0u);
  EXPECT_GT(count_colour(picture, 0xC02020), 600);
  EXPECT_GT(count_colour(picture, 0xE0C020), 600);
}

TEST_F(ColorSetsPaletteX11, TheButtonsUnderTheGridRemoveTheClickedSwatchAndAddTheCurrentColour) {
  plat::test::PrivateXServer server;
  Display* probe = nullptr;
  if (const std::string why = e2e::move_program_to_x_server(desktop, server, probe); !why.empty()) GTEST_SKIP() << why;

  int step = 0, looked = 0;
  bool found_buttons = false, asked = false;
  std::vector<uint32_t> after_delete, after_add;
  e2e::TickWait wait;
  POINT add{}, remove{};
  auto click = [&](POINT at) {
    e2e::x_click(probe, at.x, at.y, 0, 10);
    XSync(probe, False);
  };
  Ticker::start(250, [&] {
    HWND main = main_window();
    if (!main) return;
    switch (step++) {
      case 0:
        return;
      case 1:
        show_a_set_of_six_colours();
        return;
      case 2: {
        const ShownList list = shown_list();
        if (!list.area) break;
        const ShortRect& content = list.content;
        if (wait.not_yet(step, swatches_shown(x_screen(probe, list.window())))) return;
        push_btn_object* adding = button_sending(score_card_at(9), "Add Current Color To Color Set");
        push_btn_object* removing = button_sending(score_card_at(9), "Delete Color From Color Set");
        if (!adding || !removing) break;
        found_buttons = true;
        auto centre = [&](const ShortRect& r) {
          return POINT{content.left + (r.left + r.right) / 2, content.top + (r.top + r.bottom) / 2 - list.area->palette->scroll_offset};
        };
        add = centre(adding->bounds);
        remove = centre(removing->bounds);
        click(list.third_square());
        return;
      }
      case 3:
        if (wait.not_yet(step, current_colours().current == 0x2020C0u)) return;
        click(remove);
        return;
      case 4: {
        // These ticks come inside the question's modal wait; Return answers it once it is the
        // front window (a key sent before would go to the window below).
        TbxWindowRecord* front = tbx_front_window();
        const bool up = front && front->visible && tbx_count_dialog_items(front) > 0;
        if (!up && ++looked < 120) {
          --step;
          return;
        }
        if (up) {
          asked = true;
          ShortRect shown{};
          tbx_window_screen_rect(front, kTbxContentRect, &shown);
          XTestFakeMotionEvent(probe, -1, (shown.left + shown.right) / 2, (shown.top + shown.bottom) / 2, 0);
          const KeyCode code = XKeysymToKeycode(probe, XK_Return);
          XTestFakeKeyEvent(probe, code, True, 0);
          XTestFakeKeyEvent(probe, code, False, 10);
          XSync(probe, False);
        }
        return;
      }
      case 5:
        if (wait.not_yet(step, color_set_color_count() == 5)) return;
        after_delete = set_colours();
        click(add);
        return;
      case 6:
        if (wait.not_yet(step, color_set_color_count() == 6)) return;
        after_add = set_colours();
        break;
      default:
        break;
    }
    step = 99;
    Ticker::stop();
    PostMessageA(main, WM_CLOSE, 0, 0);
  });
  run_afresh();
  XCloseDisplay(probe);
  ASSERT_TRUE(found_buttons);
  EXPECT_TRUE(asked);
  EXPECT_EQ(after_delete, (std::vector<uint32_t>{0xC02020u, 0x20C020u, 0xE0C020u, 0x202020u, 0xF0F0F0u}));
  // The removed swatch's colour is still the current colour: the add puts it back, at the end.
  EXPECT_EQ(after_add, (std::vector<uint32_t>{0xC02020u, 0x20C020u, 0xE0C020u, 0x202020u, 0xF0F0F0u, 0x2020C0u}));
}

}  // namespace
