// The text tool's press: a press on a text layer makes it the current layer with the caret
// after its last character, ready for typing.
#pragma once

#include "tools/DocMousePoint.h"

void text_tool_mouse_down(Vantyr::Brisal::Tools::DocMousePoint& point);
