// One row of the menu manager's table: a loaded menu and what the enable pass counted of it.
#pragma once

#include <cstdint>

#include "tbx_basics.h"

struct MenuTableEntry {
  int16_t id = -1;
  int16_t itemCount = 0;
  int16_t enabledCount = 0;
  TbxHandle handle = nullptr;
};
