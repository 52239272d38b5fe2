// The selection tools' settings and the displays around them: the combine mode of the
// rectangle, oval and lasso tools (control 293 "Selection Mode": 0 subtract, 1 add, 2 new), the
// property-bar page of the selection tools, and the data sources of the selection commands.
#pragma once

#include <cstdint>

#include "windows/view_toggles.h"

struct PaletteRecord;

// The page's copy of the document window's selection mode (control 293).
constexpr int16_t kSelectionModeUpdateControl = 387;
constexpr int16_t kSelectionToolPage = 6;

// The combine mode the rectangle, oval and lasso tools start a plain drag with (set_selection_mode
// changes it).
int16_t get_selection_tool_mode();
// Shows the selection tools' page of the property bar, moves its tool radio group to 3, 2 or 1
// for tools 4, 5 and 6 (0 for any other), and refreshes the page's mode controls (the tools' own
// and the document window's) and its anti-alias control.
void show_selection_tool_options(PaletteRecord* property_bar, int16_t tool_id);
// The cut and copy commands' sources follow whether the current canvas has a selection or a
// current layer.
void refresh_selection_command_sources();
