// The control binding table: for each control identifier (0 to 491) the palette widgets that
// show that setting, so that program code pushes a value, an enabled state, a text or a redraw
// to all of them at once. The table does not own the widgets; whoever binds one unbinds it
// before it goes. Interface thread only.
#pragma once

#include <cstdint>

#include "tbx_basics.h"

class palette_obj;

constexpr int16_t kControlBindingCount = 492;
constexpr int16_t kNoControlId = -1;
// The clone-source controls ("CS Palette Update"), redrawn when the clone source changes.
constexpr int16_t kCloneSourceControls = 471;

// One identifier's widgets: a relocatable block of slot_count pointers, a null one a free slot.
struct ControlBindingEntry {
  int16_t slot_count = 0;  // 0 or a power of two
  TbxHandle slots = nullptr;
};

ControlBindingEntry* control_binding_table();
// Forgets every binding and frees the blocks that held them; start-up runs it before any
// palette, the end of a run after the last one has gone.
void clear_control_bindings();
// Puts the object into the first free slot of the identifier (doubling the block when none is
// free), or empties the first slot holding it; identifier -1 and identifiers outside the table do
// nothing.
void bind_control_by_id(bool bind, int16_t control_id, palette_obj* object);

// The same by the control's name (at most 63 characters, compared exactly); a name the control
// table does not hold binds nothing.
void bind_control_by_name(bool bind, const unsigned char* name, palette_obj* object);

// The broadcasts: every bound object of the identifier, in slot order, gets the call with the
// caller's redraw-now flag. A slot emptied during the walk is skipped; objects bound into new
// slots during the walk are not reached. All but enable_bound_controls, the redraw of "Info XY"
// and the bool of "Toggle Align to Path" first bring the custom palettes' command buttons up to
// date (update_custom_palette_buttons).
void redraw_bound_controls(int16_t control_id, bool now);
void enable_bound_controls(bool enabled, int16_t control_id, bool now);
void set_bound_controls_bool(int16_t control_id, bool value, bool now);
void set_bound_controls_short(int16_t control_id, int16_t value, bool now);
void set_bound_controls_long(int16_t control_id, int32_t value, bool now);
void set_bound_controls_color(int16_t control_id, uint32_t value, bool now);
void set_bound_controls_text(int16_t control_id, const unsigned char* text, bool now);
// The one object's SetEnabled; a null object is skipped.
void set_object_enabled(bool enabled, palette_obj* object, bool now);

// The first bound object of a kind: slider (8), owner-drawn area (20), check box (23); null when
// none is bound.
palette_obj* find_bound_slider(int16_t control_id);
palette_obj* find_bound_quickdraw_rect(int16_t control_id);
palette_obj* find_bound_check_box(int16_t control_id);

// The four static-bristle controls together: clumpiness, hair scale, scale size and thickness.
void enable_bristle_controls(bool enabled, bool now);

// The bound objects in slot order: next_bound_control(nullptr, i) is the first, null after the
// last (and for an object not bound to the identifier).
palette_obj* next_bound_control(palette_obj* after, int16_t control_id);
