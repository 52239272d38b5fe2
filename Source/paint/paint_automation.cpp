#include "paint/paint_automation.h"

#include "paint/auto_clone.h"

// The automatic cloning loop keeps its own run flag; this is the name the shell knows it by.
uint8_t& automatic_cloning_flag() { return auto_clone_running; }
