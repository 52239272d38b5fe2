// The procedures that palette sliders and number fields take by name: the initialisation
// procedure links a slider to the program variable its setting edits, the action procedure
// applies a changed value (and pushes it to the setting's other controls), and the value-text
// procedure of a value format turns a 16.16 value into the text shown. Sliders carry only their
// menu command name; the owner of each setting registers its two procedures under that command.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "app/dialogs/legacy_slider.h"

using SliderInitProc = void (*)(LegacySlider* slider);

// The 149 menu commands whose sliders have procedures, in the order of their owners; the brush
// controls' come first.
constexpr size_t kBrushControlSliderCommands = 102;
std::span<const char* const> slider_command_names();

// Registers the two procedures of a slider command; false (and nothing kept) for a name that is
// not one of the slider commands.
bool register_slider_procedures(const char* command_name, SliderInitProc init, SliderActionProc action);
// The procedures for a command name (length-prefixed, at most 63 characters); null for a name
// that is not a slider command or whose owner registered nothing.
SliderInitProc slider_init_proc(const unsigned char* command_name);
SliderActionProc slider_action_proc(const unsigned char* command_name);

// The value-text procedure of a value format 1 to 11; null for any other format.
SliderTextProc value_text_proc(int16_t value_format);
