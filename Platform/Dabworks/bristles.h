// The bristles of the brush in use, relative to the stroke direction, for the rake ghost.
#pragma once

#include <cstdint>

struct BristleRecord {
  int32_t angle = 0;  // 16.16 radians, the stroke direction plus the bristle's place on the rake
};

inline constexpr int32_t kBristleCount = 30;

// kBristleCount records; the first "njitter" are the brush's bristles, spread evenly across
// the contact angle on either side of the current stroke direction.
const BristleRecord* GetBristles();
