/*
 * Moves the current category and variant from one choice to another and brings along what depends
 * on them. A choice normally marks a cell in a selector by name and then applies it; functions
 * that refill a list save the current names first and look them up again afterwards. The category
 * is handled before the variant, since the variant list belongs to the current category. Several
 * functions fall back to another cell when a name is missing, so false does not mean that the
 * brush stayed the same.
 */
#include "brushes/library/variant_choice.h"

#include "app/dialogs/alerts.h"
#include "app/text/pstring_helpers.h"
#include "brush_variant_record.h"
#include "brushes/BLBrushController.h"
#include "brushes/brush_building.h"
#include "brushes/library/brush_library_state.h"
#include "brushes/library/category_data.h"
#include "brushes/library/library_switching.h"
#include "brushes/library/variant_files.h"
#include "brushes/library/variant_saving.h"
#include "brushes/method_categories.h"
#include "brushes/selectors/brush_category_selector.h"
#include "brushes/selectors/variant_lists.h"
#include "commands/control_binding.h"
#include "commands/event_change_flags.h"
#include "paint/brush_host.h"
#include "paint/brush_plugins.h"
#include "paint/clone_points.h"
#include "palettes/property_bar_items.h"
#include "palettes/BrushNameLabel.h"
#include "RarozOda/brush_creator_views.h"
#include "tbx_alert.h"
#include "tools/brush/cloner_tool.h"
#include "tools/tool.h"
#include "tools/toolbox/tool_selection.h"
#include "windows/BrslEditArea.h"
#include "windows/edit_area_registry.h"

namespace {

constexpr int16_t kCurrentVariantControl = 353;
constexpr int16_t kCurrentVariantLabelControl = 354;
constexpr int16_t kCurrentBrushControl = 134;

void redraw_brush_areas() {
  redraw_bound_controls(kCurrentVariantControl, false);
  redraw_bound_controls(kCurrentVariantLabelControl, false);
  redraw_bound_controls(kCurrentBrushControl, false);
}

void copy_labels_to_variant_label() {
  BrushNameLabel::Instance().SetFirstLine(current_category_label);
  BrushNameLabel::Instance().SetSecondLine(current_variant_label);
}

}  // namespace

// The method controls are set again after set_clone_type, so that they end on the record's pen
// type whatever that call did to them. With recorded false only the record is left out; the loaded
// names, the broadcast and the creator views are still brought up to date.
void settle_named_variant_choice(bool recorded) {
  set_method_controls(current_brush_variant.pen_type);
  set_clone_type(current_brush_variant.clone_type, true, true);
  set_method_controls(current_brush_variant.pen_type);
  sync_method_controls();
  event_change_flags |= kBrushChangedEventFlag;
  if (recorded) record_current_variant();
  pstring_copy(loaded_category_name, current_category_name);
  pstring_copy(loaded_library_name, current_brush_library_name);
  pstring_copy(loaded_variant_name, current_variant_name);
  BLBrushController::Instance()->BroadcastBrushChange();
  refresh_brush_creator_views(true);
}

bool select_brush_category(const unsigned char* category, const unsigned char* variant) {
  if (!category || category[0] == 0 || !ensure_brush_category_selector()) return false;
  // Held until the function returns, so it spans both the category change and the applying of the
  // variant.
  VariantChoiceRecording one_choice;
  CBrushCategorySelector* categories = brush_category_selector_slot();
  // A category that is not found makes the result false but does not end the function; the steps
  // below still run.
  bool result = categories->SelectCellByName(category) != 0;
  PStr255 kept_name = {}, kept_label = {};
  // While browsing, the current category has to survive: its name and label are set aside,
  // replaced for the length of on_brush_category_changed, and put back. shown_category_name keeps
  // the browsed category.
  if (category_browsing) {
    pstring_copy(kept_name, current_category_name);
    pstring_copy(kept_label, current_category_label);
  }
  pstring_copy(current_category_name, category);
  pstring_copy(current_category_label, categories->GetCellLabel(categories->selected_index));
  pstring_copy(shown_category_name, category);
  on_brush_category_changed();
  if (category_browsing) {
    pstring_copy(current_category_name, kept_name);
    pstring_copy(current_category_label, kept_label);
  }
  if (variant) {
    CVariantSelector* variants = get_variant_selector();
    // A missing variant falls back to the first cell, which is applied like a found one, with a
    // false result.
    if (!variants->SelectCellByName(variant)) {
      variants->SetSelection(0);
      result = false;
    }
    variants->ApplySelection();
  }
  copy_labels_to_variant_label();
  redraw_brush_areas();
  return result;
}

