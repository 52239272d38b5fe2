// The text tool's property-bar controls: the point size of new text.
#pragma once

void refresh_text_tool_controls();
