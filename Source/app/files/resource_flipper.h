// The resource byte-order flipper: converts one stored record (big-endian) to memory order
// (little-endian) or back, in place, by its type. The Toolbox layer calls flipper_callback for
// every resource it loads or writes, naming the type by its index in kFlipperTypeList.
#pragma once

#include <cstdint>

constexpr int kFlipperTypeCount = 109;
// The types by index, as 32-bit codes; a 0 after the last one ends the list for the layer.
// Indexes 42 and 50 both hold 'SESP'.
extern const uint32_t kFlipperTypeList[kFlipperTypeCount + 1];

// direction != 0: stored order -> memory order (after a read); 0: memory -> stored (before a
// write). Counts and rectangles inside a record are always read in memory order. A type
// without a rule, or an index outside the list, leaves the data unchanged. Never touches a
// byte at or beyond byte_count. Returns 1.
int flipper_callback(int direction, int16_t type_index, int32_t byte_count, void* data);
// The type's index in kFlipperTypeList (its first), -1 when it is not there.
int16_t flipper_type_index(uint32_t type);
int flip_resource_by_kind(int direction, int16_t type_index, int32_t byte_count, void* data);
