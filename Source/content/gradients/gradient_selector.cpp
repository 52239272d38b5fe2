/*
 * Fills the gradient list from the open library's icons and turns a chosen cell into the current
 * gradient. A choice travels by name: the index gives a cell's name, the name fetches a detached
 * record from the library, and make_gradient_record_current hands that record over and updates the
 * controls. Two selectors, made on first use, sit behind the static pointers below; the one with
 * lists_only set does not apply its selection. The index routines outside the class work on the
 * palettes' selector.
 */
#include "content/gradients/gradient_selector.h"

#include <new>

#include "app/files/resource_files.h"
#include "app/text/pstring_helpers.h"
#include "brushes/brush_building.h"
#include "brushes/selectors/brush_category_selector.h"
#include "color/colour_controls.h"
#include "commands/control_binding.h"
#include "commands/custom/CCustomPalCommand.h"
#include "content/gradients/gradient_library.h"
#include "content/selector_areas.h"
#include "document/tree/document_changes.h"
#include "effects/current_gradient.h"
#include "effects/fill_settings.h"
#include "effects/gradients/control_point_gradients.h"
#include "effects/gradients/gradient_options.h"
#include "effects/gradients/gradient_ramp.h"
#include "effects/gradients/gradient_record.h"
#include "effects/gradients/gradient_records.h"
#include "effects/working_colours_gradient.h"
#include "palettes/small_pixmap.h"
#include "selection/paint_bucket.h"
#include "tbx_memory.h"
#include "tbx_resource.h"

namespace {

CGradSelector*& palettes_selector() {
  static CGradSelector* selector = nullptr;
  return selector;
}

CGradSelector*& library_list() {
  static CGradSelector* selector = nullptr;
  return selector;
}

// The i-th icon of the library, detached from the file for the cell to own.
TbxHandle indexed_icon(int16_t index, unsigned char* name) {
  // The index counts from 1 in whichever resource file is current, so the caller selects the
  // library first. The data is loaded before the handle is detached from the file.
  TbxHandle icon = tbx_find_resource_by_index_in_current_file(kGradientIconType, index);
  if (!icon) return nullptr;
  int16_t id = 0;
  tbx_read_resource_info(icon, &id, nullptr, name);
  tbx_load_resource_data(icon);
  tbx_take_over_resource(icon);
  return icon;
}

// The named gradient of the library becomes current, the state and every gradient control
// following it, and the choice recorded; false when the library has no gradient of that name.
bool make_named_gradient_current(const unsigned char* name) {
  TbxHandle record = library_gradient_named(name);
  if (!record) return false;
  make_gradient_record_current(record, name, library_entry_stamp(record));
  // Recorded under the state's name, which may be shorter than the one asked for because it was
  // cut to kGradientNameLimit.
  record_gradation(gradient_library_name(), gradient_state().name);
  return true;
}

}  // namespace

CGradSelector::CGradSelector() : CDropDownListControl(0) {
  popup_menu = selector_options_menu(kGradientSelectorMenu);
  menu_offset = kGradientSelectorFixedItems;
  settings_id = kGradientSelectorSettings;
  selector_kind = kGradientSelectorKind;
}

CGradSelector* CGradSelector::Instance() {
  if (!palettes_selector()) {
    // The pointer is stored before LoadCells runs, because applying the selection comes back
    // through Instance(); with the pointer still null, that would build selector after selector.
    palettes_selector() = new (std::nothrow) CGradSelector();
    if (!palettes_selector()) return nullptr;
    palettes_selector()->LoadCells();
    palettes_selector()->ApplyWorkspaceOrder();
  }
  return palettes_selector();
}

CGradSelector* CGradSelector::LibraryListInstance() {
  if (!library_list()) {
    library_list() = new (std::nothrow) CGradSelector();
    if (!library_list()) return nullptr;
    // Set before LoadCells, which applies the selection; otherwise filling this list would change
    // the current gradient.
    library_list()->lists_only = true;
    library_list()->LoadCells();
  }
  return library_list();
}

void CGradSelector::ApplySelection() {
  // The index below is resolved in the palettes' selector, whichever object this is, so the
  // library list must stop here.
  if (lists_only) return;
  select_gradient_at_index(static_cast<int16_t>(selected_index));
  redraw_bound_controls(kCurrentGradControl, false);
  if (fill_with_setting == kFillWithGradient) redraw_bound_controls(kFillSelectorControl, false);
}

