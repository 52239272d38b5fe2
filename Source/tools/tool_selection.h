// The current tool as the toolbox and the commands see it, and the toolbox's tool change.
#pragma once

#include <cstdint>

#include "tools/toolbox_tools.h"

Vantyr::Brisal::Tools::CTool* current_tool();
// The current tool as the transform tool, or null.
Vantyr::Brisal::Tools::CTransformTool* current_transform_tool();
// Tool id (1 to 34) becomes current when the current tool agrees to leave; the identifier that is
// current afterwards.
int16_t select_tool(int16_t id);
