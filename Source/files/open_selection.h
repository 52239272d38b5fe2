// The file selected in the open dialog, as its type and where it lies.
#pragma once

#include <cstdint>
#include <cstring>

struct OpenSelection {
  uint32_t type = 0;
  int16_t volume = 0;
  uint32_t folder = 0;
  unsigned char name[256] = {};  // length byte first
  bool operator==(const OpenSelection& o) const {
    return type == o.type && volume == o.volume && folder == o.folder && std::memcmp(name, o.name, 256) == 0;
  }
};
