// Where the colour-management layer finds profiles on this machine: the colour directory (the
// system's shared ICC folder unless told otherwise) and the display's profile (a standard sRGB
// profile the layer writes into the user's cache folder unless told otherwise). The program's
// tests point both at their own fixtures.
#pragma once

#include <string>

#include "icm.h"

namespace plat::icm {

struct IcmPlaces {
  std::string color_directory = "/usr/share/color/icc";
  std::string display_profile;  // empty: the layer's own sRGB profile
};
IcmPlaces& icm_places();

// The engine SelectCMM last chose (CMM_WINDOWS_DEFAULT at the start).
DWORD selected_cmm();

}  // namespace plat::icm
