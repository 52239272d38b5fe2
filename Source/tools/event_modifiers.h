// The modifier word of the event the tools are handling, Toolbox style: 0x0100 command (Ctrl),
// 0x0200 shift, 0x0800 option (Alt), 0x1000 control. The brush engine's point calls get the
// option bit.
#pragma once

#include <cstdint>

uint16_t event_modifiers();
