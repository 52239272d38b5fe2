// What the plug-in host shares with the painting code as plain flags.
#pragma once

#include <cstdint>

// Changes not yet announced to plug-ins; the host clears the bits it handles.
extern uint32_t pending_change_flags;
constexpr uint32_t kPendingCloneSourceChanged = 0x40;

// Set while a dynamic layer is painted through its plug-in; the stroke end clears it.
extern uint8_t dynamic_layer_painted_by_plugin;
// Painting into a dynamic layer goes to its source layer.
extern uint8_t paint_dynamic_layer_source;
