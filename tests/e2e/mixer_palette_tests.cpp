// The Mixer palette through the whole program: Window > Show Mixer shows the pad, its tools and its
// swatch row; a drag with the oil-paint tool lays the current colour on the pad, a click on a
// swatch makes its colour the current colour, and the mixer's dropper takes the paint back, also
// lent for an Alt-click.
#include <cstdint>
#include <functional>
#include <vector>

#include "app/frame/host_globals.h"
#include "color/current_colours.h"
#include "color/edited_colour.h"
#include "color/mixer/mixer_pad.h"
#include "color/mixer/mixer_swatches.h"
#include "color/working_colours.h"
#include "commands/CommandInvocation.h"
#include "commands/command_table.h"
#include "commands/control_binding.h"
#include "palettes/card_windows.h"
#include "palettes/PaletteRecord.h"
#include "palettes/quickdraw_rect_object.h"
#include "program_run.h"
#include "tbx_window.h"
#include "TbxWindowRecord.h"
#include "view_events.h"

namespace {

using e2e::ProgramRun;
using plat::test::ms;

class MixerRun : public ProgramRun {
 protected:
  // A point of the palette area bound to the control, in screen coordinates (h, v from its
  // top-left corner); false while its palette page is not shown.
  static bool area_point(int16_t control, int16_t h, int16_t v, POINT* at) {
    palette_obj* area = find_bound_quickdraw_rect(control);
    if (!area || !area->palette || !area->palette->window || !area->palette->window->visible ||
        area->palette->current_page != area->page)
      return false;
    ShortRect content{};
    tbx_window_screen_rect(area->palette->window, kTbxContentRect, &content);
    *at = POINT{content.left + area->bounds.left + h, content.top + area->bounds.top + v};
    return true;
  }
  struct PadPoints {
    POINT start, end, middle, beside, swatch;
  };
  // The steps each run starts with: blue the current colour, the Mixer shown, its points found
  // and a blue stroke laid across the middle of the pad with the oil-paint tool. before: the
  // painted pad pixels just before the stroke.
  std::vector<std::function<bool()>> blue_stroke_on_the_pad(PadPoints& at, int32_t& before) {
    return {
        [] {
          edit_current_colour();
          set_active_color(0x2040C0, true);
          // Its card starts closed below the Colors palette's: it opens where it is.
          set_palette_shown(2, true, true);
          return true;
        },
        [&at] {
          return area_point(kMixerPadControl, 40, 120, &at.start) && area_point(kMixerPadControl, 200, 120, &at.end) &&
                 area_point(kMixerPadControl, 120, 120, &at.middle) && area_point(kMixerPadControl, 120, 60, &at.beside) &&
                 area_point(kMixerSwatchesControl, 7, 7, &at.swatch);
        },
        [this, &at, &before] {
          before = painted();
          select_mixer_tool(kOilPaintTool);
          e2e::queue_drag(desktop->input(), at.start, at.end, 20);
          return true;
        },
    };
  }
  // The run of the blue stroke and the steps after it, the pad cleaned at its end: the next run in
  // this process would find the paint, where a new process starts on a clean pad.
  bool run_on_the_pad(PadPoints& at, int32_t& before, std::vector<std::function<bool()>> next) {
    next.push_back([] {
      clear_mixer_pad(true);
      return true;
    });
    return run_steps(then(blue_stroke_on_the_pad(at, before), next));
  }
  static std::vector<std::function<bool()>> then(std::vector<std::function<bool()>> first,
                                                 std::vector<std::function<bool()>> next) {
    first.insert(first.end(), next.begin(), next.end());
    return first;
  }
  static int32_t painted() {
    int32_t n = 0;
    for (uint32_t p : mixer_pad_state().pixels) n += (p >> 24) != 0;
    return n;
  }
};

TEST_F(MixerRun, ThePadTakesPaintTheSwatchesGiveColoursAndTheDropperTakesThemBack) {
  PadPoints at{};
  int32_t before = -1, after = -1;
  uint32_t swatch_colour = 0, dropped = 0;
  const bool done = run_on_the_pad(at, before, {
      [&] {
        after = painted();
        e2e::queue_click(desktop->input(), at.swatch);
        return true;
      },
      [&] {
        swatch_colour = current_colours().current;
        select_mixer_tool(kMixerDropper);
        e2e::queue_click(desktop->input(), at.middle);
        return true;
      },
      [&] {
        dropped = current_colours().current;
        return true;
      },
  });
  ASSERT_TRUE(done);
  EXPECT_EQ(before, 0);
  EXPECT_GT(after, 1000);
  EXPECT_EQ(swatch_colour, 0xE01D2Du);
  EXPECT_EQ(dropped, 0x2040C0u);
}

// With no document open the keys go to the frame's client window. Alt held over the pad lends
// the dropper for as long as it is held; Alt comes as a system key there and must still reach
// the held-key map the pad reads.
TEST_F(MixerRun, AltHeldOverThePadLendsTheDropperWithNoDocumentOpen) {
  PadPoints at{};
  int32_t before = -1;
  int16_t held_tool = -2, after_tool = -2;
  int looks = 0;
  uint32_t dropped = 0;
  const bool done = run_on_the_pad(at, before, {
      [&] {
        set_active_color(0xE01D2D, true);
        SetFocus(host_globals().clientWindow);
        desktop->input().at(ms(0)).move_to(at.beside).key_down(VK_MENU).after(ms(40)).move_to(at.middle);
        return true;
      },
      [&] {
        held_tool = current_mixer_tool();
        e2e::queue_click(desktop->input(), at.middle);
        return true;
      },
      [&] {
        dropped = current_colours().current;
        desktop->input().at(ms(0)).key_up(VK_MENU).after(ms(40)).move_to(at.beside);
        return true;
      },
      [&] {
        // The pad looks at the keys when the program idles over it, not at once.
        after_tool = current_mixer_tool();
        return after_tool == kOilPaintTool || ++looks > 10;
      },
  });
  ASSERT_TRUE(done);
  EXPECT_EQ(held_tool, kMixerDropper);
  EXPECT_EQ(dropped, 0x2040C0u);
  EXPECT_EQ(after_tool, kOilPaintTool);
}

// Alt pressed with the pointer resting on the pad and the click at once after it, before the
// program idles over the pad again: the press itself reads the keys, so the click takes the
// paint and lays none.
TEST_F(MixerRun, AnAltClickRightAfterAltWentDownTakesThePaintAndLaysNone) {
  PadPoints at{};
  int32_t before = -1;
  int16_t resting_tool = -2;
  uint32_t dropped = 0;
  std::vector<uint32_t> pad_before;
  bool pad_kept = false;
  const bool done = run_on_the_pad(at, before, {
      [&] {
        set_active_color(0xE01D2D, true);
        SetFocus(host_globals().clientWindow);
        desktop->input().at(ms(0)).move_to(at.middle);
        return true;
      },
      [&] {
        resting_tool = current_mixer_tool();
        pad_before = mixer_pad_state().pixels;
        desktop->input()
            .at(ms(0))
            .key_down(VK_MENU)
            .press(plat::test::Button::Left)
            .after(ms(60))
            .release(plat::test::Button::Left)
            .key_up(VK_MENU);
        return true;
      },
      [&] {
        dropped = current_colours().current;
        pad_kept = mixer_pad_state().pixels == pad_before;
        return true;
      },
  });
  ASSERT_TRUE(done);
  EXPECT_EQ(resting_tool, kOilPaintTool);
  EXPECT_EQ(dropped, 0x2040C0u);
  EXPECT_TRUE(pad_kept);
}

}  // namespace
