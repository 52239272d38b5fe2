// The names a shipped palette carries (the control a button binds to, the command a slider or
// pop-up performs, the procedures of an owner-drawn area) are looked up by text at run time, so a
// misspelt one would silently bind to nothing. This walk finds every such name the program's
// name tables do not know, in every palette resource of the current resource chain.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct PaletteNameFault {
  int16_t palette_id = 0;
  std::string object;  // the object's control name, empty for a radio group
  std::string name;    // the unknown name, or what could not be read
};

struct PaletteNameReport {
  int32_t palettes = 0;  // palette resources read
  int32_t objects = 0;   // objects checked
  std::vector<PaletteNameFault> faults;
};

PaletteNameReport check_palette_names();
