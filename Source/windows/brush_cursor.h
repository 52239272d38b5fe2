// The cursor a brush tool shows over a document where it would paint: the precise cross (155)
// that the ghost outline goes with, in colour.
#pragma once

#include <cstdint>

constexpr int16_t kBrushCursorId = 155;

void set_brush_cursor();
