// Performing a command named by its text: the text of a menu item, or the command text that a
// palette control carries and hands in with itself, so that the command reads the control's
// value. Interface thread only.
#pragma once

#include <cstdint>
#include <string>

class palette_obj;

// The modifier bits of the classic event record.
constexpr int16_t kCommandModifier = 0x0100;  // the Control key
constexpr int16_t kShiftModifier = 0x0200;
constexpr int16_t kOptionModifier = 0x0800;  // the Alt key

// Performs the command: a null text does nothing; a text that names no command number does
// nothing either (commands run by their table name come with the command table). The command is
// logged for crash recovery with the control's value, then the menus' state is refreshed.
// menu_choice: menu id in the high half, item in the low half, 0 from a palette control.
void perform_menu_command_by_text(const unsigned char* text, palette_obj* object,
                                  int32_t menu_choice, int16_t modifiers);
// The detail that the crash-recovery log gets for a command number and its control: the number,
// then " F:" the 16.16 value, " B:" the on/off value, " S:" the 16-bit value and " " the text,
// each when the control holds one, or " Null obj parameter" without a control.
std::string command_log_detail(int16_t number, palette_obj* object);
