// A palette object's command performed by its name as the palettes perform it, kept in a file of
// its own: the dispatcher's key constants share names with the stroke code's.
#pragma once

class palette_obj;

namespace plugintest {
void perform_palette_command(const char* name, palette_obj* object);
}  // namespace plugintest
