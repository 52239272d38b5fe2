// Groups of brush controls that are enabled together, the pop-up bound to a control, and two
// program-wide switches of the custom palettes: the suspension of their button updates while
// the brush controls change, and the capture of a menu choice by the dialogs that let the user
// pick a command.
#pragma once

#include <cstdint>

class popup_object;

// Control identifiers of the groups, each enabled in this order.
constexpr int16_t kLayerControls[] = {3, 183, 185, 186, 193, 197, 195, 189, 279, 274};
constexpr int16_t kWatercolourControls[] = {90, 76, 45, 46, 28, 20, 51, 346, 347, 27, 25, 26};
constexpr int16_t kRakeControls[] = {280, 281, 282, 283, 284};
constexpr int16_t kCloneControls[] = {99, 98, 101, 100, 102, 242, 114};
// "4-Point Tiling", enabled with the clone controls only for the clone types of four points.
constexpr int16_t kFourPointTilingControl = 0;

void enable_layer_controls(bool enable, bool now);
void enable_watercolor_controls(bool enable, bool now);
void enable_rake_controls(bool enable, bool now);
void enable_clone_controls(bool enable, bool now);

// The sliders bound to the identifier (kind 8) take the title, redrawn, or the label text,
// kept without a redraw; at most 63 characters.
void set_bound_sliders_title(int16_t control_id, const unsigned char* text);
void set_bound_sliders_label(int16_t control_id, const unsigned char* text);
// Moves every bound object 10000 pixels to the right, out of sight, or back; hiding or showing
// twice moves nothing more.
void show_bound_controls(bool show, int16_t control_id, bool now);

// The first pop-up object bound to the identifier, or null.
popup_object* find_bound_popup(int16_t control_id);
// Every pop-up object bound to the identifier, in slot order: a control carried by several
// palettes has to show the same menu on each of them.
void each_bound_popup(int16_t control_id, void (*visit)(popup_object*));

// While the add-command dialog (custom_palette_capture_active) or another command-picking dialog
// (picking_menu_command) is open, a menu choice made in a palette goes to captured_menu_selection
// (menu id << 16 | item) instead of being done.
bool menu_choice_captured();
