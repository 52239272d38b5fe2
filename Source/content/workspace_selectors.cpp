#include "app/frame/startup.h"
#include "brushes/library/variant_choice.h"
#include "brushes/looks/look_selector.h"
#include "content/gradients/gradient_library.h"
#include "content/image_portfolio.h"
#include "content/library_folders.h"
#include "content/papers/paper_selector.h"
#include "content/weaves/weave_selector.h"
#include "content/workspace_manager.h"
#include "selection/library/library_choice.h"
#include "tbx_window.h"

void refresh_library_selectors(bool with_catalogues) {
  // A selector's list open over the palettes would show the old workspace's cells.
  if (with_catalogues)
    if (TbxWindowRecord* popup = *active_popup_window_slot()) tbx_hide_window(popup);
  refresh_paper_selector();
  refresh_look_selector();
  refresh_gradient_selector();
  refresh_pattern_selector();
  refresh_nozzle_selector();
  refresh_weave_selector();
  refill_brush_selectors();
  refresh_image_portfolio_list();
  refresh_selection_library_view(false);
}

