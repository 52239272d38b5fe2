// The drawers' program-wide sources: the tool-tip of the drawers' open-and-close button, one
// text shared by every drawer ("drawer-open-close-button-tooltip"), and whether the brush drawer
// is open ("brush-drawer-open", kept across runs).
#pragma once

#include <string>

#include "Framework/DataSource.h"

namespace Vantyr::Brisal::Framework {

inline constexpr char kBrushDrawerOpenSource[] = "brush-drawer-open";

DataSource<std::wstring>& drawer_open_close_button_tooltip_source();
DataSource<bool>& brush_drawer_open_source();

}  // namespace Vantyr::Brisal::Framework
