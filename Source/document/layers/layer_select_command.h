// "floating_select" (opcode 90): which layers are selected, by their paths, as the Layers
// palette records a selection it makes and as scripts replay it.
#pragma once

#include <cstdint>

#include "scripts/script_registry.h"

constexpr int16_t kOpFloatingSelect = 90;

// Records the paths of the current canvas's selected items as one record: the current layer's
// first, then the others topmost first.
void record_selected_layer_paths();
bool floating_select_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);
