/*
 * Passes the refit on to the edit area, ignoring a null one.
 */
#include "windows/view_refit.h"

#include "windows/BrslEditArea.h"

void refit_view_after_zoom(BrslEditArea* area) {
  if (area) area->RefreshView();
}
