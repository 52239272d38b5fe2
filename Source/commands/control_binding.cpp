/*
 * Keeps one growable block of widget pointers per control identifier and passes values, states,
 * texts and redraws to the widgets in it. Binding fills the first null slot and doubles the block
 * when none is left; unbinding only nulls a slot, so slot_count is the capacity, not the number of
 * widgets bound. The setters for a whole identifier all go through broadcast, and the look-ups
 * walk the same g_table. An identifier outside the table ends a call quietly, because entry_of
 * answers null for it.
 */
#include "commands/control_binding.h"

#include <initializer_list>

#include "commands/control_names.h"
#include "commands/custom_palette_buttons.h"
#include "palettes/palette_obj.h"
#include "tbx_memory.h"
#include "tbx_text.h"

namespace {

// The two broadcasts that skip the custom-palette button pass: the Info palette's pointer
// readout, redrawn on every pointer move, and the align-to-path switch.
constexpr int16_t kInfoXYControl = 357;
constexpr int16_t kAlignToPathControl = 396;

constexpr int16_t kBristleClumpinessControl = 5;
constexpr int16_t kBristleHairScaleControl = 6;
constexpr int16_t kBristleScaleSizeControl = 8;
constexpr int16_t kBristleThicknessControl = 9;

ControlBindingEntry g_table[kControlBindingCount];

ControlBindingEntry* entry_of(int16_t control_id) {
  return control_id >= 0 && control_id < kControlBindingCount ? &g_table[control_id] : nullptr;
}

// The address is good only until the block is resized or freed, so walks that call out to widgets
// fetch it again for each slot instead of keeping it.
palette_obj** slots_of(const ControlBindingEntry& entry) {
  return entry.slots ? reinterpret_cast<palette_obj**>(*entry.slots) : nullptr;
}

// Walks the slots present when the broadcast began, reading each from the live block, so that a
// widget may bind or unbind (and the block move) while it is called.
template <typename Call>
void broadcast(int16_t control_id, bool run_pass, Call call) {
  ControlBindingEntry* entry = entry_of(control_id);
  if (!entry) return;
  // Taken before the button pass, so slots added by that pass or by a widget's own call stay
  // outside the walk. If a full block of 4 grows to 8 meanwhile, the loop still ends after slot 3;
  // a widget put into a free slot further on among those 4 is still reached.
  const int16_t noted = entry->slot_count;
  if (run_pass) update_custom_palette_buttons();
  // Tested only after the pass, so an identifier with no widgets still brings the custom palettes'
  // buttons up to date.
  if (!entry->slots) return;
  for (int16_t i = 0; i < noted; ++i)
    if (palette_obj* object = slots_of(*entry)[i]) call(object);
}

palette_obj* first_of_kind(int16_t control_id, int16_t kind) {
  ControlBindingEntry* entry = entry_of(control_id);
  if (!entry || !entry->slots) return nullptr;
  for (int16_t i = 0; i < entry->slot_count; ++i)
    if (palette_obj* object = slots_of(*entry)[i]; object && object->kind == kind) return object;
  return nullptr;
}

}  // namespace

ControlBindingEntry* control_binding_table() { return g_table; }

void clear_control_bindings() {
  for (ControlBindingEntry& entry : g_table) {
    // The block has to be freed before the entry is reset, since the entry holds the only handle
    // this table has to it. Count and handle go back to zero together, which sends the next bind
    // down the first-allocation path.
    if (entry.slots) tbx_free_handle(entry.slots);
    entry = ControlBindingEntry{};
  }
}

