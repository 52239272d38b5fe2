#include "paint/brush_substitution.h"

#include <cstring>
#include <new>

#include "brush_variant_record.h"
#include "brushes/brush_building.h"
#include "built_dab_state.h"
#include "dabworks.h"
#include "paint/brush_ghost.h"
#include "paint/brush_host.h"
#include "paint/clone_points.h"
#include "paint/dab_rebuild.h"
#include "windows/BrslEditArea.h"
#include "windows/edit_area_registry.h"

namespace {

// Whole records, padding included, so that the user's brush comes back byte for byte.
void copy_record(BrushVariantRecord* to, const BrushVariantRecord* from) {
  if (to && from && to != from) std::memcpy(to, from, sizeof(BrushVariantRecord));
}

BuiltDabState built_dab_state() {
  const BrushHostGlobals& g = brush_host_globals;
  BuiltDabState s{};
  s.handle = g.built_dab_handle;
  s.value1 = g.built_values[0];
  s.value2 = g.built_values[1];
  s.value3 = g.built_values[2];
  s.value4 = g.built_values[3];
  s.value5 = g.built_values[4];
  s.value6 = g.built_values[5];
  s.rect = g.built_dab_rect;
  return s;
}

bool front_area_is_brush_creator() {
  const BrslEditArea* area = current_edit_area();
  return area && area->IsBrushCreator();
}

}  // namespace

BrushSubstitution& the_brush_substitution() {
  static BrushSubstitution* instance = new BrushSubstitution();
  return *instance;
}

BrushVariantRecord& BrushSubstitution::variant() {
  return substitute && !swapped ? *substitute : current_brush_variant;
}

BrushVariantRecord* BrushSubstitution::edited_variant() {
  // While swap_out readies the user's brush again, the tool's variant is back in its own record:
  // the controls loaded by that build must show and edit it, not the user's.
  return swapped && !readying_users_brush_ ? &current_brush_variant : substitute;
}

BrushVariantRecord& BrushSubstitution::user_variant() {
  return swapped && saved ? *saved : current_brush_variant;
}

void BrushSubstitution::restore_saved_dab() {
  BrushHostGlobals& g = brush_host_globals;
  g.built_dab_handle = saved_dab_handle;
  std::memcpy(g.built_values, saved_dab_values, sizeof saved_dab_values);
  g.built_dab_rect = saved_dab_rect;
}

void BrushSubstitution::swap_in() {
  if (swapped || !substitute || !saved) return;
  if (front_area_is_brush_creator()) return;
  copy_record(saved, &current_brush_variant);
  copy_record(&current_brush_variant, substitute);
  const BuiltDabState s = built_dab_state();
  saved_dab_handle = s.handle;
  const int16_t values[6] = {s.value1, s.value2, s.value3, s.value4, s.value5, s.value6};
  std::memcpy(saved_dab_values, values, sizeof values);
  saved_dab_rect = s.rect;
  // The user's dab stays alive under the saved handle; the build must not free it, and the
  // substitute must be built even when its shape equals the user's.
  BrushHostGlobals& g = brush_host_globals;
  g.built_dab_handle = nullptr;
  for (int i = 0; i < 4; ++i) g.built_values[i] = 0;
  last_built_variant.radius = 0.0f;
  build_current_variant(false);
  if (!g.built_dab_handle) restore_saved_dab();
  swapped = 1;
}

void BrushSubstitution::swap_out() {
  if (!swapped) return;
  copy_record(substitute, &current_brush_variant);
  copy_record(&current_brush_variant, saved);
  if (brush_host_globals.built_dab_handle) dispose_brush();
  restore_saved_dab();
  copy_record(&last_built_variant, &current_brush_variant);
  if (brush_host_globals.built_dab_handle) {
    readying_users_brush_ = 1;
    build_current_variant(false);
    allocate_brush_buffers();
    readying_users_brush_ = 0;
  }
  swapped = 0;
  // Readying the user's brush showed it on the Cloning card; the tool's variant is the one shown.
  show_cloning_variant();
}

void BrushSubstitution::set_substitute(BrushVariantRecord* record) {
  erase_current_brush_ghost();
  const bool was = swapped != 0;
  if (was) swap_out();
  substitute = record;
  if (record && !saved) saved = new (std::nothrow) BrushVariantRecord{};
  if (record && was) swap_in();
  else show_cloning_variant();
}

void BrushSubstitution::clear_substitute() {
  if (swapped) swap_out();
  substitute = nullptr;
  erase_current_brush_ghost();
  show_cloning_variant();
}

bool BrushSubstitution::users_brush_under_tool() const {
  return substitute && (!swapped || readying_users_brush_);
}

bool BrushSubstitution::substitution_allowed(bool ask) {
  return !ask || !front_area_is_brush_creator();
}

SubstituteInForAction::SubstituteInForAction() {
  BrushSubstitution& substitution = the_brush_substitution();
  if (!substitution.substitute || substitution.swapped) return;
  substitution.swap_in();
  // A brush-creator window in front keeps the user's brush in: then there is nothing to take out.
  swapped_here_ = substitution.swapped != 0;
}

SubstituteInForAction::~SubstituteInForAction() {
  if (swapped_here_) the_brush_substitution().swap_out();
}
