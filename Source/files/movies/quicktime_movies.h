// QuickTime movies. This program runs over no QuickTime layer, so QuickTime can never be started:
// opening a QuickTime movie and saving a movie as one both end there, with the message that says
// so, and nothing is read or written.
#pragma once

#include <cstdint>

#include "QZStringUTF8.h"

// The text of the "WinQTM" message under that key, in an OK message box; the code is not shown.
void report_quicktime_error(int32_t code, const char* message);
// Would turn the movie into a new frame stack; false, as QuickTime cannot be started.
bool import_quicktime_movie(const TQZStringUTF8& path);
// Would write the current movie as a QuickTime movie; the frame rate is the save dialog's.
void export_quicktime_movie(int16_t frame_rate);
