/*
 * Turns a C string into a Pascal string, one length byte then the characters, and performs the
 * menu command of that text on the object.
 */
#include "plugins/tests/performed_palette_command.h"

#include <cstring>
#include <vector>

#include "commands/menu_commands.h"

namespace plugintest {

void perform_palette_command(const char* name, palette_obj* object) {
  std::vector<unsigned char> text(1, static_cast<unsigned char>(std::strlen(name)));
  text.insert(text.end(), name, name + std::strlen(name));
  perform_menu_command_by_text(text.data(), object, 0, 0);
}

}  // namespace plugintest
