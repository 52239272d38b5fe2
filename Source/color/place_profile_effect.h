// What placing an image does to the profile of the document it is placed into. The answer comes
// while the image is read, before its Place dialog opens; the effect waits on the image's colour
// state until the place goes ahead, so that a cancelled place leaves the document as it was, its
// colours and its history.
#pragma once

#include <cstdint>
#include <vector>

enum class PlaceProfileAction : uint8_t {
  none,
  // The document is converted into the image's profile and takes it.
  convert_to_image_profile,
  // The document goes without a profile of its own.
  drop_profile,
};

struct PlaceProfileEffect {
  PlaceProfileAction action = PlaceProfileAction::none;
  // The image's embedded profile, for convert_to_image_profile.
  std::vector<uint8_t> profile;
};
