// One named value of a registry key.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "win32_types.h"

namespace plat {

struct RegistryValue {
  std::wstring name;  // empty: the key's default value
  DWORD type = 0;     // REG_SZ, REG_DWORD, ...
  // String kinds (REG_SZ, REG_EXPAND_SZ, REG_MULTI_SZ) keep their characters exactly as stored,
  // terminators included: a value written without its terminator reads back without one.
  std::wstring text;
  // Every other kind keeps its bytes exactly as stored.
  std::vector<uint8_t> bytes;
};

// True for the kinds whose data is text (converted between code pages by the A and W calls).
bool is_string_kind(DWORD type);

}  // namespace plat
