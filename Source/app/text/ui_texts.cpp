#include "app/text/ui_texts.h"

#include <memory>

#include "app/files/resource_files.h"
#include "Framework/StringTable.h"
#include "QZCharset.h"
#include "QZStringUTF8.h"

namespace {

std::unique_ptr<StringTable>& menu_table_slot() {
  static std::unique_ptr<StringTable> table;
  return table;
}

}  // namespace

StringTable* menu_string_table() { return menu_table_slot().get(); }

void release_menu_string_table() { menu_table_slot().reset(); }

bool look_up_ui_text(const char* path, std::wstring& out) {
  std::unique_ptr<StringTable>& table = menu_table_slot();
  if (!table) {
    table = std::make_unique<StringTable>();
    TQZStringUTF8 file;
    if (locate_resource_file(TQZStringUTF8(kMenuStringsFile), file)) table->LoadFile(file, false);
  }
  const std::string narrow = path ? path : "";
  out = table->LookupPath(narrow);
  return !(out == mb_to_w(narrow) && out.empty());
}
