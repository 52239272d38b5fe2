// Where the colour-management layer finds profiles on this machine: the colour directory and
// the display's profile. Unless told otherwise both are the layer's own: a "Color" folder in
// the user's configuration folder, made on first use with a standard sRGB profile in it, which
// is also what every display reports. The program's tests point both at their own fixtures.
#pragma once

#include <string>

#include "icm.h"

namespace plat::icm {

struct IcmPlaces {
  std::string color_directory;  // empty: the layer's own
  std::string display_profile;  // empty: the layer's own sRGB profile
};
IcmPlaces& icm_places();

// The engine SelectCMM last chose (CMM_WINDOWS_DEFAULT at the start).
DWORD selected_cmm();

}  // namespace plat::icm
