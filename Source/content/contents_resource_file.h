// The contents manager's main resource file: the writable resource file of the user's content,
// which holds the variants the substituted brush tools keep ("SBBD" shipped, "SBBC" the user's).
#pragma once

#include <cstdint>

// -1 while it is not open.
int16_t contents_main_resource_file();