// The old picture is freed only once a new one exists, so a missing gradient or a lack of memory
// leaves the cell as it was. Rendering does not take the record over, hence the free at the end.
void CGradSelector::MakeCellPicture(CellInfo* cell) {
  if (!cell) return;
  TbxHandle record = library_gradient_named(cell->name);
  if (!record) return;
  if (TbxHandle picture = render_gradient_standing_in(record)) {
    if (cell->picture) tbx_free_handle(cell->picture);
    cell->picture = picture;
  }
  tbx_free_handle(record);
}

void CGradSelector::LoadCells() {
  ReadCells();
  ApplySelection();
}

// Cells come from icons, so a gradient without an icon gets no cell. An icon that cannot be had is
// skipped and the cells close up: if icon 2 of 3 fails, icon 3 becomes cell 1.
void CGradSelector::ReadCells() {
  DeleteCells();
  const int16_t library = gradient_library_refnum();
  if (library != kNoResourceFile) {
    ResFileScope scope(library);
    const int16_t count = tbx_count_current_file_resources(kGradientIconType);
    prep_desired_memory();
    for (int16_t n = 1; n <= count; ++n) {
      PStr255 name = {};
      TbxHandle icon = indexed_icon(n, name);
      if (!icon) continue;
      auto* cell = new (std::nothrow) CellInfo();
      if (!cell) {
        tbx_free_handle(icon);
        continue;
      }
      cell->icon = icon;
      pstring_copy(cell->name, name);
      cells.push_back(cell);
    }
  }
  cell_count = static_cast<int32_t>(cells.size());
  // With 5 cells, an index of -1 or 7 becomes 0, while 4 stays even if another gradient now has
  // that place.
  if (cell_count > 0 && (selected_index == -1 || selected_index >= cell_count)) selected_index = 0;
}

Vantyr::Brisal::Commands::CCommand* CGradSelector::MakeCellCommand(int32_t index) {
  if (index < 0 || index >= cell_count) return nullptr;
  return new (std::nothrow)
      Vantyr::Brisal::Commands::CCmdSetGrad(gradient_library_name(), GetCellName(index), GetCellName(index));
}

const std::string& CGradSelector::ContentKey() {
  static const std::string key = "gradients";
  return key;
}

void make_gradient_record_current(TbxHandle record, const unsigned char* name, uint64_t library_entry) {
  if (!record) return;
  replace_current_gradient(record);
  GradientState& s = gradient_state();
  s.library_entry = library_entry;
  pstring_copy(s.name, name);
  if (s.name[0] > kGradientNameLimit) s.name[0] = kGradientNameLimit;
  GradientRecord* g = gradient_of(record);
  // A negative type counts as 0 in the state only. A spirality of 0 is replaced in the record too,
  // so record and state both hold 0x10000.
  s.type = g->type < 0 ? 0 : g->type;
  s.angle = g->angle;
  if (g->spirality == 0) g->spirality = 0x10000;
  s.spirality = g->spirality;
  if (g->kind == kGradientControlPoints) load_gradient_edit_points();
  set_bucket_fill_source(kFillWithGradient);
  show_gradient_name();
  set_bound_controls_short(kGradOrderControl, g->order, false);
  set_bound_controls_short(kGradTypeControl, s.type, false);
  redraw_bound_controls(kGradPreviewControl, false);
  redraw_bound_controls(kLinearGradControl, false);
  update_gradient_angle_controls();
  refresh_dab_model();
}

// A first call builds the selector, which applies its own selected cell before the one asked for
// here.
int16_t select_gradient_at_index(int16_t index) {
  CGradSelector* selector = CGradSelector::Instance();
  if (!selector) return 0;
  const unsigned char* name = selector->GetCellName(index);
  return name && make_named_gradient_current(name) ? 1 : 0;
}

void set_grad(int16_t index) {
  CGradSelector* selector = CGradSelector::Instance();
  if (!selector || index < 0 || index >= selector->cell_count) return;
  selector->SetSelection(index);
  select_gradient_at_index(index);
}

void delete_gradient_selector() {
  delete palettes_selector();
  // Cleared so that a later Instance() makes a new selector instead of returning the deleted one.
  palettes_selector() = nullptr;
  delete library_list();
  library_list() = nullptr;
}

int32_t current_grad_click(quickdraw_rect_object* area, const TbxEventRecord* event) {
  return selector_area_click(CGradSelector::Instance(), area, event);
}

int32_t current_grad_draw(quickdraw_rect_object* area) {
  return selector_area_draw(CGradSelector::Instance(), area);
}
