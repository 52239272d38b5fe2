// A test program ends the way the program's own quit does for the objects it makes once for the
// whole run (the control bindings, the selectors' and fonts' menus, the palettes' offscreen, the
// main screen device, the default colour profile, the colour set, the print record, the
// flattening buffers): they are released after the last test, so that the leak check at exit
// reports only what a test left.
#include <gtest/gtest.h>

#include "brushes/selectors/brush_category_selector.h"
#include "color/cm_settings.h"
#include "color/sets/color_set.h"
#include "commands/control_binding.h"
#include "files/printing/print_settings.h"
#include "palettes/palette_redraw.h"
#include "shapes/shape_work_blocks.h"
#include "text/font_names.h"
#include "tbx_port.h"

namespace {

class RunObjects : public ::testing::Environment {
 public:
  void TearDown() override {
    clear_control_bindings();
    free_selector_options_menus();
    release_font_menu();
    free_palette_offscreen();
    free_shape_work_blocks();
    release_color_set();
    release_default_rgb_profile();
    release_print_record();
    tbx_close_screen_port();
    tbx_release_main_screen_device();
  }
};

const auto* const g_run_objects = ::testing::AddGlobalTestEnvironment(new RunObjects);

}  // namespace
