// The Gradients palette on the X11 backend, on an X server of the test's own: the angle ring
// turned by the server's own pointer, a step a tick as a hand turns it. A quarter turn from the
// right to the top sets the angle to 90 degrees, in the gradient state and in the gradient; with
// the control key held on a spiral gradient a further quarter turn adds a quarter to its
// spirality instead.
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>

#include "commands/control_binding.h"
#include "content/gradients/gradient_library.h"
#include "content/gradients/gradient_selector.h"
#include "effects/current_gradient.h"
#include "effects/gradients/gradient_options.h"
#include "effects/gradients/gradient_ramp.h"
#include "effects/gradients/gradient_record.h"
#include "palettes/card_windows.h"
#include "palettes/CDropDownListControl.h"
#include "palettes/objects/masked_picture_object.h"
#include "palettes/palette_commands.h"
#include "palettes/PaletteRecord.h"
#include "palettes/score_card_object.h"
#include "private_x_server.h"
#include "program_run.h"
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

class GradientsPaletteX11 : public ProgramRun {};

// The ring's centre on the screen and a radius on its drawn band.
struct Ring {
  int cx = 0, cy = 0, r = 0;
  bool found = false;
  // The point on the band at a number of twelfths of a turn counter-clockwise from the right.
  std::pair<int, int> at(int twelfths) const {
    const double a = 3.14159265358979 * twelfths / 6;
    return {cx + static_cast<int>(std::lround(r * std::cos(a))), cy - static_cast<int>(std::lround(r * std::sin(a)))};
  }
};

Ring ring_on_screen() {
  Ring out;
  palette_obj* ring = nullptr;
  for (palette_obj* o = next_bound_control(nullptr, kGradAngleControl); o; o = next_bound_control(o, kGradAngleControl))
    if (dynamic_cast<masked_24_bit_object*>(o)) ring = o;
  if (!ring || !ring->palette || !ring->palette->window) return out;
  ShortRect content{};
  tbx_window_screen_rect(ring->palette->window, kTbxContentRect, &content);
  const ShortRect& b = ring->bounds;
  out.cx = content.left + (b.left + b.right) / 2;
  out.cy = content.top + (b.top + b.bottom) / 2 - ring->palette->scroll_offset;
  out.r = (b.right - b.left) / 2 - 5;
  out.found = true;
  return out;
}

TEST_F(GradientsPaletteX11, TurningTheRingSetsTheAngleAndWithControlOnASpiralItsSpirality) {
  plat::test::PrivateXServer server;
  Display* probe = nullptr;
  if (const std::string why = e2e::move_program_to_x_server(desktop, server, probe); !why.empty()) GTEST_SKIP() << why;
  int step = 0;
  int32_t angle = -1, record_angle = -1, spirality = -1, record_spirality = -1, angle_after_spiral = -1;
  Ring ring;
  const KeyCode control = XKeysymToKeycode(probe, XK_Control_L);
  auto move_to = [&](int twelfths) {
    const auto [x, y] = ring.at(twelfths);
    XTestFakeMotionEvent(probe, -1, x, y, 0);
  };
  Ticker::start(200, [&] {
    HWND main = main_window();
    if (!main) return;
    const int s = step++;
    // A drag of three twelfths from `from`, a twelfth a tick: press, three moves, release.
    auto drag = [&](int first_tick, int from) {
      const int t = s - first_tick;
      if (t == 0) {
        move_to(from);
        XTestFakeButtonEvent(probe, 1, True, 10);
      } else if (t >= 1 && t <= 3) {
        move_to(from + t);
      } else if (t == 4) {
        XTestFakeButtonEvent(probe, 1, False, 0);
      }
      XSync(probe, False);
    };
    if (s == 1) {
      set_palette_shown(kGradientsPaletteNumber, true, true);
      if (score_card_object* card = score_card_at(kGradientsPaletteNumber)) open_only_card(card->palette, card);
    } else if (s == 2) {
      select_gradient_in_selector(CGradSelector::Instance()->GetCellName(1));
      ring = ring_on_screen();
      if (!ring.found) step = 99;
    } else if (s >= 3 && s <= 7) {
      drag(3, 0);
    } else if (s == 9) {
      angle = gradient_state().angle;
      record_angle = current_gradient_record()->angle;
      set_gradient_type(kGradientSpiral);
      XTestFakeKeyEvent(probe, control, True, 0);
      XSync(probe, False);
    } else if (s >= 10 && s <= 14) {
      drag(10, 3);
    } else if (s == 15) {
      XTestFakeKeyEvent(probe, control, False, 0);
      XSync(probe, False);
    } else if (s == 17) {
      spirality = gradient_state().spirality;
      record_spirality = current_gradient_record()->spirality;
      angle_after_spiral = gradient_state().angle;
      step = 99;
    }
    if (step >= 99) {
      Ticker::stop();
      PostMessageA(main, WM_CLOSE, 0, 0);
    }
  });
  run_afresh();
  XCloseDisplay(probe);
  ASSERT_TRUE(ring.found);
  // 90 degrees is 102944 in 16.16 radians; the pointer lands on whole pixels, within a degree.
  EXPECT_NEAR(angle, 102944, 1144);
  EXPECT_EQ(record_angle, angle);
  // A quarter turn counter-clockwise adds a quarter; the angle stays.
  EXPECT_NEAR(spirality, 0x10000 + 0x4000, 0x400);
  EXPECT_EQ(record_spirality, spirality);
  EXPECT_EQ(angle_after_spiral, angle);
}

}  // namespace
