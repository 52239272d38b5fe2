// The text tool's property-bar controls: the font, point size, tracking and opacity that new
// text starts with (or the current text layer has), shown as the palette state holds them.
#pragma once

void refresh_text_tool_controls();
