// The lighting of a document's impasto surface map as native files keep it ('EIMP', 702 bytes):
// the light count, capacity and table size (16-bit), twenty 32-byte lights from 6, the exposure,
// depth scale and saved vector from 646 (32-bit), the amount, picture and shine (16-bit at 666,
// 668 and 670) and the reflection (16-bit at 676). Built in memory order; the native writer and
// reader convert the fields themselves.
#pragma once

#include <cstdint>

class canvas;
class CEmap;

constexpr int32_t kImpastoLightingBytes = 702;

// Zero-fills the block and copies the map's lighting settings in; false without a map.
bool export_impasto_lighting(const canvas& c, uint8_t* block);
// Takes the settings back into a map (its table is computed again).
void unpack_impasto_lighting(CEmap* map, const uint8_t* block);
