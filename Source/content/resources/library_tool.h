// What the build's library tools share: each writes one shipped library file from its own
// sources, named by the tool's only argument.
#pragma once

#include <cstdint>
#include <filesystem>

// The tool's main: sets up the Toolbox layer with the program's own flipper (the records go to
// the file in stored, big-endian order), makes the library file afresh with the file type and
// creator given, and calls fill with that file selected for its resources. 0 when fill made
// everything; 2 on a wrong command line; 1 when the file could not be made or fill failed.
int run_library_tool(int argc, char** argv, const char* tool, uint32_t file_type, uint32_t creator, bool (*fill)());
