// The one place where text tests make a neighbour refuse: the memory block a snapshot of a
// text's contents goes into. Production never changes the table; tests change it only through
// testkit::ScopedOverride.
#pragma once

#include <cstdint>

struct TextFaults {
  // A block of the given size after the tile engine made room for it; null when none is had.
  void* (*alloc_block)(int32_t bytes);
};
TextFaults& text_faults();
const TextFaults& default_text_faults();