// n counts from 1 and cells from 0, so n = 3 reads cell 2; 0 or a number above the cell count is
// refused before anything changes.
bool select_variant_by_number(int16_t n) {
  CVariantSelector* variants = get_variant_selector();
  if (n < 1 || n > variants->cell_count) return false;
  // The variant being left is saved while the current record still holds its settings. A number of
  // 0 or less means there is none to save.
  if (current_variant_number > 0) save_current_variant();
  current_variant_number = n;
  PStr255 name = {};
  pstring_copy(name, variants->GetCellName(n - 1));
  // Reading goes into a copy, so that an unreadable variant or one whose plug-in is missing leaves
  // the current brush record as it was.
  BrushVariantRecord scratch = current_brush_variant;
  if (!read_variant_for_current_category(name, scratch)) return false;
  if (variant_plugin_missing(scratch)) {
    show_alert(kMissingPluginAlert);
    return false;
  }
  // load_category_current_variant takes no name, so the choice has to be in the category's data
  // before it is called. The controls after it are set from the record it loaded.
  TQZStringUTF8 data;
  category_data_path(current_category_name, data);
  write_category_current_variant(name, data);
  load_category_current_variant();
  set_method_controls(current_brush_variant.pen_type);
  set_clone_type(current_brush_variant.clone_type, true, true);
  if (variant_pick_selects_brush_tool()) select_tool(Vantyr::Brisal::Tools::kBrushTool);
  rebuild_brush_property_bar();
  set_current_variant_by_number(n);
  event_change_flags |= kBrushChangedEventFlag;
  record_current_variant();
  pstring_copy(loaded_category_name, current_category_name);
  pstring_copy(loaded_library_name, current_brush_library_name);
  pstring_copy(loaded_variant_name, current_variant_name);
  return true;
}

// Both names are copied before anything is applied, so the variant looked for at the end is the
// one that was current on entry, even if applying the category selects another.
void resync_brush_selectors() {
  ensure_brush_category_selector();
  CBrushCategorySelector* categories = brush_category_selector_slot();
  if (!categories) return;
  categories->FillForLibrary(nullptr);
  categories->ApplyWorkspaceOrder();
  PStr255 category = {}, variant = {};
  pstring_copy(category, current_category_name);
  pstring_copy(variant, current_variant_name);
  categories->SelectCellByName(category);
  categories->ApplySelection();
  CVariantSelector* variants = get_variant_selector();
  variants->SelectCellByName(variant);
  variants->ApplySelection();
}

// The name and label are taken from the cell that select_remembered_category left selected. A cell
// without a label keeps the earlier label text.
void adopt_remembered_category() {
  select_remembered_category();
  CBrushCategorySelector* categories = brush_category_selector_slot();
  if (!categories) return;
  pstring_copy(current_category_name, categories->GetCellName(categories->selected_index));
  if (const unsigned char* label = categories->GetCellLabel(categories->selected_index))
    pstring_copy(current_category_label, label);
  BrushNameLabel::Instance().SetFirstLine(current_category_label);
}

// The current name is copied before the list is filled, so that the same variant can be found
// again whatever happens to the global meanwhile. The brush creator is refreshed only when there
// is a current edit area.
void refresh_variant_selector() {
  PStr255 variant = {};
  pstring_copy(variant, current_variant_name);
  CVariantSelector* variants = get_variant_selector();
  fill_variant_list(variants, current_brush_library_name, current_category_name);
  variants->ApplyWorkspaceOrder();
  variants->SelectCellByName(variant);
  variants->ApplySelection();
  if (current_edit_area()) refresh_brush_creator_views(true);
}

