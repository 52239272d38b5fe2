/*
 * Passes look-ups, access and release through to the one menu strings table.
 */
#include "app/text/ui_texts.h"

#include "commands/menu_strings.h"
#include "Framework/StringTable.h"
#include "QZCharset.h"

StringTable* menu_string_table() { return menu_strings_table(); }

void release_menu_string_table() { destroy_menu_strings_table(); }

bool look_up_ui_text(const char* path, std::wstring& out) {
  // A null path is looked up as an empty one.
  const std::string narrow = path ? path : "";
  out = menu_strings_table()->LookupPath(narrow);
  return !(out == mb_to_w(narrow) && out.empty());
}
