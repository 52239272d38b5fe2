// A test program ends the way the program's own quit does for the objects it makes once for the
// whole run (the colour set's window, the current gradient, the control bindings, the menus of
// the selectors, fonts, composite methods, palette pop-ups, workspace pop-ups and command probe,
// the script selector and clipboard, the sliders' pictures and plug-in icons, the palettes'
// offscreen and scratch pixmap, the transforms' cosine table, the main screen device, the default
// colour profile, the colour set, the print record, the flattening buffers, the loaded cursors,
// the captured brush dab, the paper grain, the resource files still open): they are released after the last test, so that the leak check
// at exit reports only what a test left.
#include <gtest/gtest.h>

#include "app/graphics/cursor_registry.h"
#include "brushes/selectors/brush_category_selector.h"
#include "color/cm_settings.h"
#include "color/sets/color_set.h"
#include "color/sets/color_set_window.h"
#include "commands/command_table.h"
#include "commands/control_binding.h"
#include "content/papers/paper_grain.h"
#include "content/workspace/customize_workspace_dialog.h"
#include "content/workspace/new_workspace_dialog.h"
#include "document/layers/composite_method_choice.h"
#include "effects/current_gradient.h"
#include "effects/fractal/fractal_texture.h"
#include "files/printing/print_settings.h"
#include "paint/captured_dab.h"
#include "palettes/CScriptSelector.h"
#include "palettes/palette_redraw.h"
#include "palettes/palette_start_services.h"
#include "palettes/popup_object.h"
#include "palettes/small_pixmap_mixing.h"
#include "scripts/rows/scripts_palette_commands.h"
#include "shapes/shape_work_blocks.h"
#include "text/font_names.h"
#include "tbx_port.h"
#include "tbx_resource.h"

namespace {

class RunObjects : public ::testing::Environment {
 public:
  void TearDown() override {
    close_color_set_window();
    replace_current_gradient(nullptr);
    release_slider_pictures();
    release_plugin_icons();
    release_method_menus();
    release_palette_popup_menus();
    release_command_probe_menu();
    release_customize_workspace_menu();
    release_workspace_popup_menu();
    CScriptSelector::Destroy();
    empty_script_palette_clipboard();
    clear_control_bindings();
    free_selector_options_menus();
    release_font_menu();
    free_palette_offscreen();
    free_scratch_pixmap();
    release_fft_cosine_table();
    free_shape_work_blocks();
    release_color_set();
    release_default_rgb_profile();
    release_print_record();
    release_cursors();
    free_captured_dab();
    release_paper_grain();
    tbx_close_screen_port();
    tbx_release_main_screen_device();
    // Quit closes every resource file left open, which frees the resources a test still holds.
    tbx_close_all_resource_files();
  }
};

const auto* const g_run_objects = ::testing::AddGlobalTestEnvironment(new RunObjects);

}  // namespace
