// The colours of a multi-colour (dirty) brush, kept in the mixer pad record: a row of 100 colours
// across the brush and a 100 by 100 grid over its footprint. The brush engine keeps no such colours
// itself and reaches them through six host callbacks. Interface thread only.
#pragma once

#include <cstdint>

#include "global_functions.h"

uint8_t store_dirty_brush_row(const uint32_t* row, uint8_t mirror);
bool copy_dirty_brush_row(uint32_t* a, uint32_t* b, uint8_t* mirror);
const uint32_t* dirty_brush_row(int32_t* byte_size, uint8_t* mirror);
bool dirty_brush_row_valid();
bool dirty_brush_grid_valid();
bool dirty_brush_mode();
bool toggle_dirty_brush_mode();
void set_dirty_brush_row_valid(bool valid);
void set_dirty_brush_grid_valid(bool valid);
// A stroke's 100 bristle colours laid into the grid along the dab direction (a, b).
void spread_dirty_brush_row(const uint32_t* row, uint8_t flip, float a, float b);
// A 100 by 100 block from the engine (null: nothing).
void fill_dirty_brush_grid(const uint32_t* block);
// The row derived from the grid with seeded value noise.
void resample_dirty_brush_row();
// Bilinear, alpha-weighted sample of the grid at (u, v) in [-1, 1].
uint32_t sample_dirty_brush_grid(float u, float v);

// The engine's six host callbacks, in the order of its host function table.
void dirty_brush_clear_callback();
bool dirty_brush_copy_row_callback(uint32_t* a, uint32_t* b, bool* mirror);
void dirty_brush_store_row_callback(const uint32_t* row, bool mirror);
void dirty_brush_fill_grid_callback(const uint32_t* block);
bool dirty_brush_grid_valid_callback();
uint32_t dirty_brush_sample_callback(float u, float v);

void install_dirty_brush_callbacks(BrisalGlobalFunctions& functions);
