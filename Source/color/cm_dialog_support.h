// What every colour-management dialog shares: loading its layout by name and running it while
// its record of data sources lives, and captions made from string-table texts with a
// marker filled in.
#pragma once

#include <string>

// Loads the layout and runs it modally; true when its OK button closed it. A layout that does
// not load counts as cancelled, with no message.
bool run_cm_dialog_layout(const char* layout);
// The text of (category, key) with the first marker replaced by value.
std::wstring cm_caption(const wchar_t* category, const wchar_t* key, const char* marker,
                        const std::wstring& value);
