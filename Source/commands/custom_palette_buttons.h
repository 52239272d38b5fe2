// The command buttons of the custom palettes show whether their menu command can run now. No
// event says when that changes, so the control binding brings them up to date before most of its
// broadcasts: the buttons follow the program's state without keeping any of their own.
#pragma once

#include <cstdint>

// While nonzero the pass does nothing; the brush library sets it while it pushes a whole brush's
// settings into the controls.
extern uint8_t custom_palette_pass_suppressed;

// Every command push button on the open, shown custom palette cards takes the enabled state of
// its command (enabled when the command table does not know it), redrawn at the next update.
void update_custom_palette_buttons();
