/*
 * Uses the display name itself as the key, and asks Contains first so that Lookup runs only for
 * names the table has.
 */
#include "commands/template_menu_text.h"

#include "Framework/StringTable.h"

std::wstring template_menu_text(const std::wstring& display_name) {
  StringTable* strings = StringTable::Instance();
  return strings->Contains(L"Templates", display_name) ? strings->Lookup(L"Templates", display_name) : display_name;
}
