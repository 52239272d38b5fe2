// A Win32 resource name or type: a 16-bit number or a string.
#pragma once

#include <cstdint>
#include <string>

#include "win32_types.h"

namespace plat {

struct ResourceName {
  bool is_number = false;
  uint16_t number = 0;
  std::wstring text;  // when not a number; empty text and no number: none given

  bool empty() const { return !is_number && text.empty(); }
};

// From a name argument: MAKEINTRESOURCE values and "#123" strings are numbers.
ResourceName resource_name_from(LPCSTR name);
ResourceName resource_name_from(LPCWSTR name);

}  // namespace plat
