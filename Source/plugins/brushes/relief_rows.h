// The relief plug-in's filter brushes (Blur, Comb, Relief, Sharpen): a dab filters the picture
// under its rectangle into the dab buffer, and the walk lays the buffer back run by run.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ShortRect.h"
#include "plugin/brush_plugin_suite.h"
#include "plugins/brushes/filter_rows.h"
#include "tbx_basics.h"

struct PictureSuite;

struct ReliefRowContext {
  int16_t stride;
  int16_t row_v;
  ShortRect area;
  int16_t offset_v;
  int16_t offset_h;
  uint32_t* buffer_row;
  uint32_t* mask_row;
  ::picture* picture;
  uint32_t* dab_buffer;
  const DabState* dab_state;
  uint32_t* run_buffer;
  uint32_t* mask_buffer;
  Fixed centre[2];
  Fixed brush_size;
};
// The walk's row setup writes the head of every row context.
static_assert(offsetof(ReliefRowContext, stride) == offsetof(DabRowHead, stride) &&
              offsetof(ReliefRowContext, row_v) == offsetof(DabRowHead, row) &&
              offsetof(ReliefRowContext, area) == offsetof(DabRowHead, area) &&
              offsetof(ReliefRowContext, offset_v) == offsetof(DabRowHead, offset_v) &&
              offsetof(ReliefRowContext, offset_h) == offsetof(DabRowHead, offset_h));

// Filters the clipped rectangle into `dab_buffer` (right - left pixels a row).
void fill_relief_buffer(const PictureSuite& suite, ::picture* p, const ShortRect& clipped, int16_t height,
                        int16_t width, uint32_t* const (&rows)[3], FilterKernel kernel, int comb_kernel,
                        bool transparent, uint32_t* dab_buffer);

uint32_t* start_relief_dab_row_with(const PictureSuite& suite, ReliefRowContext& context, int16_t row);
int32_t apply_relief_dab_row_with(const PictureSuite& suite, ReliefRowContext& context, const uint8_t* coverage,
                                  int16_t count, int16_t x);
