// The layer's own records behind the profile and transform handles.
#pragma once

#include <cstdint>
#include <vector>

#include "icm.h"

namespace plat::icm {

struct ProfileObject {
  std::vector<uint8_t> bytes;  // the whole ICC profile, as read
  void* engine_profile = nullptr;  // the engine's parse of the bytes; null when it cannot use them
};

// The live profile behind a handle; null for a handle this layer did not hand out or has closed.
ProfileObject* profile_from_handle(HPROFILE handle);
uint32_t read_be32(const uint8_t* p);

}  // namespace plat::icm
