// One event type a layer event handler is installed for: its class (a four-character code) and
// its kind within the class.
#pragma once

#include <cstdint>

struct TbxEventTypeEntry {
  uint32_t eventClass;
  uint32_t eventKind;
};
