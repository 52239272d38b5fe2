#include "palettes/palette_state.h"

#include "brushes/method_categories.h"
#include "color/colour_sources.h"
#include "commands/control_binding.h"
#include "commands/menu_state.h"
#include "document/layers/layer_commands.h"
#include "document/layers/layer_controls.h"
#include "document/layers/layers_palette_window.h"
#include "paint/paint_target.h"
#include "palettes/bars_list.h"
#include "scripts/script_controls.h"
#include "selection/draw_mode.h"
#include "selection/paint_bucket.h"
#include "selection/selection_readouts.h"
#include "text/text_palette.h"
#include "view/golden_grid.h"
#include "view/layout_grid.h"

namespace {

// Control numbers of the three layer-attribute toggles, in the order they are applied again.
constexpr int16_t kAutoSelectLayerToggle = 3;
constexpr int16_t kPreserveTransparencyToggle = 279;
constexpr int16_t kPickUpUnderlyingToggle = 274;

}  // namespace

void refresh_palette_controls() {
  if (bars_list().size() < kBarCount) return;
  reset_colors_and_refresh();
  // The paper, pattern and nozzle selectors were filled again with the libraries just before:
  // their lists are redrawn below.
  refresh_method_controls();
  update_golden_grid_palette(false);
  update_layout_grid_palette(false);
  if (layers_palette()) refresh_layer_controls(true);
  set_bucket_fill_source(0);
  set_bucket_layer_option(0);
  report_selection_bounds(false);
  update_selected_layers_bounds(false);
  sync_draw_mode_with_selection(1);
  refresh_script_selector();
  update_menu_state();
  redraw_bound_controls(kCurrentPaperListControl, false);
  redraw_bound_controls(kImageListControl, false);
  // Each toggle set to what it holds shows it in every control bound to it.
  set_auto_select_layer(kAutoSelectLayerToggle, layer_commands_state().auto_select_layer != 0);
  set_preserve_transparency(kPreserveTransparencyToggle, layer_preserve_transparency != 0);
  set_pick_up_underlying_color(kPickUpUnderlyingToggle, layer_pick_up_underlying != 0);
  show_text_palette_choices();
}
