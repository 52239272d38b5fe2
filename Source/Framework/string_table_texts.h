// Texts of the program-wide string table in the forms the older code wants them.
#pragma once

#include <cstdint>
#include <string>

// The text in the system code page.
std::string lookup_ui_text_narrow(const std::wstring& category, const std::wstring& key);
// The shown state the palette-visibility source records for a palette id; false for an unknown id.
bool palette_visibility_flag(int16_t palette);
void toggle_sketch_pad_palette(int16_t palette);