void remember_brush_selection() {
  // Works on the common base class, so it serves both selectors. A missing selector or an index
  // outside its cells gives null, and the current name then stays as it is.
  auto selected_name = [](const CDropDownListControl* selector) -> const unsigned char* {
    if (!selector || selector->selected_index < 0 || selector->selected_index >= selector->cell_count) return nullptr;
    return selector->GetCellName(selector->selected_index);
  };
  if (const unsigned char* category = selected_name(brush_category_selector_slot()))
    pstring_copy(current_category_name, category);
  if (const unsigned char* variant = selected_name(variant_selector_slot())) pstring_copy(current_variant_name, variant);
}

// Unlike resync_brush_selectors this only marks cells: without ApplySelection the brush is not
// loaded again. The variant list is filled even when there is no category selector.
void refill_brush_selectors() {
  PStr255 category = {}, variant = {};
  pstring_copy(category, current_category_name);
  pstring_copy(variant, current_variant_name);
  if (CBrushCategorySelector* categories = get_brush_category_selector()) {
    categories->FillForLibrary(nullptr);
    categories->ApplyWorkspaceOrder();
    categories->SelectCellByName(category);
  }
  CVariantSelector* variants = get_variant_selector();
  fill_variant_list(variants, current_brush_library_name, category);
  variants->ApplyWorkspaceOrder();
  variants->SelectCellByName(variant);
}

bool category_remembered_variant(unsigned char* variant) {
  return read_category_current_variant(current_category_name, variant) != 0;
}

// A selected index of -1 gives 0, which select_variant_by_number refuses.
int16_t selected_variant_number() { return static_cast<int16_t>(get_variant_selector()->selected_index + 1); }

// When the name is missing, the cell at index 1 is selected and applied instead, so the current
// category can change although the result is false.
bool select_category_by_name(const unsigned char* name, bool show_alert_flag) {
  if (!ensure_brush_category_selector()) return false;
  CBrushCategorySelector* categories = brush_category_selector_slot();
  bool found = categories->SelectCellByName(name) != 0;
  if (!found) {
    if (show_alert_flag) {
      tbx_set_alert_params(nullptr, name, current_brush_library_name, nullptr);
      show_alert(kCategoryNotFoundAlert);
    }
    categories->SetSelection(1);
  }
  categories->ApplySelection();
  return found;
}

// A null or empty name is no failure: the cell already selected is applied and the result is true.
// A name that is not found also leaves that cell to be applied, but gives false.
bool select_variant_by_name(const unsigned char* category, const unsigned char* name, bool show_alert_flag) {
  CVariantSelector* variants = get_variant_selector();
  bool result = true;
  if (name && name[0] != 0 && !variants->SelectCellByName(name)) {
    if (show_alert_flag) {
      tbx_set_alert_params(nullptr, category, current_brush_library_name, name);
      show_alert(kVariantNotFoundAlert);
    }
    result = false;
  }
  variants->ApplySelection();
  load_category_current_variant();
  return result;
}

// Without the library nothing further is tried. A missing category does not stop the choice, and
// the result tells only whether the variant was found.
bool select_brush_variant_by_names(const unsigned char* library, const unsigned char* category,
                                   const unsigned char* variant, bool show_alerts) {
  // The steps' own records give way to the one the choice makes when it settles; one that missed
  // the named variant still records the brush it left current, so that a replay ends on it.
  VariantChoiceRecording steps;
  if (!use_brush_library(library, show_alerts)) return false;
  select_category_by_name(category, show_alerts);
  const bool result = select_variant_by_name(category, variant, show_alerts);
  // Ended before settling, because settle_named_variant_choice makes the one record that stands
  // for all the steps.
  const bool brush_changed = steps.end_quietly();
  settle_named_variant_choice(result || brush_changed);
  return result;
}
