// Where the presets file of a preset ID lies: the "Presets" folder of the user's content folder.
#pragma once

#include <string>

namespace Vantyr::Brisal::Framework {

// A non-empty file name becomes the full path of that file in the user's presets folder when the
// file exists there; otherwise it stays as it is.
void preset_file_path(std::wstring& name);
// The full path that file name has in the user's presets folder, whether or not it exists.
std::wstring user_presets_path(const std::wstring& name);

}  // namespace Vantyr::Brisal::Framework
