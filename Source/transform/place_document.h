// Placing a document into the current one: its flattened picture becomes a new layer, centred,
// on top of the current document's layers.
#pragma once

#include <cstdint>
#include <string>

class canvas;

// Takes over the placed document (it is released); false when nothing was placed.
bool place_document(canvas* placed, int16_t mode, const std::string& path);
