/*
 * Asks the Toolbox layer afresh on each call and caches nothing.
 */
#include "tools/event_modifiers.h"

#include "tbx_event.h"

uint16_t event_modifiers() { return tbx::current_modifiers(); }
