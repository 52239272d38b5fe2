/*
 * Puts the brush category selector on the cloners category and back, with the program-wide
 * variables below as shared state. Activate saves the current category's name, selects the cloners
 * and raises the forced flag; restore_category_before_cloner lowers it and selects the saved name.
 * Both clear category_follow_enabled around the selection, so a pick reported meanwhile does not
 * count as the user's.
 */
#include "tools/brush/cloner_tool.h"

#include <cstring>

#include "app/text/string_lists.h"
#include "app/text/pstring_helpers.h"
#include "brushes/library/brush_library_state.h"
#include "brushes/selectors/brush_category_selector.h"

bool cloner_category_forced = false;
bool category_follow_enabled = true;
unsigned char category_before_cloner[256] = {};

namespace {

void cloners_category_name(unsigned char out[256]) { get_indexed_pstring(out, kClonerCategoryList, kClonerCategoryItem); }

bool current_category_is_cloners() {
  unsigned char cloners[256];
  cloners_category_name(cloners);
  return pstring_equal(get_current_category_name(), cloners);
}

void select_category(const unsigned char* name) {
  CBrushCategorySelector* selector = get_brush_category_selector();
  // Without a selector or a cell of that name the category stays as it is.
  if (!selector || !selector->SelectCellByName(name)) return;
  selector->ApplySelection();
}

}  // namespace

namespace Vantyr::Brisal::Tools {

void CClonerTool::Activate(int16_t) {
  // A repeated Activate must not overwrite the saved name with the cloners category.
  if (cloner_category_forced) return;
  category_follow_enabled = false;
  pstring_copy(category_before_cloner, get_current_category_name());
  unsigned char cloners[256];
  cloners_category_name(cloners);
  select_category(cloners);
  cloner_category_forced = true;
  category_follow_enabled = true;
}

}  // namespace Vantyr::Brisal::Tools

void restore_category_before_cloner() {
  if (!cloner_category_forced) return;
  // Lowered even when the user has moved elsewhere, so the next Activate saves afresh.
  cloner_category_forced = false;
  if (!current_category_is_cloners()) return;
  category_follow_enabled = false;
  select_category(category_before_cloner);
  category_follow_enabled = true;
}

bool variant_pick_selects_brush_tool() {
  if (!category_follow_enabled) return false;
  if (!cloner_category_forced) return true;
  return !current_category_is_cloners();
}
