// The window that the nearest windowed ancestor of an element gives its Win32 children.
#pragma once

#include "Framework/IFrameworkObject.h"
#include "win32_types.h"

namespace Vantyr::Brisal::Framework::Win {

// Null when no ancestor has a window.
HWND parent_window_of(IFrameworkObject* element);

}  // namespace Vantyr::Brisal::Framework::Win
