#include "commands/menu_strings.h"

#include <memory>
#include <new>

#include "app/files/resource_files.h"
#include "Framework/StringTable.h"
#include "QZStringUTF8.h"

namespace {

// Disengaged until the first look-up made it, and again after a failed making: the next
// look-up tries again rather than reading from a half-built table.
std::unique_ptr<StringTable>& table_slot() {
  static std::unique_ptr<StringTable> table;
  return table;
}

}  // namespace

StringTable* menu_strings_table() {
  std::unique_ptr<StringTable>& table = table_slot();
  if (!table) {
    auto made = std::make_unique<StringTable>();
    TQZStringUTF8 path;
    if (locate_resource_file(TQZStringUTF8(kMenuStringsFile), path)) made->LoadFile(path, false);
    table = std::move(made);
  }
  return table.get();
}

void destroy_menu_strings_table() { table_slot().reset(); }
