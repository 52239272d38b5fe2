// The data sources the tools publish by name for the interface layouts: the eraser's and the
// rubber stamp's modes, and whether the current tool paints, paints with grain, or picks colours.
#pragma once

#include "Framework/DataSource.h"

Vantyr::Brisal::Framework::DataSource<bool>& eraser_mode_source();
Vantyr::Brisal::Framework::DataSource<bool>& rubber_stamp_mode_source();
// Persistent: kept in the preferences file between runs.
Vantyr::Brisal::Framework::DataSource<bool>& any_brush_tool_active_source();
Vantyr::Brisal::Framework::DataSource<bool>& any_brush_tool_using_grain_active_source();
Vantyr::Brisal::Framework::DataSource<bool>& dropper_tool_active_source();
