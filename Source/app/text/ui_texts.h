// Newer interface texts named by a path "category|key" in the menu string table, the private
// table of "MenuStrings.xml".
#pragma once

#include <string>

class StringTable;

// out receives the text, or "~key~" when the table lacks it; the result is true even then, and
// false only for an empty path whose look-up is empty.
bool look_up_ui_text(const char* path, std::wstring& out);

// The menu strings table, built by its first use (empty when the program has no
// "MenuStrings.xml").
StringTable* menu_string_table();
// Ends the table; the next look-up reads the file again. Program exit does it by itself.
void release_menu_string_table();
