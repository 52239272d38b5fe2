// What the window layer posts after handing over a tablet sample (message 0: nothing).
#pragma once

#include "win32_types.h"

namespace qz {

struct TabletNotice {
  UINT message = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
};

}  // namespace qz
