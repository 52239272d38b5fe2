// One resource of a resource file: its type, number, optional name, attributes and bytes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "fourcc.h"

namespace plat {

// Attribute bits, as the Toolbox resource manager defines them.
constexpr uint16_t kResourceChanged = 0x02;
constexpr uint16_t kResourcePreload = 0x04;
constexpr uint16_t kResourceProtected = 0x08;
constexpr uint16_t kResourceLocked = 0x10;
constexpr uint16_t kResourcePurgeable = 0x20;
constexpr uint16_t kResourceSystemHeap = 0x40;
// Ours: a resource that is known by its name only (a Win32 resource named by a string); its
// number just keeps it unique in the file and is never matched by a look-up by number.
constexpr uint16_t kResourceNameOnly = 0x0100;

struct ResourceEntry {
  FourCC type = 0;
  int16_t id = 0;
  uint16_t attributes = 0;
  std::optional<std::string> name;  // at most 255 bytes, system code page
  std::vector<uint8_t> data;        // exactly the stored bytes (byte order as the type defines)
};

}  // namespace plat
