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
// A help-tag window with the text, one line per carriage return, 20 pixels below and 5 right of
// the point (local to window; global without a window) and kept whole on its monitor; null when
// it cannot be made, the text is empty or a modal dialog runs.
TbxWindowRecord* show_help_tag(const std::wstring& text, ShortPoint point, TbxWindowRecord* window);

// The help tags' font, where they lie from the point, their line height and inner margin.
constexpr int16_t kHelpTagFont = 4;
constexpr int16_t kHelpTagFontSize = 9;
constexpr int16_t kHelpTagBelow = 20;
constexpr int16_t kHelpTagRight = 5;
constexpr int16_t kHelpTagLineHeight = 13;
constexpr int16_t kHelpTagBaseline = 11;
constexpr int16_t kHelpTagMargin = 2;
