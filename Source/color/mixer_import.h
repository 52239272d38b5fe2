// Mixer pads and colour scripts opened from outside the program go to the colour mixer.
#pragma once

#include "TbxFileLocation.h"

// False (after alert 19) when the mixer cannot take the file.
bool import_mixer_file(const FileLocation& location);
