// A menu as the menu builder records it by name: the Toolbox menu and its id.
#pragma once

#include <cstdint>

#include "tbx_menu.h"

namespace Vantyr::Brisal::Framework {

struct MenuRef {
  TbxMenuHandle menu = nullptr;
  int16_t menuId = 0;
};

}  // namespace Vantyr::Brisal::Framework
