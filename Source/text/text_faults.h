// The one place where text tests make a neighbour refuse: the memory block a snapshot of a
// text's contents goes into, and the core heap the outline flattener's buffers come from. Production never changes the table; tests change it only through
// testkit::ScopedOverride.
#pragma once

#include <cstddef>
#include <cstdint>

struct TextFaults {
  // A block of the given size after the tile engine made room for it; null when none is had.
  void* (*alloc_block)(int32_t bytes);
  // A core-heap block; null when none is had.
  void* (*core_alloc)(size_t bytes);
};
TextFaults& text_faults();
const TextFaults& default_text_faults();
