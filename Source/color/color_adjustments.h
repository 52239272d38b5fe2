// Colour adjustment and correction: the adjustment dialogs, negative, colour selection and the
// colour-conversation commands.
#pragma once

#include <cstdint>
#include <string>

void run_color_select(int16_t playback, int16_t from_select_menu);
void run_huespeak();
void run_huespeak_on_movie();
