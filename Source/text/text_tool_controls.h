// The text tool's property-bar controls: the point size of new text (control 318, 16.16).
#pragma once

#include <cstdint>

constexpr int16_t kTextPointSizeControl = 318;

void refresh_text_tool_controls();
