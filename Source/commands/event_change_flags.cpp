/*
 * Defines the shared word of change bits, zero at program start.
 */
#include "commands/event_change_flags.h"

uint32_t event_change_flags = 0;
