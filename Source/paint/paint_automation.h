// Program-wide state of the painting host that the shell's start-up, application switch and
// shutdown touch: the automatic cloning loop's run flag.
#pragma once

#include <cstdint>

// 1 keeps the automatic cloning loop running; the program's going to the background clears it.
uint8_t& automatic_cloning_flag();
