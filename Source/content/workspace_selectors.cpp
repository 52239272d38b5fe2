#include "app/frame/startup.h"
#include "brushes/library/variant_choice.h"
#include "brushes/looks/look_selector.h"
#include "content/gradients/gradient_library.h"
#include "content/gradients/gradient_selector.h"
#include "content/image_portfolio.h"
#include "content/library_folders.h"
#include "content/nozzle_selector.h"
#include "content/pattern_selector.h"
#include "content/papers/paper_selector.h"
#include "content/weaves/weave_selector.h"
#include "content/workspace_manager.h"
#include "selection/library/library_choice.h"
#include "tbx_window.h"

void create_library_selectors() {
  paper_selector();
  paper_catalog_selector();
  get_look_selector();
  get_complete_look_list();
  CGradSelector::Instance();
  CGradSelector::LibraryListInstance();
  pattern_selector();
  pattern_catalog_selector();
  nozzle_selector();
  nozzle_catalog_selector();
  CWeaveSelector::Instance();
  CWeaveSelector::WorkspaceInstance();
}

void refresh_library_selectors(bool with_catalogues) {
  // A selector's list open over the palettes would show the old workspace's cells.
  if (with_catalogues)
    if (TbxWindowRecord* popup = *active_popup_window_slot()) tbx_hide_window(popup);
  // Each catalogue right after its main selector: the workspace's groups are built from them. A
  // catalogue only reads its cells: applying its selection would make current the main list's
  // item at the catalogue's index, in place of the item the main selector has just kept.
  refresh_paper_selector();
  if (with_catalogues) paper_catalog_selector()->ReadCells();
  refresh_look_selector();
  if (with_catalogues) get_complete_look_list()->LoadCells();
  refresh_gradient_selector();
  if (with_catalogues)
    if (CGradSelector* list = CGradSelector::LibraryListInstance()) list->ReadCells();
  refresh_pattern_selector();
  if (with_catalogues) pattern_catalog_selector()->ReadCells();
  refresh_nozzle_selector();
  if (with_catalogues) nozzle_catalog_selector()->ReadCells();
  refresh_weave_selector();
  if (with_catalogues) CWeaveSelector::WorkspaceInstance()->ReadCells();
  refill_brush_selectors();
  refresh_image_portfolio_list();
  refresh_selection_library_view(false);
}

