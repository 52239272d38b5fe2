// Where the colour-management layer finds profiles on this machine: the colour directory, the
// folders the system and the user's other programs install profiles in, and the display's
// profile. Unless told otherwise both are the layer's own: a "Color" folder in
// the user's configuration folder, made on first use with a standard sRGB profile in it, which
// is also what every display reports. The program's tests point both at their own fixtures.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "icm.h"

namespace plat::icm {

struct IcmPlaces {
  std::string color_directory;  // empty: the layer's own
  std::string display_profile;  // empty: the layer's own sRGB profile
  // unset: the desktop's standard profile folders
  std::optional<std::vector<std::string>> shared_directories;
};
IcmPlaces& icm_places();

// The profile folders shared with the rest of the desktop that exist, least important first:
// $XDG_DATA_DIRS/color/icc (default /usr/local/share and /usr/share, the first named winning),
// ~/.color/icc, $XDG_DATA_HOME/color/icc and $XDG_DATA_HOME/icc (default ~/.local/share/...). Whoever scans them before
// the colour directory lets the colour directory's copy of a profile win.
std::vector<std::string> shared_color_directories();

// The engine SelectCMM last chose (CMM_WINDOWS_DEFAULT at the start).
DWORD selected_cmm();

}  // namespace plat::icm
