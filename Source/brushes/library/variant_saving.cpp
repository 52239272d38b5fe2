/*
 * Moves brushes between the current brush record, the files of their variants and the session
 * scripts. Two sets of names share the work: the current names follow the selector, while the
 * loaded names tell whose settings the record holds, and saving goes by the loaded ones. A change
 * of category therefore saves first, then refills the selector, loads the remembered variant and
 * records it. Two counters, raised by scoped objects, hold back saving and recording while several
 * variants are passed through in one go.
 */
#include "brushes/library/variant_saving.h"

#include <vector>

#include "app/text/pstring_helpers.h"
#include "brush_variant_record.h"
#include "brushes/BLBrushController.h"
#include "brushes/brush_building.h"
#include "brushes/controls/brush_control_state.h"
#include "brushes/definition/variant_differences.h"
#include "brushes/definition/variant_record.h"
#include "brushes/library/brush_library_state.h"
#include "brushes/library/brush_picture_files.h"
#include "brushes/library/category_data.h"
#include "brushes/library/library_names.h"
#include "brushes/library/variant_files.h"
#include "brushes/selectors/variant_lists.h"
#include "commands/event_change_flags.h"
#include "dabworks.h"
#include "paint/brush_host.h"
#include "paint/captured_dab.h"
#include "paint/clone_points.h"
#include "paint/dab_rebuild.h"
#include "palettes/property_bar_items.h"
#include "scripts/script_player.h"
#include "scripts/session_paths.h"
#include "scripts/session_script.h"
#include "tbx_memory.h"
#include "tools/brush/cloner_tool.h"
#include "tools/tool.h"
#include "tools/toolbox/tool_selection.h"

// Variants are numbered from 1 and cells from 0, so variant 1 is read from cell 0. A cell without
// a label leaves the former label in place.
void set_current_variant_by_number(int16_t n) {
  CVariantSelector* selector = get_variant_selector();
  pstring_copy(current_variant_name, selector->GetCellName(n - 1));
  if (const unsigned char* label = selector->GetCellLabel(n - 1)) pstring_copy(current_variant_label, label);
}

namespace {

// How many PassingVariantChoices have begun and not yet ended; above zero, save_current_variant
// refuses.
int passing_choice_holds = 0;

// A variant the user never changed needs no settings file of its own: its definition gives the
// same brush, and a copy of it would hide a later definition of the variant.
bool brush_is_loaded_definition(const unsigned char* library, const TQZStringUTF8& settings) {
  // A brush that keeps its colours saves the colours of now, which its record does not show.
  if (path_is_file(settings) || (current_brush_variant.pen_control_flags & kPenControlSaveColors)) return false;
  // Reached only while no settings file exists. One that exists is rewritten even when the brush
  // matches its definition again, because readers take that file before the definition.
  TQZStringUTF8 definition;
  variant_definition_path(library, loaded_category_name, loaded_variant_name, definition,
                          variant_definition_base(library, loaded_category_name, loaded_variant_name));
  // Starting from a copy of the brush makes fields the definition does not give compare as equal,
  // so only values the file states can count as a change.
  BrushVariantRecord stored = current_brush_variant;
  if (!read_variant_definition_file(definition, loaded_variant_name, stored)) return false;
  return differs_from(current_brush_variant, stored) == 0;
}

// Inside a preview section that put another brush in place (a tracker entry saved as a variant, a
// stroke drawn for a look), the brush in place is not the loaded variant's: its own settings were
// put aside and come back when the section closes, so they are left as they are.
bool brush_shown_for_a_look() {
  const BLBrushController* controller = BLBrushController::Instance();
  return controller->preview_depth > 0 && controller->brush_saved;
}

// Uses the loaded names because the current ones may already name the category just chosen. True
// also covers a brush equal to its definition, for which no settings file is written.
bool write_current_variant() {
  const unsigned char* library = loaded_library_name[0] ? loaded_library_name : current_brush_library_name;
  // A variant deleted while it was loaded is still named loaded until another one is read; its
  // settings and picture must not come back beside a definition that is gone.
  if (!variant_definition_exists(library, loaded_category_name, loaded_variant_name)) return false;
  // The category still remembers its variant here, but neither settings nor dab picture are
  // written.
  if (brush_shown_for_a_look()) {
    TQZStringUTF8 data;
    category_data_path(library, loaded_category_name, data);
    write_category_current_variant(loaded_variant_name, data);
    return false;
  }
  TQZStringUTF8 path;
  variant_current_settings_path(library, loaded_category_name, loaded_variant_name, path);
  // A brush equal to its definition skips the write and goes on to the picture and the remembered
  // variant; a failed write ends here, before both.
  if (!brush_is_loaded_definition(library, path) && !write_variant_definition_file(current_brush_variant, path))
    return false;
  if (current_brush_variant.dab_type == brush::kDabCaptured && the_captured_dab.handle) {
    TQZStringUTF8 picture;
    variant_picture_path(library, loaded_category_name, loaded_variant_name, picture, kUserBase);
    // The handle stays locked from before it is dereferenced until the picture is written, since
    // the writer works on the bare pixel pointer.
    tbx_lock_handle(the_captured_dab.handle);
    write_grey_pixels_as_jpeg_file(the_captured_dab.height, the_captured_dab.width,
                                   reinterpret_cast<const uint8_t*>(*the_captured_dab.handle), picture);
    tbx_unlock_handle(the_captured_dab.handle);
  }
  TQZStringUTF8 data;
  category_data_path(library, loaded_category_name, data);
  write_category_current_variant(loaded_variant_name, data);
  return true;
}

}  // namespace

PassingVariantChoices::~PassingVariantChoices() {
  if (held_) --passing_choice_holds;
}

