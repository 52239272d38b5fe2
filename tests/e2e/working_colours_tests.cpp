// The working colours on the Colors palette through the whole program: a click on the
// background swatch makes the background colour the one the controls edit, a double click on the
// main swatch asks for a colour with the picker and paints with it, and a click on the readout
// square steps it to red, green and blue.
#include <cstdint>

#include "color/colour_controls.h"
#include "color/colour_swatches.h"
#include "color/current_colours.h"
#include "color/edited_colour.h"
#include "commands/control_binding.h"
#include "palettes/PaletteRecord.h"
#include "palettes/objects/program_area_object.h"
#include "program_run.h"
#include "RgbColor16.h"
#include "tbx_dialog_answers.h"
#include "tbx_window.h"
#include "TbxWindowRecord.h"

namespace {

using e2e::ProgramRun;
using plat::test::ms;

class WorkingColoursRun : public ProgramRun {
 protected:
  // The centre of the first palette area bound to the control, in screen coordinates; false
  // while its palette has no window.
  static bool area_centre(int16_t control, POINT* at) {
    palette_obj* area = next_bound_control(nullptr, control);
    while (area && area->kind != kProgramAreaKind) area = next_bound_control(area, control);
    if (!area || !area->palette || !area->palette->window || !area->palette->window->visible) return false;
    ShortRect content{};
    tbx_window_screen_rect(area->palette->window, kTbxContentRect, &content);
    *at = POINT{content.left + (area->bounds.left + area->bounds.right) / 2,
                content.top + (area->bounds.top + area->bounds.bottom) / 2};
    return true;
  }
};

TEST_F(WorkingColoursRun, TheSwatchesChooseTheEditedColourAndThePickerSetsIt) {
  POINT background{}, main{}, square{};
  bool background_active = false, main_active_again = false;
  uint32_t main_after = 0, engine_after = 0;
  int16_t square_mode = -1;
  const bool done = run_steps({
      [&] { return area_centre(kBackgroundColorControl, &background) && area_centre(kCurrentColorControl, &main) &&
                   area_centre(kCurrentColor2Control, &square); },
      [&] {
        desktop->input().at(ms(10)).move_to(background).click();
        return true;
      },
      [&] {
        background_active = !editing_current_colour();
        tbxtest_push_color_answer(1, RgbColor16{0xFFFF, 0x8080, 0x0000});
        desktop->input().at(ms(10)).move_to(main).click().at(ms(60)).click();
        return true;
      },
      [&] {
        main_active_again = editing_current_colour();
        main_after = current_colours().current;
        engine_after = painting_colour();
        desktop->input().at(ms(10)).move_to(square).click();
        return true;
      },
      [&] {
        square_mode = color_info_square_mode();
        return true;
      },
  });
  ASSERT_TRUE(done);
  EXPECT_TRUE(background_active);
  EXPECT_TRUE(main_active_again);
  EXPECT_EQ(main_after, 0xFF8000u);
  EXPECT_EQ(engine_after, 0xFF8000u);
  EXPECT_EQ(square_mode, 1);
}

}  // namespace
