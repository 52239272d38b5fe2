// The content libraries as the commands reach them: papers, patterns, nozzles, image and
// selection portfolios, their libraries and movers, and the current paper, pattern and nozzle
// settings.
#pragma once

#include <cstdint>
#include <string>

#include "content/library_folders.h"
#include "content/nozzle_commands.h"
#include "content/pattern_check_out.h"
#include "content/pattern_modes.h"

class canvas;
class cruiser;
class picture;
class CDropDownListControl;

struct LibraryCommandsState {
  int16_t paper = 0;
};
LibraryCommandsState& library_commands_state();

void set_paper(int16_t value);
void reload_paper_libraries();
void capture_pattern(int16_t flag);
void define_pattern(int16_t flag);
// The pattern and nozzle movers start from the current library and its second file.
void* pattern_library_from();
void* pattern_library_to();
void* nozzle_library_from();
void* nozzle_library_to();
