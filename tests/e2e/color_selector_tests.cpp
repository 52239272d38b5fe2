// A colour selector through the whole program: with the Text tool chosen the property bar shows
// its text page; a click on the colour selector opens the colour set below it, and a click on a
// swatch makes that colour the main colour, which the selector then shows.
#include <cstdint>

#include "color/current_colours.h"
#include "color/sets/color_set.h"
#include "commands/control_binding.h"
#include "input_script.h"
#include "palettes/CSelectorWindow.h"
#include "palettes/PaletteRecord.h"
#include "palettes/bars_list.h"
#include "palettes/color_selectors/color_selectors.h"
#include "palettes/quickdraw_rect_object.h"
#include "program_run.h"
#include "tbx_window.h"
#include "tick_wait.h"
#include "TbxWindowRecord.h"
#include "tools/tool.h"
#include "tools/tool_stack.h"
#include "tools/toolbox/tool_selection.h"

namespace {

using e2e::ProgramRun;
using e2e::Ticker;
using plat::test::ms;
namespace T = Vantyr::Brisal::Tools;

constexpr int16_t kTextColorSelector = 380;

class ColorSelector : public ProgramRun {};

TEST_F(ColorSelector, ASwatchChosenInTheTextPagesSelectorBecomesTheMainColour) {
  int step = 0;
  bool opened = false, on_text_page = false;
  uint32_t chosen = 0, shown = 0, wanted = 0;
  // Under load the program takes a click later than the next tick: each step waits for what the
  // click brings.
  e2e::TickWait wait;
  Ticker::start(250, [&] {
    HWND main = main_window();
    if (!main || step >= 99) return;
    auto finish = [&] {
      step = 99;
      PostMessageA(main, WM_CLOSE, 0, 0);
    };
    PaletteRecord* property_bar = bar(kPropertyBar);
    auto* area = static_cast<quickdraw_rect_object*>(find_bound_quickdraw_rect(kTextColorSelector));
    switch (step++) {
      case 0:
        select_tool(T::kTextTool);
        return;
      case 1: {
        on_text_page = property_bar && property_bar->window && area && area->palette == property_bar &&
                       property_bar->current_page == area->page;
        if (wait.not_yet(step, on_text_page)) return;
        if (!on_text_page) return finish();
        color_set_entry(2, &wanted, nullptr);
        ShortRect content{};
        tbx_window_screen_rect(property_bar->window, kTbxContentRect, &content);
        const POINT at{content.left + (area->bounds.left + area->bounds.right) / 2,
                       content.top + (area->bounds.top + area->bounds.bottom) / 2};
        desktop->input().at(ms(10)).move_to(at).click();
        return;
      }
      case 2: {
        TbxWindowRecord* popup = selector_popup_window();
        opened = popup && popup->visible;
        if (wait.not_yet(step, opened)) return;
        if (!opened) return finish();
        // The third swatch of the grid.
        ShortRect content{};
        tbx_window_screen_rect(popup, kTbxContentRect, &content);
        desktop->input().at(ms(10)).move_to(POINT{content.left + 4 + 2 * 17 + 8, content.top + 12}).click();
        return;
      }
      case 3: {
        chosen = current_colours().current & 0x00FFFFFF;
        auto* selector = dynamic_cast<CBaseColorSelector*>(area->buddy);
        if (selector) {
          selector->ReadTarget();
          shown = selector->target ? *selector->target : 0;
        }
        if (wait.not_yet(step, chosen == wanted && shown == wanted)) return;
        return finish();
      }
      default:
        return finish();
    }
  });
  run("");
  Ticker::stop();
  ASSERT_TRUE(on_text_page);
  ASSERT_TRUE(opened);
  EXPECT_NE(wanted, 0u);
  EXPECT_EQ(chosen, wanted);
  EXPECT_EQ(shown, wanted);
}

}  // namespace
