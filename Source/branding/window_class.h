// The window class of the program's branded pop-ups (the splash screen, the welcome window):
// white background, the arrow cursor, registered once per class name.
#pragma once

#include "win32_user.h"

bool register_branding_class(const wchar_t* class_name, WNDPROC procedure);
