// Reading back the lighting of a document's impasto surface map from the record native files
// keep (packed by emap_impasto::pack_lighting).
#pragma once

#include <cstdint>

#include "effects/packed_emap_impasto.h"

class CEmap;

// Takes the settings back into a map (its table is computed again).
void unpack_impasto_lighting(CEmap* map, const uint8_t* block);
