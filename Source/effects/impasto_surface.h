// Impasto gives paint a height: each picture may carry a depth plane (one 16-bit depth per
// pixel, flat at 0x8000) and each document one surface map whose lights shade that depth when
// impasto lighting is shown.
#pragma once

#include <cstdint>

class canvas;
class picture;

constexpr uint32_t kFlatDepth = 0x8000;
constexpr int16_t kImpastoLightingOpcode = 297;
constexpr int16_t kImpastoToggleOpcode = 298;
constexpr int16_t kClearImpastoOpcode = 299;

// Gives the canvas its surface map and a depth plane; false when the map cannot be made.
bool ensure_impasto_map(canvas* owner);
// Gives the picture a valid depth plane of its size; always true (a plane that cannot be had
// leaves the picture without one).
bool ensure_depth_database(picture* target);
// The whole current document, when its lighting reflects the clone source.
void redraw_if_impasto_lit();
void redraw_current_document();
// The "impasto_toggle" record with the new state, to every recording in progress.
void record_impasto_toggle(bool visible);
// Canvas > Clear Impasto: the current layer's (or the canvas's) depth made flat again under one
// undo step, and recorded. A layer that holds no plain pixels, or no depth, is left alone.
void clear_impasto_depth();