void PassingVariantChoices::begin() {
  if (held_) return;
  // Must come before the count is raised, or this object's own hold would refuse the save. If
  // another hold is already open, nothing is saved here.
  save_current_variant();
  held_ = true;
  ++passing_choice_holds;
}

bool save_current_variant() {
  if (passing_choice_holds > 0) return false;
  if (script_playback_flag || current_variant_number < 1 || dab_needs_rebuild()) return false;
  return write_current_variant();
}

bool save_current_variant_at_quit() {
  if (script_playback_flag || current_variant_number < 1) return false;
  return write_current_variant();
}

void load_category_current_variant() {
  CVariantSelector* selector = get_variant_selector();
  if (selector->cell_count < 1 || category_browsing) return;
  if (current_variant_number == 0) current_variant_number = 1;
  set_current_variant_by_number(current_variant_number);
  if (!read_variant_for_current_category(current_variant_name, current_brush_variant)) return;
  // A grain or opacity committed for the brush left would otherwise paint this one's first
  // stroke, while its controls show its own values.
  drop_brush_state_commits();
  build_current_variant(true);
  // The loaded names change only after a successful read. After a failed one they still name the
  // variant whose settings are in the record, so the next save goes to the right file.
  pstring_copy(loaded_category_name, current_category_name);
  pstring_copy(loaded_library_name, current_brush_library_name);
  pstring_copy(loaded_variant_name, current_variant_name);
}

bool load_stored_variant_definition() {
  // Read into a copy, so a definition that cannot be read leaves the current brush untouched.
  BrushVariantRecord stored = current_brush_variant;
  if (!read_stored_variant_definition(current_variant_name, stored)) return false;
  current_brush_variant = stored;
  drop_brush_state_commits();
  build_current_variant(true);
  sync_brush_controls_to_variant();
  rebuild_brush_property_bar();
  return true;
}

void on_brush_category_changed() {
  // Has to run before the load below replaces the record, which holds the only copy of the user's
  // unsaved changes.
  save_current_variant();
  CVariantSelector* selector = get_variant_selector();
  fill_variant_list(selector, current_brush_library_name, current_category_name);
  selector->ApplyWorkspaceOrder();
  // While categories are browsed only the list is refilled; the brush, its controls and the clone
  // type stay as they are.
  if (category_browsing) return;
  set_current_variant_by_number(current_variant_number);
  load_category_current_variant();
  if (selector->cell_count >= 1) {
    if (variant_pick_selects_brush_tool()) select_tool(Vantyr::Brisal::Tools::kBrushTool);
    sync_brush_controls_to_variant();
    set_current_variant_by_number(current_variant_number);
    record_current_variant();
    rebuild_brush_property_bar();
    event_change_flags |= kBrushChangedEventFlag;
  }
  set_clone_type(current_brush_variant.clone_type, true, true);
}

void record_variant_choice(const unsigned char* library, const unsigned char* category, const unsigned char* variant) {
  PStr255 stored = {};
  pstring_copy(stored, library);
  library_name_to_stored_form(stored);
  const std::vector<uint8_t> parts[3] = {padded_pstring(stored), padded_pstring(category), padded_pstring(variant)};
  // The length is 8 plus the three padded names: parts of 8, 10 and 6 bytes give 32. The names
  // must follow in the order library, category, variant.
  const ScriptRecordHeader header{kVariantOpcode, 0,
                                  static_cast<int32_t>(8 + parts[0].size() + parts[1].size() + parts[2].size())};
  record_to_all_sessions(&header, sizeof header, kScriptHeader);
  for (const std::vector<uint8_t>& part : parts)
    record_to_all_sessions(part.data(), static_cast<int32_t>(part.size()), kScriptRaw);
}

namespace {
int variant_choices_open = 0;
bool variant_record_due = false;
}  // namespace

VariantChoiceRecording::VariantChoiceRecording() { ++variant_choices_open; }

// With two objects nested and a record asked for, the inner end takes the count from 2 to 1 and
// leaves the request standing; the outer one takes it to 0 and records once.
VariantChoiceRecording::~VariantChoiceRecording() {
  if (!open_) return;
  open_ = false;
  if (--variant_choices_open > 0 || !variant_record_due) return;
  variant_record_due = false;
  record_current_variant();
}

// An inner hold returns false even when a step asked for a record: the request stays noted for the
// outermost one. Afterwards the destructor does nothing.
bool VariantChoiceRecording::end_quietly() {
  if (!open_) return false;
  open_ = false;
  if (--variant_choices_open > 0) return false;
  const bool due = variant_record_due;
  variant_record_due = false;
  return due;
}

void record_current_variant() {
  if (variant_choices_open > 0) {
    variant_record_due = true;
    return;
  }
  record_variant_choice(current_brush_library_name, current_category_name, current_variant_name);
  if (current_variant_number == 0) current_variant_number = 1;
  set_current_variant_by_number(current_variant_number);
  // Starts zeroed, not as a copy of the brush, so a field the definition does not give is compared
  // with zero.
  BrushVariantRecord scratch{};
  if (!read_stored_variant_definition(current_variant_name, scratch)) return;
  record_differences(current_brush_variant, nullptr, scratch, record_short_difference, record_fixed_difference,
                     record_text_difference);
}

// Keeps the low 16 bits only: 70000 would be recorded as 4464. Values that need all 32 bits go
// through record_fixed_difference.
void record_short_difference(void*, int16_t setting, int32_t value) {
  record_short_setting(setting, static_cast<int16_t>(value));
}

void record_fixed_difference(void*, int16_t setting, int32_t value) { record_long_setting(setting, value); }

void record_text_difference(void*, int16_t setting, const unsigned char* text) { record_pstring(setting, text); }
