// The tool-tip of the drawers' open-and-close button, one text shared by every drawer:
// "drawer-open-close-button-tooltip".
#pragma once

#include <string>

#include "Framework/DataSource.h"

namespace Vantyr::Brisal::Framework {

DataSource<std::wstring>& drawer_open_close_button_tooltip_source();

}  // namespace Vantyr::Brisal::Framework
