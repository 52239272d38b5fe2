// Engine-wide settings the main program hands over through IRIP (one copy per process).
#pragma once

#include <cstdint>

#include "rip.h"

namespace RIP {

struct EngineSettings {
  RipErrorCallback report_error = nullptr;
  FreeMemoryRequestCallback free_memory_request = nullptr;
  const int16_t* absorption = nullptr;
  const uint8_t* density = nullptr;
  unsigned char temp_folder[256] = {};  // length-prefixed, last byte always 0
  bool mmx = true;
};

EngineSettings& engine_settings();

}  // namespace RIP