// Binding does not check whether the object is already there: bound twice, it takes two slots, and
// each unbind empties just one of them.
void bind_control_by_id(bool bind, int16_t control_id, palette_obj* object) {
  ControlBindingEntry* entry = entry_of(control_id);
  if (!entry) return;
  if (!bind) {
    palette_obj** slots = slots_of(*entry);
    for (int16_t i = 0; slots && i < entry->slot_count; ++i)
      if (slots[i] == object) {
        // The slot is nulled and the later ones are not moved up, so slot order holds and a
        // broadcast under way neither skips nor repeats a widget.
        slots[i] = nullptr;
        return;
      }
    return;
  }
  // The first bind needs its own branch because doubling a count of 0 would give 0. The count is
  // set only once the allocation has succeeded, so a failure leaves the entry empty.
  if (entry->slot_count == 0) {
    entry->slots = tbx_alloc_handle_clear(static_cast<int32_t>(sizeof(palette_obj*)));
    if (!entry->slots) return;
    entry->slot_count = 1;
    slots_of(*entry)[0] = object;
    return;
  }
  for (int16_t i = 0; i < entry->slot_count; ++i)
    if (!slots_of(*entry)[i]) {
      slots_of(*entry)[i] = object;
      return;
    }
  const int16_t old_count = entry->slot_count;
  tbx_set_handle_size(entry->slots, static_cast<int32_t>(2 * old_count * sizeof(palette_obj*)));
  // The size read back tells whether the block really grew. If it did not, the old count stays,
  // the existing bindings remain usable and the new object is left unbound.
  if (tbx_get_handle_size(entry->slots) <
      static_cast<int32_t>(2 * old_count * sizeof(palette_obj*)))
    return;
  entry->slot_count = static_cast<int16_t>(2 * old_count);
  // The added slots must be null before anything walks them, since every non-null slot is taken
  // for a widget. Growing from 4, slots 4 to 7 are cleared and the object then goes into slot 4.
  for (int16_t i = old_count; i < entry->slot_count; ++i) slots_of(*entry)[i] = nullptr;
  slots_of(*entry)[old_count] = object;
}

void bind_control_by_name(bool bind, const unsigned char* name, palette_obj* object) {
  if (!name) return;
  char text[256];
  widget_name_to_cstr(name, text);
  const int16_t id = control_id_from_name(text);
  if (id != kNoControlId) bind_control_by_id(bind, id, object);
}

void redraw_bound_controls(int16_t control_id, bool now) {
  broadcast(control_id, control_id != kInfoXYControl, [&](palette_obj* o) { o->Refresh(now); });
}

void enable_bound_controls(bool enabled, int16_t control_id, bool now) {
  broadcast(control_id, false, [&](palette_obj* o) { o->SetEnabled(enabled, now); });
}

void set_bound_controls_bool(int16_t control_id, bool value, bool now) {
  broadcast(control_id, control_id != kAlignToPathControl, [&](palette_obj* o) { o->SetBoolValue(value, now); });
}

void set_bound_controls_short(int16_t control_id, int16_t value, bool now) {
  broadcast(control_id, true, [&](palette_obj* o) { o->SetShortValue(value, now); });
}

void set_bound_controls_long(int16_t control_id, int32_t value, bool now) {
  broadcast(control_id, true, [&](palette_obj* o) { o->SetLongValue(value, now); });
}

void set_bound_controls_color(int16_t control_id, uint32_t value, bool now) {
  broadcast(control_id, true, [&](palette_obj* o) { o->SetColorValue(value, now); });
}

void set_bound_controls_text(int16_t control_id, const unsigned char* text, bool now) {
  broadcast(control_id, true, [&](palette_obj* o) { o->SetText(text, now); });
}

void set_object_enabled(bool enabled, palette_obj* object, bool now) {
  if (object) object->SetEnabled(enabled, now);
}

palette_obj* find_bound_slider(int16_t control_id) { return first_of_kind(control_id, 8); }
palette_obj* find_bound_quickdraw_rect(int16_t control_id) { return first_of_kind(control_id, 20); }
palette_obj* find_bound_check_box(int16_t control_id) { return first_of_kind(control_id, 23); }

// Keeps no cursor: each call searches from slot 0 for the object last returned. A caller's loop
// must therefore leave that object bound until it has asked for the next one; once unbound it is
// not found, and the walk ends early with null.
palette_obj* next_bound_control(palette_obj* after, int16_t control_id) {
  ControlBindingEntry* entry = entry_of(control_id);
  if (!entry || !entry->slots) return nullptr;
  bool passed = after == nullptr;
  for (int16_t i = 0; i < entry->slot_count; ++i) {
    palette_obj* object = slots_of(*entry)[i];
    if (!object) continue;
    if (passed) return object;
    if (object == after) passed = true;
  }
  return nullptr;
}

void enable_bristle_controls(bool enabled, bool now) {
  for (int16_t id : {kBristleClumpinessControl, kBristleHairScaleControl, kBristleScaleSizeControl,
                     kBristleThicknessControl})
    enable_bound_controls(enabled, id, now);
}
