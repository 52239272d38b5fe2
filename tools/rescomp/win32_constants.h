// Named numbers the source may use in Win32 resources: window, dialog and control styles,
// dialog command ids and virtual keys. Values are the platform's published ones.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace rescomp {

std::optional<uint32_t> win32_constant(std::string_view name);
// True for the names of virtual keys (accelerators that name one are virtual-key entries).
bool is_virtual_key_name(std::string_view name);

}  // namespace rescomp
