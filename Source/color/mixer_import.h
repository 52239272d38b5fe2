// Mixer pads and mixer colours files opened from outside the program (the document Open command)
// go to the colour mixer.
#pragma once

#include <cstdint>

#include "TbxFileLocation.h"

// The file of the type ('SCRT' a pad, 'MSWT' colours) read into the mixer; false (after alert 19)
// when it cannot be read.
bool import_mixer_file(const FileLocation& location, uint32_t type);
