/*
 * Builds the string table in static storage on the first request and returns that same address
 * until the table is destroyed, by request or at exit.
 */
#include "commands/menu_strings.h"

#include <new>

#include "app/files/resource_files.h"
#include "Framework/StringTable.h"
#include "QZStringUTF8.h"

namespace {

// The table lives in static storage beside its created flag; the static destructor frees it at
// exit.
struct MenuStringsSlot {
  alignas(StringTable) unsigned char storage[sizeof(StringTable)];
  bool created = false;
  // Valid only while created is true; before that the storage is raw bytes.
  StringTable* table() { return std::launder(reinterpret_cast<StringTable*>(storage)); }
  void destroy() {
    if (!created) return;
    // Lowered first, so a second destroy does nothing.
    created = false;
    table()->~StringTable();
  }
  ~MenuStringsSlot() { destroy(); }
};

MenuStringsSlot& slot() {
  static MenuStringsSlot menu_strings;
  return menu_strings;
}

}  // namespace

StringTable* create_menu_strings_table(void* storage) {
  auto* table = new (storage) StringTable();
  try {
    TQZStringUTF8 path;
    if (locate_resource_file(TQZStringUTF8(kMenuStringsFile), path)) table->LoadFile(path, false);
  } catch (...) {
    // Placement new leaves destruction to this code; the storage belongs to the caller and is not
    // freed.
    table->~StringTable();
    throw;
  }
  return table;
}

StringTable* menu_strings_table() {
  MenuStringsSlot& menu_strings = slot();
  if (!menu_strings.created) {
    create_menu_strings_table(menu_strings.storage);
    // Set only after construction returned, so a throw leaves the slot marked empty.
    menu_strings.created = true;
  }
  return menu_strings.table();
}

void destroy_menu_strings_table() { slot().destroy(); }
