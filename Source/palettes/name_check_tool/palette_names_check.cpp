// Checks the palettes a resource file ships: every control, command and procedure name their
// objects carry must be one the program's name tables know. The build runs it on the main
// resource file and stops on a name that would bind to nothing.
//
//   palette_names_check <resource file>
#include <iostream>

#include "app/files/resource_files.h"
#include "palettes/palette_name_check.h"
#include "tbx_resource.h"

// The check builds the palettes only to read their names, and the bindings, pop-ups and colour
// sets their objects make stay until the process ends: a sanitized build does not count them as
// leaks of this short run (the program's own run is checked for leaks at quit).
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: palette_names_check <resource file>\n";
    return 2;
  }
  const int16_t file = open_resource_file_path(argv[1], 1);
  if (file == kNoResourceFile) {
    std::cerr << argv[1] << ": cannot be opened as a resource file\n";
    return 1;
  }
  const PaletteNameReport report = check_palette_names();
  tbx_close_resource_file(file);
  for (const PaletteNameFault& f : report.faults)
    std::cerr << argv[1] << ": palette " << f.palette_id << (f.object.empty() ? "" : ", object \"" + f.object + "\"")
              << ": unknown name \"" << f.name << "\"\n";
  if (report.palettes == 0) {
    std::cerr << argv[1] << ": holds no palette\n";
    return 1;
  }
  return report.faults.empty() ? 0 : 1;
}
