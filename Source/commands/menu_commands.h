// Performing a command named by its text: the text of a menu item, or the command text that a
// palette control carries and hands in with itself, so that the command reads the control's
// value. Interface thread only.
#pragma once

#include <cstdint>
#include <string>

class palette_obj;

// Performs the command the text names: a text the item-text table does not know is run as a
// command name; a known one is logged for crash recovery with the control's value, performed
// here or through the command table, and the menus' state is refreshed. Every item of the
// dynamic plug-ins menu stands for the plug-in layer command. menu_choice: menu id in the high
// half, item in the low half, 0 from a palette control. A null text does nothing. auto_repeat:
// a held key runs the command again.
void perform_menu_command_by_text(const unsigned char* text, palette_obj* object, int32_t menu_choice,
                                  int16_t modifiers, uint8_t auto_repeat = 0);
// A choice of the dynamic plug-ins menu, whose items the plug-ins add and which carry no
// command of their own, performed through its item's text; false for another menu's choice.
bool perform_dynamic_plugins_choice(int32_t choice, int16_t modifiers);
// The detail that the crash-recovery log gets for a command number and its control: the number,
// then " F:" the 16.16 value, " B:" the on/off value, " S:" the 16-bit value and " " the text,
// each when the control holds one, or " Null obj parameter" without a control.
std::string command_log_detail(int32_t number, palette_obj* object);
// The command number of the dynamic plug-ins menu's items.
constexpr int32_t kPluginLayerCommand = 172;
