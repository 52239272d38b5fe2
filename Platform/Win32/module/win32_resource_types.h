// How Win32 resource types are kept in a resource file: each standard kind has a
// four-character code of its own, so Win32 and Toolbox resources never share a type, and a
// custom type named by a string of up to four characters ("rsrc") is that code in capitals,
// padded with spaces (Win32 type names ignore case).
#pragma once

#include <optional>
#include <string_view>

#include "fourcc.h"
#include "resource_name.h"

namespace plat {

// The file type for a Win32 type argument; nullopt for a type we do not keep. The standard
// kinds kept: RT_BITMAP 'WBMP', RT_ICON 'WICO', RT_MENU 'WMNU', RT_DIALOG 'WDLG', RT_STRING
// 'WSTR', RT_ACCELERATOR 'WACC', RT_RCDATA 'WRCD', RT_GROUP_ICON 'WGIC'.
std::optional<FourCC> win32_resource_type_code(const ResourceName& type);

}  // namespace plat
