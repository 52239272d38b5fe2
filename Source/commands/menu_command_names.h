// The command numbers of the English command names that menu items, palette buttons, sliders
// and text fields carry ("Zoom In" is 623): an exact, case-sensitive match, or -1.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr int16_t kNoMenuCommand = -1;

int16_t menu_command_from_name(const char* name);
size_t menu_command_name_count();
