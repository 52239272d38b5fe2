// The keyboard input script around text entry. force_roman_key_script saves a non-Roman script
// and switches to Roman (true); restore_key_script switches back only if the keyboard is still
// Roman and the saved script differs.
#pragma once

#include <cstdint>

bool force_roman_key_script(int16_t* saved_script);
void restore_key_script(int16_t saved_script);
