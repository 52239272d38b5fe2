/*
 * Lists the current category's variants as menu items, applies the variant picked in a brush list,
 * and brings the palette's selectors up to date. It works on the shared current names and labels:
 * the menu scan reads the current category, while a pick may first switch that category to the one
 * being shown. With category_browsing set, the pick puts the previous category back before the
 * variant is applied.
 */
#include "brushes/commands/variant_menu.h"

#include "app/text/pstring_helpers.h"
#include "brush_variant_record.h"
#include "brushes/brush_building.h"
#include "brushes/library/brush_library_state.h"
#include "brushes/library/variant_choice.h"
#include "brushes/library/variant_files.h"
#include "brushes/library/variant_saving.h"
#include "brushes/selectors/brush_category_selector.h"
#include "brushes/selectors/variant_lists.h"
#include "commands/control_binding.h"
#include "commands/menu_table.h"
#include "document/tree/document_changes.h"
#include "Framework/CStringSubstitution.h"
#include "paint/brush_plugins.h"
#include "palettes/BrushNameLabel.h"
#include "RarozOda/brush_creator_views.h"
#include "RarozOda/tracker/BLTrackerBuddy.h"
#include "tools/brush/straight_line_strokes.h"

namespace {

constexpr int16_t kCurrentVariantControl = 353;
constexpr int16_t kCurrentVariantLabelControl = 354;
constexpr int16_t kCurrentBrushControl = 134;

}  // namespace

// A null menu is ignored. Menu items count from one, so with first = 3 the first variant becomes
// item 4, and i has to advance for disabled entries too or later items would be matched to the
// wrong variant.
void fill_variant_menu(TbxMenuHandle menu, int16_t first) {
  if (!menu) return;
  VariantEntries entries;
  scan_category_variants(current_brush_library_name, current_category_name, entries);
  BrushVariantRecord scratch{};
  int16_t i = 0;
  for (const VariantEntry& entry : entries) {
    PStr255 name = {}, label = {};
    pstr_from_bytes(entry.name, name);
    pstring_copy(label, name);
    convert_pstring_text(label, 1);
    // With both string numbers set, the label comes from the string list; -1 in either keeps the
    // converted name.
    if (entry.string_list != -1 && entry.string_index != -1)
      CStringSubstitution::Instance()->GetIndString(entry.string_list, entry.string_index, name, label);
    prep_desired_memory();
    const int16_t item = static_cast<int16_t>(first + i + 1);
    tbx_append_literal_menu_item(menu, label);
    // The record is looked up under a converted copy of the entry's name, not under the label,
    // which may come from a string list.
    PStr255 system_name = {};
    pstring_copy(system_name, name);
    convert_pstring_text(system_name, 1);
    if (!read_variant_for_current_category(system_name, scratch))
      tbx_disable_menu_item(menu, item);
    else if (variant_needs_plugin(scratch.pen_type, scratch.stroke_type) && !brush_plugin_exists(scratch.identifier))
      tbx_disable_menu_item(menu, item);
    ++i;
  }
  tbx_install_menu(menu, -1);
  update_menu_state();
}

void choose_brush_from_list(int32_t index) {
  if (index < 0) return;
  VariantChoiceRecording one_choice;
  if (shown_category_name[0] != 0 && ensure_brush_category_selector()) {
    CBrushCategorySelector* categories = brush_category_selector_slot();
    categories->SelectCellByName(shown_category_name);
    // The shown category stands in as the current one while on_brush_category_changed runs; when
    // browsing, the old name and label are kept here and put back right after.
    PStr255 kept_name = {}, kept_label = {};
    if (category_browsing) {
      pstring_copy(kept_name, current_category_name);
      pstring_copy(kept_label, current_category_label);
    }
    const unsigned char* label = categories->GetCellLabel(categories->selected_index);
    pstring_copy(current_category_name, shown_category_name);
    pstring_copy(current_category_label, label);
    on_brush_category_changed();
    if (category_browsing) {
      pstring_copy(current_category_name, kept_name);
      pstring_copy(current_category_label, kept_label);
    }
    BrushNameLabel::Instance().SetFirstLine(current_category_label);
    BrushNameLabel::Instance().SetSecondLine(current_variant_label);
    redraw_bound_controls(kCurrentVariantControl, false);
    redraw_bound_controls(kCurrentVariantLabelControl, false);
    redraw_bound_controls(kCurrentBrushControl, false);
  }
  apply_variant_selection(static_cast<int16_t>(index));
  // The tracker list keeps the variant chosen.
  if (BLTrackerBuddy* tracker = *tracker_buddy_slot("main")) tracker->RecordCurrentVariant();
}

void refresh_brush_palette_controls() {
  resync_brush_selectors();
  set_bound_controls_short(kBrushDrawStyleControl, get_straight_line_strokes() ? 0 : 1, false);
}
