// The Mixer palette through the whole program: Window > Show Mixer shows the pad, its tools and its
// swatch row; a drag with the oil-paint tool lays the current colour on the pad, a click on a
// swatch makes its colour the current colour, and the mixer's dropper takes the paint back.
#include <cstdint>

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
  static int32_t painted() {
    int32_t n = 0;
    for (uint32_t p : mixer_pad_state().pixels) n += (p >> 24) != 0;
    return n;
  }
};

TEST_F(MixerRun, ThePadTakesPaintTheSwatchesGiveColoursAndTheDropperTakesThemBack) {
  POINT start{}, end{}, swatch{}, middle{};
  int32_t before = -1, after = -1;
  uint32_t swatch_colour = 0, dropped = 0;
  const bool done = run_steps({
      [&] {
        edit_current_colour();
        set_active_color(0x2040C0, true);
        // Its card starts closed below the Colors palette's: it opens where it is.
        set_palette_shown(2, true, true);
        return true;
      },
      [&] {
        return area_point(kMixerPadControl, 40, 120, &start) && area_point(kMixerPadControl, 200, 120, &end) &&
               area_point(kMixerPadControl, 120, 120, &middle) && area_point(kMixerSwatchesControl, 7, 7, &swatch);
      },
      [&] {
        before = painted();
        select_mixer_tool(kOilPaintTool);
        e2e::queue_drag(desktop->input(), start, end, 20);
        return true;
      },
      [&] {
        after = painted();
        e2e::queue_click(desktop->input(), swatch);
        return true;
      },
      [&] {
        swatch_colour = current_colours().current;
        select_mixer_tool(kMixerDropper);
        e2e::queue_click(desktop->input(), middle);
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

}  // namespace
