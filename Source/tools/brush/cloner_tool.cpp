#include "tools/brush/cloner_tool.h"

#include <cstring>

#include "app/text/string_lists.h"
#include "brushes/brush_selection.h"

bool cloner_category_forced = false;
bool category_follow_enabled = true;
unsigned char category_before_cloner[256] = {};

namespace {

void cloners_category_name(unsigned char out[256]) { get_indexed_pstring(out, kClonerCategoryList, kClonerCategoryItem); }

bool pstring_equal(const unsigned char* a, const unsigned char* b) { return a[0] == b[0] && std::memcmp(a + 1, b + 1, a[0]) == 0; }

bool current_category_is_cloners() {
  unsigned char current[256], cloners[256];
  get_current_category_name(current);
  cloners_category_name(cloners);
  return pstring_equal(current, cloners);
}

void select_category(const unsigned char* name) {
  CBrushCategorySelector& selector = get_brush_category_selector();
  selector.SelectCellByName(name);
  selector.ApplySelection();
}

}  // namespace

namespace Vantyr::Brisal::Tools {

void CClonerTool::Activate(int16_t) {
  if (cloner_category_forced) return;
  category_follow_enabled = false;
  get_current_category_name(category_before_cloner);
  unsigned char cloners[256];
  cloners_category_name(cloners);
  select_category(cloners);
  cloner_category_forced = true;
  category_follow_enabled = true;
}

}  // namespace Vantyr::Brisal::Tools

void restore_category_before_cloner() {
  if (!cloner_category_forced) return;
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
