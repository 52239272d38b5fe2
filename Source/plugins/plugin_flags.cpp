/*
 * Holds the flags shared with painting code, clear at start.
 */
#include "plugins/plugin_flags.h"

uint32_t pending_change_flags = 0;
uint8_t dynamic_layer_painted_by_plugin = 0;
uint8_t paint_dynamic_layer_source = 0;
