// Opening a file with the user's default application for it, as the desktop's "open" does.
#pragma once

#include <cstdint>

// Above 32 when the file was handed to its application; 2 when it does not exist, 31 when no
// application could be started. The opener can be replaced (tests record what was opened).
int32_t open_with_default_application(const char* path);
using DefaultApplicationOpener = int32_t (*)(const char* path);
DefaultApplicationOpener& default_application_opener();
