// What the string services need of the application shell, which sits above this library: the
// shell installs these before the first look-up. A service left unset counts as "not found".
#pragma once

#include <cstdint>

class TQZStringUTF8;

struct ShellTextServices {
  // Resources/<language>/, Resources/EN/, Resources/ below the program folder.
  bool (*locate_resource_file)(const TQZStringUTF8& name, TQZStringUTF8& out) = nullptr;
  // A numbered string-list item through the shell's three sources.
  bool (*get_indexed_qzstring)(TQZStringUTF8& out, int16_t list, int16_t index) = nullptr;
  // A resource file by full path: its reference, or -1.
  int16_t (*open_resource_file_path)(const char* path, int8_t permission) = nullptr;
};

ShellTextServices& shell_text_services();
