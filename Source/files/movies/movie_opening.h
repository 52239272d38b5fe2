// Files the open flow hands to the movie code: frame stacks, QuickTime and AVI movies, and a
// sequence of numbered image files.
#pragma once

#include <cstdint>

#include "QZStringUTF8.h"

// False when the movie cannot be opened here: a type that is no movie gives alert 19 when
// report_errors is set; a QuickTime movie always says that QuickTime is missing.
bool open_movie_file(uint32_t type, const TQZStringUTF8& path, bool report_errors);
// The numbered files from first to last in the folder as frames; false after alert 19 when they
// cannot be.
bool open_numbered_files(const TQZStringUTF8& folder, const TQZStringUTF8& first, const TQZStringUTF8& last,
                         uint8_t option);
