// The menu strings: the private string table of "MenuStrings.xml" that the menu code's texts
// come from (menu titles built at run time, the Undo and Redo texts, the names of recorded
// operations and of the integrated plug-ins), read once, on the first look-up.
#pragma once

class StringTable;

constexpr const char* kMenuStringsFile = "MenuStrings.xml";

// Constructs a table in the given storage (aligned and sized for a StringTable) and fills it
// from the language folder's file, else the resources folder's; empty when neither has one.
// Product-name macros and '&' stay as written. When memory runs out the partly built table is
// destroyed before the failure passes on.
StringTable* create_menu_strings_table(void* storage);
// The program's table, made by the first call; a making that failed is tried again by the next.
StringTable* menu_strings_table();
// Frees the table; the next look-up reads the file again. Program exit does it by itself.
void destroy_menu_strings_table();
