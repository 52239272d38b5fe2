// The show-tooltips preference and the help tags shown under it: a small framed window with one
// line of text by the pointer.
#pragma once

#include <string>

#include "ShortPoint.h"

struct TbxWindowRecord;

// The show-tooltips byte of the preference record.
bool show_tooltips_preference();
// Stores the value in that byte and writes the preference record back to its resource.
void set_tooltips_preference(bool value);
// A help-tag window with the text, its top-left corner just below and right of the point (local
// to window; global without a window); null when it cannot be made or the text is empty.
TbxWindowRecord* show_help_tag(const std::wstring& text, ShortPoint point, TbxWindowRecord* window);

// The help tags' font, their distance from the point and their inner margin.
constexpr int16_t kHelpTagFont = 4;
constexpr int16_t kHelpTagFontSize = 9;
constexpr int16_t kHelpTagOffset = 16;
constexpr int16_t kHelpTagMargin = 3;
