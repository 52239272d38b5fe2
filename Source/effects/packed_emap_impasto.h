// The lighting of a document's impasto surface map as native files keep it ('EIMP', 702 bytes),
// filled in the machine's byte order; the native writer and reader turn each field themselves.
// Two zero words, the light count (16-bit) at 4, the twenty 32-byte lights as the map holds them
// from 6, the exposure at 646, the map's saved vector (three floats) at 650, the depth scale at
// 662, the amount, picture and shine (16-bit) at 666, 668 and 670, and the reflection (16-bit)
// at 676; everything else zero.
#pragma once

#include <cstdint>

constexpr int32_t kImpastoLightingBytes = 702;

struct packed_emap_impasto {
  uint8_t bytes[kImpastoLightingBytes] = {};
};
