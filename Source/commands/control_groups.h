// Groups of brush controls that are enabled together, the pop-up bound to a control, and two
// program-wide switches of the custom palettes: the suspension of their button updates while
// the brush controls change, and the capture of a menu choice by the dialogs that let the user
// pick a command.
#pragma once

#include <cstdint>

struct LegacyPopup;

// Control identifiers of the groups.
constexpr int16_t kWatercolourControls[] = {20, 25, 26, 27, 28, 45, 46, 51, 76, 90, 346, 347};
constexpr int16_t kRakeControls[] = {280, 281, 282, 283, 284};
constexpr int16_t kCloneTypeControl = 102;
constexpr int16_t kCloneSourceRandomControl = 100;
constexpr int16_t kCloneLocationRandomnessControl = 98;
constexpr int16_t kCloneHowOftenControl = 101;
constexpr int16_t kObeySourceSelectionControl = 242;
constexpr int16_t kCopySourceSelectionControl = 114;

void enable_watercolor_controls(bool enable, bool now);
void enable_rake_controls(bool enable, bool now);
// "Copy Source Selection" only follows when enabling and there is a clone source to copy from.
void enable_cloning_controls(bool enable, bool now);

// The pop-up of the first pop-up object bound to the identifier, or null.
LegacyPopup* find_bound_popup(int16_t control_id);

// Set by the custom-palette editor and by the command-picking dialog: a menu choice made in a
// palette menu then goes to pending_menu_selection (menu id << 16 | item) instead of being done.
extern uint8_t custom_palette_editor_capturing;
extern uint8_t command_dialog_capturing;
extern int32_t pending_menu_selection;
bool menu_choice_captured();
