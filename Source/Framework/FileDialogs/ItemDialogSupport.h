// What both item dialogs build on: the filter pairs pointing into the filter list and shell
// items made from paths.
#pragma once

#include <string>
#include <vector>

#include "win32_item_dialog.h"

namespace Vantyr::Brisal::Framework {

// One (name, pattern) pair per two texts of the filter list, pointing into its texts; an odd
// last text is not offered.
std::vector<COMDLG_FILTERSPEC> filter_specs(const std::vector<std::wstring>& filters);
// The shell item for a path through "SHCreateItemFromParsingName" of "shell32.dll", the library
// loaded for the call and freed after it; E_FAIL when the library or the call is not there.
HRESULT create_shell_item_from_path(const std::wstring& path, IShellItem** out);

}  // namespace Vantyr::Brisal::Framework
